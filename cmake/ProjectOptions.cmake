set(LANTHOR_SANITIZE "" CACHE STRING "Sanitizers: empty, asan-ubsan or tsan")

add_library(lanthor_options INTERFACE)
target_compile_options(lanthor_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
target_include_directories(lanthor_options INTERFACE ${PROJECT_SOURCE_DIR})
# lld links the many test programs several times faster than the default linker.
target_link_options(lanthor_options INTERFACE -fuse-ld=lld)

if(LANTHOR_SANITIZE STREQUAL "asan-ubsan")
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-sanitize=function
           -fno-omit-frame-pointer)
  target_compile_options(lanthor_options INTERFACE ${_san})
  target_link_options(lanthor_options INTERFACE ${_san})
elseif(LANTHOR_SANITIZE STREQUAL "tsan")
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(lanthor_options INTERFACE ${_san})
  target_link_options(lanthor_options INTERFACE ${_san})
elseif(NOT LANTHOR_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown LANTHOR_SANITIZE value: ${LANTHOR_SANITIZE}")
endif()

# The libFuzzer targets of fuzz/. Every library gets the fuzzer's coverage instrumentation, so
# a target sees the code it drives, and -O1, so that it runs fast enough to be worth fuzzing.
option(LANTHOR_FUZZ "Build the fuzz targets (needs LANTHOR_SANITIZE=asan-ubsan)" OFF)
if(LANTHOR_FUZZ)
  if(NOT LANTHOR_SANITIZE STREQUAL "asan-ubsan")
    message(FATAL_ERROR "LANTHOR_FUZZ needs LANTHOR_SANITIZE=asan-ubsan")
  endif()
  target_compile_options(lanthor_options INTERFACE -fsanitize=fuzzer-no-link -O1)
endif()

# lanthor_library(<name> SOURCES ... [DEPS ...])
# A shared library of this project, built with the project's options.
function(lanthor_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC lanthor_options ${ARG_DEPS})
  # The standard headers nearly every file includes, compiled once per library.
  target_precompile_headers(${name} PRIVATE <functional> <map> <memory> <mutex> <optional>
                            <string> <string_view> <vector> <variant> <thread>)
endfunction()

# lanthor_tests(<name> SOURCES ... [DEPS ...])
# A GoogleTest executable whose cases CTest runs one process each, so that
# process-wide state (stores, registries, slots) starts fresh for every case. CTest also runs
# the program once whole (<name>.whole, label "whole"): all its cases in one process, in
# their order, as a developer runs it; the fixtures put the stand-ins back between cases.
function(lanthor_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lanthor_options platform_testing ${ARG_DEPS})
  # The headers nearly every test includes, compiled once per test program: a fifth less
  # compile time over a whole build.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <functional> <memory>
                            <string> <vector> <map> <thread> <mutex>)
  set(tsan_options "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan.supp halt_on_error=1")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "${tsan_options}" TIMEOUT 120)
  add_test(NAME ${name}.whole COMMAND ${name})
  set_tests_properties(${name}.whole PROPERTIES LABELS whole ENVIRONMENT "${tsan_options}"
                                                TIMEOUT 1800)
endfunction()
