# The browser build (emscripten). Debian's emscripten works offline, so its
# ports (-sUSE_SDL=2 ...) are not used: SDL2, Bullet and SQLite come from
# Debian's source packages, built once by tools/web-deps.sh into TR_WEB_DEPS,
# and the header-only libraries come from Debian's -dev packages.
set(TR_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Libraries built by tools/web-deps.sh")

# Only the header folders of the header-only libraries are put on the include
# path, never /usr/include itself: its C library headers would shadow emscripten's.
set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(folder glm toml++ CLI nlohmann spdlog fmt stb)
  if(NOT EXISTS "${web_headers}/${folder}")
    file(CREATE_LINK "/usr/include/${folder}" "${web_headers}/${folder}" SYMBOLIC)
  endif()
endforeach()

function(tr_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE "${CMAKE_SOURCE_DIR}/engine/web/include" "${web_headers}")
endfunction()

foreach(lib glm::glm CLI11::CLI11 nlohmann_json::nlohmann_json tomlplusplus::tomlplusplus PkgConfig::STB)
  tr_web_library(${lib})
endforeach()
enable_language(C)
add_library(tr_web_stb STATIC "${CMAKE_SOURCE_DIR}/engine/web/stb_impl.c")
target_include_directories(tr_web_stb SYSTEM PRIVATE "${web_headers}/stb")
target_include_directories(PkgConfig::STB SYSTEM INTERFACE "${web_headers}/stb")
target_link_libraries(PkgConfig::STB INTERFACE tr_web_stb)
tr_web_library(spdlog::spdlog)
# Every source is compiled with the same definitions, so that all of them can
# use one precompiled header (cmake/web_targets.cmake).
add_compile_definitions(TOML_HEADER_ONLY=0 SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
add_library(tr_web_toml STATIC "${CMAKE_SOURCE_DIR}/engine/web/toml_impl.cpp")
target_include_directories(tr_web_toml SYSTEM PRIVATE "${web_headers}")
target_link_libraries(tomlplusplus::tomlplusplus INTERFACE tr_web_toml)

tr_web_library(SQLite::SQLite3)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${TR_WEB_DEPS}/include")
target_link_libraries(SQLite::SQLite3 INTERFACE "${TR_WEB_DEPS}/lib/libsqlite3.a")

# Emscripten's OpenAL plays through the page's Web Audio.
tr_web_library(OpenAL::OpenAL)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

tr_web_library(SDL2::SDL2)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE "${TR_WEB_DEPS}/include/SDL2")
target_link_libraries(SDL2::SDL2 INTERFACE "${TR_WEB_DEPS}/lib/libSDL2.a")

# GL is OpenGL ES 3.0 / WebGL2: the names come from emscripten's GLES 3 headers
# (engine/web/include/epoxy/gl.h maps them), the context is WebGL2 only. The
# renderer keeps every vertex and index in buffers, so emscripten's emulation
# of the ES 3.0 calls WebGL2 lacks (client-side arrays, mapped buffers) is not
# linked in: it would check every draw call.
tr_web_library(PkgConfig::EPOXY)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

set(BULLET_INCLUDE_DIRS "${TR_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARIES "${TR_WEB_DEPS}/lib/libBulletDynamics.a" "${TR_WEB_DEPS}/lib/libBulletCollision.a"
    "${TR_WEB_DEPS}/lib/libLinearMath.a")

# Exceptions are WebAssembly's own (Chromium, Firefox and Safari have them, as
# has node): emscripten's JavaScript form sends every call that may throw
# through a JavaScript trampoline, which made the simulator about twice as slow
# and its module larger.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
