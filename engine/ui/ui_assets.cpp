/*
 * Finds asset files by trying a list of root folders in order; a folder set by SetAssetRoot
 * replaces the whole list.
 */
#include <cstdlib>

#include "engine/ui/ui.h"

namespace engine {

namespace {

// A function-local static is built on first use, so other static initialisers can call this.
std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

}  // namespace

void Ui::SetAssetRoot(std::filesystem::path folder) { Root() = std::move(folder); }

const std::filesystem::path& Ui::AssetRoot() { return Root(); }

std::filesystem::path Ui::FindAsset(const std::filesystem::path& relative, std::vector<std::filesystem::path>* lookedIn) {
    std::vector<std::filesystem::path> roots;
    if (!Root().empty()) {
        roots.push_back(Root());
    } else {
        if (const char* dir = std::getenv("TUMBLEROLL_ASSETS")) roots.emplace_back(dir);
        std::error_code ec;
        // Where this link cannot be read, ec is set and the two folders by the executable are left
        // out.
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            roots.push_back(exe.parent_path() / "assets");
            roots.push_back(exe.parent_path().parent_path() / "assets");
        }
        roots.emplace_back("assets");
        // engine/ui/ui_assets.cpp -> the repository's assets/
        roots.push_back(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets");
    }
    // Filled before the search, so it lists every candidate even when an early one matches.
    if (lookedIn) *lookedIn = roots;
    for (const auto& r : roots) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(r / relative, ec)) return r / relative;
    }
    return {};
}

}  // namespace engine
