# Fuzz targets are built with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer as separate projects, and run for a bounded
# number of inputs as tests. Skipped without clang.
set(NORVALIS_FUZZ_RUNTIME FALSE)
if(NORVALIS_TESTS)
  find_program(NORVALIS_CLANGXX NAMES clang++ clang++-14)
  if(NORVALIS_CLANGXX)
    execute_process(COMMAND ${NORVALIS_CLANGXX} --print-runtime-dir OUTPUT_VARIABLE _runtime_dir
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${_runtime_dir}/libclang_rt.fuzzer-x86_64.a" OR EXISTS "${_runtime_dir}/libclang_rt.fuzzer.a")
      set(NORVALIS_FUZZ_RUNTIME TRUE)
    endif()
  endif()
  if(NOT NORVALIS_FUZZ_RUNTIME)
    message(STATUS "clang++ with libFuzzer not found: the fuzz targets are skipped (scripts/setup.sh installs clang and libclang-rt-dev)")
  endif()
  include(ExternalProject)
endif()

# nrv_add_fuzz_target(NAME SOURCE_DIR dir RUNS n [DEPENDS targets...]): the
# project in dir builds the target NAME into build/fuzz/NAME; the test runs
# it for n inputs from a fixed seed over dir/corpus, new inputs going to a
# folder in the build tree. scripts/fuzz.sh runs the same binaries longer.
function(nrv_add_fuzz_target name)
  if(NOT NORVALIS_FUZZ_RUNTIME)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SOURCE_DIR;RUNS" "DEPENDS" ${ARGN})
  set(_dir ${CMAKE_BINARY_DIR}/fuzz/${name}.build)
  ExternalProject_Add(${name}
    SOURCE_DIR ${ARG_SOURCE_DIR}
    BINARY_DIR ${_dir}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${NORVALIS_CLANGXX} -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
               -DNORVALIS_SOURCE_DIR=${CMAKE_SOURCE_DIR}
               -DNORVALIS_GENERATED_DIR=${NORVALIS_GENERATED_DIR} -DCMAKE_BUILD_TYPE=RelWithDebInfo
               -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${CMAKE_BINARY_DIR}/fuzz
    DEPENDS ${ARG_DEPENDS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/${name}.work)
  add_test(NAME ${name}
    COMMAND ${CMAKE_BINARY_DIR}/fuzz/${name} -runs=${ARG_RUNS} -max_len=4096 -seed=1
            ${CMAKE_BINARY_DIR}/fuzz/${name}.work ${ARG_SOURCE_DIR}/corpus)
  # The longest tests of the suite: started first, so a parallel run does not wait on them at its end.
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300 COST 1000)
endfunction()
