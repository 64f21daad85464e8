// Fuzzes the store opener on arbitrary file bytes: whatever lies where the
// stored settings belong, opening, reading and writing never crash, and the
// value written is read back. (libFuzzer entry point.)
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = fs::temp_directory_path() / ("tumbleroll-store-fuzz-" + std::to_string(::getpid()));
    static const bool quiet = [] {
        engine::Log::SetQuiet(true);
        return true;
    }();
    (void)quiet;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    {
        std::ofstream out(dir / "settings.db", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::WorldOptions options;
        options.dataDir = dir;
        engine::World world(options);
        (void)engine::Settings().GetInt("volume");
        (void)engine::Settings().GetFloat("ScoreMultiplier");
        (void)engine::Settings().GetString("rider");
        engine::Settings().SetInt("volume", 5);
        if (engine::Settings().GetInt("volume") != 5) std::abort();
    }
    fs::remove_all(dir, ec);
    return 0;
}
