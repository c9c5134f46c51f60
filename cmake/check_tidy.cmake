# Fails when clang-tidy, with the .clang-tidy at the top of the tree, finds
# anything in a file of src/ (a header counts where a source includes it).
#   cmake -DSOURCE_DIR=<folder holding src/> -DDATABASE=<compile_commands.json>
#         -DRUN_CLANG_TIDY=<run-clang-tidy> -DCLANG_TIDY=<clang-tidy>
#         -DWORK_DIR=<scratch folder> [-DJOBS=<n>] -P check_tidy.cmake
# A finding that is meant is kept with NOLINT(<check>) and its reason, on
# the line the finding names.
if(NOT SOURCE_DIR OR NOT DATABASE OR NOT RUN_CLANG_TIDY OR NOT CLANG_TIDY OR NOT WORK_DIR)
  message(FATAL_ERROR "SOURCE_DIR, DATABASE, RUN_CLANG_TIDY, CLANG_TIDY and WORK_DIR must be set")
endif()
if(NOT JOBS)
  cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
endif()

# The build compiles some sources once for each executable (the toolkit layer
# once per host module), and clang-tidy reads a source once per entry: the
# check reads one entry per source of src/, the automation build's where there
# is one (it compiles the release code and the test hooks both).
file(READ ${DATABASE} _database)
string(JSON _count LENGTH "${_database}")
set(_chosen "")
set(_files "")
if(_count GREATER 0)
  math(EXPR _last "${_count} - 1")
  foreach(_index RANGE ${_last})
    string(JSON _entry GET "${_database}" ${_index})
    string(JSON _file GET "${_entry}" file)
    string(FIND "${_file}" "${SOURCE_DIR}/src/" _at)
    if(NOT _at EQUAL 0 OR NOT _file MATCHES "\\.(cpp|c)$")
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${_file}" _key)
    string(JSON _command ERROR_VARIABLE _no_command GET "${_entry}" command)
    if(DEFINED _entry_${_key})
      if(_command MATCHES "-DNORVALIS_AUTOMATION" AND NOT _automation_${_key})
        set(_entry_${_key} "${_entry}")
        set(_automation_${_key} TRUE)
      endif()
    else()
      list(APPEND _files "${_file}")
      set(_entry_${_key} "${_entry}")
      if(_command MATCHES "-DNORVALIS_AUTOMATION")
        set(_automation_${_key} TRUE)
      endif()
    endif()
  endforeach()
endif()
list(LENGTH _files _sources)
if(_sources EQUAL 0)
  message(FATAL_ERROR "no source of ${SOURCE_DIR}/src in ${DATABASE}")
endif()
set(_list "")
foreach(_file IN LISTS _files)
  string(MAKE_C_IDENTIFIER "${_file}" _key)
  string(APPEND _list "${_entry_${_key}},")
endforeach()
string(REGEX REPLACE ",$" "" _list "${_list}")
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/compile_commands.json "[${_list}]\n")

execute_process(
  COMMAND ${RUN_CLANG_TIDY} -quiet -clang-tidy-binary ${CLANG_TIDY} -p ${WORK_DIR} -j ${JOBS}
  RESULT_VARIABLE _result
  OUTPUT_VARIABLE _output
  ERROR_VARIABLE _output)
# The runner asks for colours; the lines are read without them.
string(ASCII 27 _escape)
string(REGEX REPLACE "${_escape}\\[[0-9;]*m" "" _output "${_output}")
# The runner prints each source's command line, then what clang-tidy said of
# it. A finding outside src/ (a compile error in a library's header) is named
# with the source that met it; a header's finding comes once for each source
# that includes it.
# Brackets and semicolons would cut CMake's lists where they should not: they
# stand in as other characters while the lines are read.
string(ASCII 2 _open)
string(ASCII 3 _close)
string(REPLACE ";" "," _output "${_output}")
string(REPLACE "[" "${_open}" _output "${_output}")
string(REPLACE "]" "${_close}" _output "${_output}")
string(REGEX MATCHALL "[^\n]*(clang-tidy[^\n]* -quiet [^\n]*|: (warning|error): [^\n]*)" _lines "${_output}")
set(_findings "")
set(_source "")
foreach(_line IN LISTS _lines)
  string(REPLACE "${_open}" "[" _line "${_line}")
  string(REPLACE "${_close}" "]" _line "${_line}")
  if(_line MATCHES "^[^ ]*clang-tidy[^ ]* .* ([^ ]+)$")
    string(REPLACE "${SOURCE_DIR}/" "" _source "${CMAKE_MATCH_1}")
  elseif(_line MATCHES "^(.*):([0-9]+):[0-9]+: (warning|error): (.*) \\[([^]]+)\\]$")
    set(_where "${CMAKE_MATCH_1}")
    set(_finding "${CMAKE_MATCH_2}: ${CMAKE_MATCH_5}: ${CMAKE_MATCH_4}")
    string(FIND "${_where}" "${SOURCE_DIR}/" _at)
    string(REPLACE "${SOURCE_DIR}/" "" _where "${_where}")
    if(_at EQUAL 0)
      list(APPEND _findings "${_where}:${_finding}")
    else()
      list(APPEND _findings "${_where}:${_finding} (in ${_source})")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES _findings)
if(_findings)
  foreach(_finding IN LISTS _findings)
    message(NOTICE "${_finding}")
  endforeach()
  list(LENGTH _findings _faults)
  message(FATAL_ERROR "clang-tidy: ${_faults} finding(s) in ${_sources} sources of src/")
endif()
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "clang-tidy failed:\n${_output}")
endif()
message(STATUS "${_sources} sources of src/ (and the headers they include), clean by clang-tidy")
