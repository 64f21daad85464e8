// Fuzzes the level reader with the course and collision-mesh builders: any
// bytes are either refused with a message or give a level whose course
// builds. (libFuzzer entry point; built with ./tumble fuzz.)
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/course.h"
#include "content/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    content::LevelLoad load = content::ParseLevel(text, "fuzz.toml");
    if (!load.level) {
        (void)load.error.Describe();
        return 0;
    }
    content::Course course(*load.level);
    (void)course.BuildCollisionMeshes();
    (void)course.BuildMesh();
    (void)course.SurfaceHeight(course.Length() * 0.5f, 1.0f);
    return 0;
}
