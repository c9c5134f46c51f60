# Reads the deployment settings file into a header for the shell.
file(READ "${NORVALIS_DEPLOYMENT}" _deployment_json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${NORVALIS_DEPLOYMENT}")
foreach(_member webDomain updateEndpoint updatePubkey)
  string(JSON _value GET "${_deployment_json}" ${_member})
  string(REPLACE "\\" "\\\\" _value "${_value}")
  string(REPLACE "\"" "\\\"" _value "${_value}")
  string(TOUPPER "${_member}" _upper)
  set(NORVALIS_DEPLOYMENT_${_upper} "${_value}")
endforeach()
set(NORVALIS_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/cmake/deployment_settings.hpp.in"
               "${NORVALIS_GENERATED_DIR}/config/deployment_settings.hpp" @ONLY)
