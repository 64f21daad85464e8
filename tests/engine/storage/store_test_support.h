// Helpers for the store tests: worlds whose stores live in a fresh
// temporary directory (test::TempDir), and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/world.h"
#include "support/temp_dir.h"

namespace test {

inline engine::WorldOptions StoreOptions(const std::filesystem::path& dataDir) {
    engine::WorldOptions o;
    o.seed = 1;
    o.dataDir = dataDir;
    return o;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace test
