# Lists what the executable must hold and export for its toolkit module: every
# symbol of our own code the module names. The executable links the module's
# references (EXTERN pulls their objects out of the static libraries) and
# exports those symbols, plus its copies of what the module also defines
# (inline functions, their statics, type information), so that the module
# binds to the executable's one copy.
#   cmake -DNM=<nm> -DMODULE=<module.so> -DLIST=<dynamic list> -DSCRIPT=<linker script> -P host_module_symbols.cmake
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${NM} -D --format=posix ${MODULE} OUTPUT_VARIABLE _table RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
string(REPLACE "\n" ";" _lines "${_table}")
set(_exported "")
set(_needed "")
foreach(_line IN LISTS _lines)
  # "name type [value size]"; our own code is what lives in namespace nrv.
  if(NOT _line MATCHES "^([^ ]+) ([A-Za-z])")
    continue()
  endif()
  set(_name "${CMAKE_MATCH_1}")
  set(_type "${CMAKE_MATCH_2}")
  if(NOT _name MATCHES "3nrv")
    continue()
  endif()
  string(APPEND _exported "  ${_name};\n")
  if(_type STREQUAL "U")
    string(APPEND _needed "  ${_name}\n")
  endif()
endforeach()
if(_needed STREQUAL "")
  message(FATAL_ERROR "${MODULE} names none of the executable's symbols: the symbol table was not read")
endif()
file(WRITE ${LIST} "{\n${_exported}};\n")
file(WRITE ${SCRIPT} "EXTERN(\n${_needed})\n")
