# The browser build's programs: the game as a page (index.html, .js, .wasm and
# the levels and assets packed into index.data), and the same program for node,
# where `sim` reads and writes the real file system.
set(web_common_link -sALLOW_MEMORY_GROWTH=1)

set_target_properties(tumbleroll PROPERTIES OUTPUT_NAME index SUFFIX .html)
target_link_options(tumbleroll PRIVATE ${web_common_link} -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/engine/web/shell.html"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/levels@/levels"
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap)
set_property(TARGET tumbleroll APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/engine/web/shell.html")

add_executable(tumbleroll_node app/main.cpp)
target_link_libraries(tumbleroll_node PRIVATE tumbleroll_game CLI11::CLI11)
set_target_properties(tumbleroll_node PROPERTIES SUFFIX .js)
target_link_options(tumbleroll_node PRIVATE ${web_common_link} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
