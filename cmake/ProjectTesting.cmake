# Test programs, fuzz targets and benchmarks.
#
#   project_add_test(NAME <n> SOURCES ... [LIBS ...] [WINDOW] [TIMEOUT s])
#     A GoogleTest program. Host build: runs natively (label "host").
#     win64 build: runs under wine64 in the build tree's private prefix
#     (label "wine"; WINDOW adds label "window" and the desktop lock).
#     win32 build: defined but left out of the default build; this kernel
#     cannot run it (build it by name to check it compiles for 32 bits).
#   project_add_fuzz(NAME <n> SOURCES ... [LIBS ...])
#     A libFuzzer target (host build with clang): runs for
#     PROJECT_FUZZ_SECONDS inside the tests (label "fuzz").
#   project_add_benchmark(NAME <n> SOURCES ... [LIBS ...])
#     A Google Benchmark program, built only with PROJECT_BENCHMARKS; never a test.

enable_testing()

set(PROJECT_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs inside the tests")
set(PROJECT_TEST_TIMEOUT 240 CACHE STRING "Seconds before a test program counts as hung")

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
if(NOT PROJECT_BENCHMARKS)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

set(PROJECT_HARNESS_DIR ${CMAKE_SOURCE_DIR}/testing/harness)
set(PROJECT_WINE_SESSION ${PROJECT_HARNESS_DIR}/wine-session.sh)
set(PROJECT_WINE_RUN ${PROJECT_HARNESS_DIR}/wine-run.sh)

if(PROJECT_WIN64)
  # One wine session (prefix, Xvfb, persistent wineserver) per test run.
  add_test(NAME wine_session_start COMMAND ${PROJECT_WINE_SESSION} start ${CMAKE_BINARY_DIR})
  add_test(NAME wine_session_stop COMMAND ${PROJECT_WINE_SESSION} stop ${CMAKE_BINARY_DIR})
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine LABELS "wine" TIMEOUT 300)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine LABELS "wine" TIMEOUT 60)
endif()

function(project_add_test)
  cmake_parse_arguments(T "WINDOW" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(PROJECT_BENCHMARKS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(PROJECT_WIN32)
    set_target_properties(${T_NAME} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${PROJECT_TEST_TIMEOUT})
  endif()
  if(PROJECT_HOST)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "host" TIMEOUT ${T_TIMEOUT})
  elseif(PROJECT_WIN64)
    add_test(NAME ${T_NAME} COMMAND ${PROJECT_WINE_RUN} ${CMAKE_BINARY_DIR} $<TARGET_FILE:${T_NAME}>
             WORKING_DIRECTORY $<TARGET_FILE_DIR:${T_NAME}>)
    set(labels wine)
    if(T_WINDOW)
      list(APPEND labels window)
      set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK desktop)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT}
                         FIXTURES_REQUIRED wine)
  endif()
endfunction()

function(project_add_fuzz)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT PROJECT_HOST OR NOT PROJECT_FUZZ OR PROJECT_BENCHMARKS)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${F_NAME} COMMAND ${F_NAME} -max_total_time=${PROJECT_FUZZ_SECONDS} -print_final_stats=0 ${corpus})
  math(EXPR timeout "${PROJECT_FUZZ_SECONDS} + 120")
  set_tests_properties(${F_NAME} PROPERTIES LABELS "fuzz;host" TIMEOUT ${timeout})
endfunction()

function(project_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT PROJECT_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
