#include "engine/storage/damaged_file.h"

#include <array>
#include <ctime>
#include <string>

namespace engine {

namespace {

namespace fs = std::filesystem;

// The two files SQLite keeps next to a database in write-ahead mode. A stale
// write-ahead file left beside a fresh database would be replayed into it, so
// it moves with the damaged file.
constexpr std::array<const char*, 2> kCompanions = {"-wal", "-shm"};

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

bool NameTaken(const fs::path& candidate) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(candidate, ec))) return true;
    for (const char* c : kCompanions)
        if (fs::exists(fs::symlink_status(WithSuffix(candidate, c), ec))) return true;
    return false;
}

}  // namespace

fs::path MoveAside(const fs::path& file, std::error_code& error) {
    error.clear();
    const std::string base = ".corrupt-" + UtcStamp();
    fs::path target;
    for (int n = 1; n <= 1000 && target.empty(); ++n) {
        fs::path candidate = WithSuffix(file, n == 1 ? base : base + "-" + std::to_string(n));
        if (!NameTaken(candidate)) target = candidate;
    }
    if (target.empty()) {
        error = std::make_error_code(std::errc::file_exists);
        return {};
    }
    fs::rename(file, target, error);
    if (error) return {};
    for (const char* c : kCompanions) {
        fs::path from = WithSuffix(file, c);
        std::error_code missing;
        if (!fs::exists(fs::symlink_status(from, missing))) continue;
        fs::rename(from, WithSuffix(target, c), error);
        if (error) {
            // Put the file back rather than leave it split from its journal.
            std::error_code ignored;
            fs::rename(target, file, ignored);
            return {};
        }
    }
    return target;
}

}  // namespace engine
