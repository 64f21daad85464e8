# tr_compile_in_batches(TARGET [ALONE file...]) compiles a target's .cpp
# sources eight to a compiler run: each batch is a generated file that
# includes eight of them, and the sources themselves are only listed. The
# standard library, the header-only libraries and their template instances
# are then parsed and generated once per eight files, which halves the CPU
# time of a cold build. Names at file scope (anonymous namespaces included)
# must therefore be unique within the target. Files given after ALONE still
# compile one by one.
set(TR_BATCH_SIZE 8)

function(tr_compile_in_batches target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ALONE")
  get_target_property(sources ${target} SOURCES)
  set(batched)
  foreach(src ${sources})
    if(src MATCHES "\\.cpp$" AND NOT src IN_LIST arg_ALONE)
      list(APPEND batched ${src})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/batches/${target})
  set(index 0)
  set(text "")
  set(in_batch 0)
  foreach(src ${batched})
    # From the repository root, which every target has on its include path:
    # the batch files then read the same in every checkout (ccache finds them).
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(APPEND text "#include \"${rel}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL TR_BATCH_SIZE)
      # Written only when the list changed, so a re-run of CMake rebuilds nothing.
      file(CONFIGURE OUTPUT ${dir}/batch_${index}.cpp CONTENT "${text}")
      target_sources(${target} PRIVATE ${dir}/batch_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(text "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    file(CONFIGURE OUTPUT ${dir}/batch_${index}.cpp CONTENT "${text}")
    target_sources(${target} PRIVATE ${dir}/batch_${index}.cpp)
  endif()
  set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()
