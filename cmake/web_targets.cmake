# The browser build's programs: the game as a page (index.html, .js, .wasm and
# the levels and assets packed into index.data), and the same program for node,
# where `sim` reads and writes the real file system. Both link the same
# compiled objects (an object library links its objects only into the
# programs that name it, hence both libraries): app/main.cpp is compiled once.
set(web_common_link -sALLOW_MEMORY_GROWTH=1)

add_library(tumbleroll_main OBJECT app/main.cpp)
target_link_libraries(tumbleroll_main PUBLIC tumbleroll_game CLI11::CLI11)
add_executable(tumbleroll)
set_target_properties(tumbleroll PROPERTIES LINKER_LANGUAGE CXX)
target_link_libraries(tumbleroll PRIVATE tumbleroll_main tumbleroll_game)

set_target_properties(tumbleroll PROPERTIES OUTPUT_NAME index SUFFIX .html)
target_link_options(tumbleroll PRIVATE ${web_common_link} -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/engine/web/shell.html"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/levels@/levels"
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap)
set_property(TARGET tumbleroll APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/engine/web/shell.html")

# The node simulator is only run by the tests and tools: its code is already
# optimised by the compiler, and the link skips binaryen's whole-module passes
# (about two minutes on a small machine) for a few per cent of speed.
add_executable(tumbleroll_node)
set_target_properties(tumbleroll_node PROPERTIES LINKER_LANGUAGE CXX)
target_link_libraries(tumbleroll_node PRIVATE tumbleroll_main tumbleroll_game)
set_target_properties(tumbleroll_node PROPERTIES SUFFIX .js)
target_link_options(tumbleroll_node PRIVATE ${web_common_link} -O1 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# One precompiled header (engine/web/precompiled.h: the standard library and
# the header-only libraries) for every C++ source: it more than halves the
# compile time. A target of its own makes it, from an empty source.
file(WRITE "${CMAKE_BINARY_DIR}/precompiled.cpp" "")
add_library(tr_web_precompiled OBJECT "${CMAKE_BINARY_DIR}/precompiled.cpp")
target_link_libraries(tr_web_precompiled PRIVATE glm::glm nlohmann_json::nlohmann_json spdlog::spdlog
  tomlplusplus::tomlplusplus)
target_precompile_headers(tr_web_precompiled PRIVATE "${CMAKE_SOURCE_DIR}/engine/web/precompiled.h")
foreach(target engine_math engine_core engine_tween engine_graphics engine_physics engine_anim engine_camera
        engine_ui engine_render engine_storage engine_audio engine_services tumbleroll_game tumbleroll_main)
  get_target_property(kind ${target} TYPE)
  if(NOT kind STREQUAL "INTERFACE_LIBRARY")
    target_precompile_headers(${target} REUSE_FROM tr_web_precompiled)
  endif()
endforeach()
