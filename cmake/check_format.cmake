# Fails when a file of src/ is not written the way clang-format, with the
# .clang-format at the top of the tree, would write it.
#   cmake -DSOURCE_DIR=<folder holding src/> -DCLANG_FORMAT=<program> -P check_format.cmake
# `clang-format -i <file>` rewrites a file that fails.
if(NOT SOURCE_DIR OR NOT CLANG_FORMAT)
  message(FATAL_ERROR "SOURCE_DIR and CLANG_FORMAT must be set")
endif()

file(GLOB_RECURSE _files ${SOURCE_DIR}/src/*.hpp ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.c
  ${SOURCE_DIR}/src/*.inc)
list(SORT _files)
list(LENGTH _files _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "no source files under ${SOURCE_DIR}/src")
endif()
execute_process(
  COMMAND ${CLANG_FORMAT} --dry-run -Werror ${_files}
  RESULT_VARIABLE _result
  OUTPUT_VARIABLE _output
  ERROR_VARIABLE _output)
if(NOT _result EQUAL 0)
  # One line per place that differs; the source lines that follow add nothing.
  string(REGEX MATCHALL "[^\n]*-Wclang-format-violations\\]" _violations "${_output}")
  set(_files_failing "")
  foreach(_line IN LISTS _violations)
    if(_line MATCHES "^(.*):[0-9]+:[0-9]+: ")
      string(REPLACE "${SOURCE_DIR}/" "" _file "${CMAKE_MATCH_1}")
      list(APPEND _files_failing ${_file})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _files_failing)
  if(NOT _files_failing)
    message(FATAL_ERROR "clang-format failed:\n${_output}")
  endif()
  foreach(_file IN LISTS _files_failing)
    message(SEND_ERROR "${_file} is not clang-formatted")
  endforeach()
  list(LENGTH _files_failing _faults)
  message(FATAL_ERROR "${_faults} file(s) of src/ differ from clang-format's layout")
endif()
message(STATUS "${_count} files of src/, each as clang-format writes it")
