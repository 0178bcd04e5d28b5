# SPDX-License-Identifier: MIT
# The optimisation level of the test binaries' own code, where it is to differ from the
# build's (for example 0 in the sanitizer builds): the tests' sources, with their large
# GoogleTest expansions, take most of the compile time and little of the run time, while the
# code under test, in its own libraries, keeps the build's level. A build that also checks
# the benchmarks (ORVEL_BENCH_CHECK_ONLY) compiles their own code at that level too: it builds
# them to see that they build, and measures with another build.
set(ORVEL_TEST_OPTIMIZATION "" CACHE STRING "-O level of the test binaries' own sources (empty: the build's)")
option(ORVEL_BENCH_CHECK_ONLY "Benchmarks are only built, not measured, in this build" OFF)
function(orvel_test_optimization name)
  if(NOT ORVEL_TEST_OPTIMIZATION STREQUAL "")
    target_compile_options(${name} PRIVATE -O${ORVEL_TEST_OPTIMIZATION})
  endif()
endfunction()

# orvel_add_test(NAME SOURCES ... LIBS ... [ENVIRONMENT VAR=VALUE ...]): one GoogleTest
# binary, registered with CTest. Test binaries stay out of the bundle.
function(orvel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvel_test_main GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  orvel_test_optimization(${name})
  target_compile_definitions(${name} PRIVATE
    ORVEL_BUNDLE_DIR="${ORVEL_BUNDLE_DIR}"
    ORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The test main sets the environment every test expects (offscreen Qt and so on).
  if(T_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

# orvel_add_bench(NAME SOURCES ... LIBS ...): a Google Benchmark binary under build/bench.
function(orvel_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  if(ORVEL_BENCH_CHECK_ONLY)
    orvel_test_optimization(${name})
  endif()
  target_compile_definitions(${name} PRIVATE ORVEL_BUNDLE_DIR="${ORVEL_BUNDLE_DIR}")
endfunction()

# Adds every immediate sub-folder that has a CMakeLists.txt, in name order.
macro(orvel_add_subdirectories)
  file(GLOB _orvel_subs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _orvel_subs)
  foreach(_sub ${_orvel_subs})
    if(IS_DIRECTORY ${_sub} AND EXISTS ${_sub}/CMakeLists.txt)
      add_subdirectory(${_sub})
    endif()
  endforeach()
endmacro()
