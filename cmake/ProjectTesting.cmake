# Test programs, fuzz targets and benchmarks.
#
#   project_add_test(NAME <n> SOURCES ... [LIBS ...] [WINDOW] [OPTIMISED] [TIMEOUT s])
#     A set of GoogleTest tests, run as the ctest test <n>. Host build: runs
#     natively (label "host"). win64 build: runs under wine64 in the build
#     tree's private prefix (label "wine"; WINDOW adds label "window" and the
#     desktop lock). win32 build: defined but left out of the default build;
#     this kernel cannot run it (build it by name to check it compiles).
#     <n> is a target (an object library holding the sources: add
#     dependencies, definitions and properties to it as to a program). The
#     sets of one subsystem are linked into one program, tests_<subsystem>
#     (e.g. tests_render_backend): one link instead of one per set, which is
#     what the statically linked PE builds spent most of their time on. Test
#     <n> runs that program on its own sources' tests only. The test
#     sources are compiled at PROJECT_TEST_FLAGS (the code they test keeps
#     its library's level); OPTIMISED keeps the build's level for a set
#     whose own code computes much (reference implementations run over many
#     random inputs).
#   project_add_fuzz(NAME <n> SOURCES ... [LIBS ...] [CORPUS dir])
#     A libFuzzer target (host build with clang), label "fuzz". The test run
#     shares PROJECT_FUZZ_SECONDS among all targets, starting each from its
#     seed corpus in the repository (CORPUS, by default <source folder>/corpus/<n>).
#   project_add_benchmark(NAME <n> SOURCES ... [LIBS ...])
#     A Google Benchmark program, built only with PROJECT_BENCHMARKS; never a test.

enable_testing()

set(PROJECT_FUZZ_SECONDS 60 CACHE STRING "Seconds of fuzzing in one test run, shared among the fuzz targets")
set(PROJECT_TEST_TIMEOUT 600 CACHE STRING "Seconds before a test program counts as hung")
# The test sources' compile time goes mostly into GoogleTest's templates and
# into optimising the code they expand to, so they are compiled at a lower
# level than the code they test: with mingw's GCC at -Og (a sixth less time
# than -O1; its -O0 makes so much more code that it saves only half of
# that), with clang at -O0 (two fifths less; its -Og is -O1).
if(PROJECT_WINDOWS)
  set(PROJECT_TEST_FLAGS -Og CACHE STRING "Optimisation of the test sources")
else()
  set(PROJECT_TEST_FLAGS -O0 CACHE STRING "Optimisation of the test sources")
endif()
option(PROJECT_TEST_PCH "Precompile the GoogleTest headers once for the test sources" ON)
set(PROJECT_TEST_UNITY_BATCH 16 CACHE STRING "Test sources of one set per unity batch")

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
if(NOT PROJECT_BENCHMARKS)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # The sanitizers check our code, also where it calls GoogleTest's macros
  # and templates (they are compiled into our test sources); GoogleTest's own
  # objects are built without them, which the sanitizer runtimes allow and
  # which saves instrumenting code that is not ours.
  if(PROJECT_HOST AND PROJECT_SANITIZE)
    foreach(library gtest gmock gtest_main gmock_main)
      target_compile_options(${library} PRIVATE -fno-sanitize=address,undefined)
    endforeach()
  endif()
  # The main of every test program: selects the tests of one ctest entry.
  add_library(project_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp)
  target_link_libraries(project_test_main PUBLIC GTest::gmock GTest::gtest)
  # Under wine a crash names the frames that led to it (testing/harness/crash),
  # and the spooler client's backend is loaded before any test's threads
  # race to load it (testing/harness/spooler).
  if(PROJECT_WINDOWS)
    target_link_libraries(project_test_main PRIVATE harness_crash harness_spooler)
  endif()
endif()

set(PROJECT_HARNESS_DIR ${CMAKE_SOURCE_DIR}/testing/harness)
set(PROJECT_WINE_SESSION ${PROJECT_HARNESS_DIR}/wine-session.sh)
set(PROJECT_WINE_RUN ${PROJECT_HARNESS_DIR}/wine-run.sh)

if(PROJECT_WIN64)
  # One wine session (prefix, Xvfb, persistent wineserver) per test run.
  add_test(NAME wine_session_start COMMAND ${PROJECT_WINE_SESSION} start ${CMAKE_BINARY_DIR})
  add_test(NAME wine_session_stop COMMAND ${PROJECT_WINE_SESSION} stop ${CMAKE_BINARY_DIR})
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine LABELS "wine" TIMEOUT 720)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine LABELS "wine" TIMEOUT 60)
endif()

# The subsystem a folder's tests belong to: the first two levels of its path
# below the source root (render/backend/raster/tests -> render_backend).
function(project_test_subsystem out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" ";" parts "${rel}")
  list(REMOVE_ITEM parts tests fuzz bench)
  list(LENGTH parts n)
  if(n GREATER 2)
    list(SUBLIST parts 0 2 parts)
  endif()
  list(JOIN parts "_" subsystem)
  set(${out} ${subsystem} PARENT_SCOPE)
endfunction()

# project_test_path(<out> <path below the source root>)
#   The path as a test program of this build opens it: the native path, or
#   under wine the same file through drive Z: with backslashes.
function(project_test_path out rel)
  set(path "${CMAKE_SOURCE_DIR}/${rel}")
  if(PROJECT_WIN64)
    set(path "Z:${path}")
    string(REPLACE "/" "\\\\" path "${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

function(project_add_test)
  cmake_parse_arguments(T "WINDOW;OPTIMISED" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(PROJECT_BENCHMARKS)
    return()
  endif()
  project_test_subsystem(subsystem)
  set(program tests_${subsystem})

  # A source that another set of the same program already compiles is not
  # compiled again (it would be linked twice).
  set(own)
  set(rels)
  foreach(src IN LISTS T_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    list(APPEND rels ${rel})
    get_property(seen GLOBAL PROPERTY PROJECT_TEST_SOURCES_${subsystem})
    if(NOT abs IN_LIST seen)
      list(APPEND own ${abs})
      set_property(GLOBAL APPEND PROPERTY PROJECT_TEST_SOURCES_${subsystem} ${abs})
    endif()
  endforeach()

  if(own)
    add_library(${T_NAME} OBJECT ${own})
    target_link_libraries(${T_NAME} PUBLIC ${T_LIBS} GTest::gtest GTest::gmock)
    # A set's sources are compiled as one unit (PROJECT_TEST_UNITY_BATCH
    # sources a unit): loading the precompiled GoogleTest and windows.h
    # header costs a light test source more than its own code, with GCC
    # about two seconds. A set whose sources keep local helpers of the same
    # names sets UNITY_BUILD OFF on itself after this call.
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD_BATCH_SIZE ${PROJECT_TEST_UNITY_BATCH})
    if(NOT T_OPTIMISED)
      target_compile_options(${T_NAME} PRIVATE ${PROJECT_TEST_FLAGS})
    endif()
  else()
    add_library(${T_NAME} INTERFACE)
    target_link_libraries(${T_NAME} INTERFACE ${T_LIBS} GTest::gtest GTest::gmock)
  endif()
  if(PROJECT_WIN32 AND own)
    set_target_properties(${T_NAME} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  get_property(known GLOBAL PROPERTY PROJECT_TEST_PROGRAMS)
  if(NOT subsystem IN_LIST known)
    set_property(GLOBAL APPEND PROPERTY PROJECT_TEST_PROGRAMS ${subsystem})
  endif()
  set_property(GLOBAL APPEND PROPERTY PROJECT_TEST_SETS_${subsystem} ${T_NAME})

  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${PROJECT_TEST_TIMEOUT})
  endif()
  list(JOIN rels "," selection)
  set_property(GLOBAL APPEND PROPERTY PROJECT_TEST_SELECTIONS_${subsystem} ${selection})
  if(PROJECT_HOST)
    add_test(NAME ${T_NAME} COMMAND $<TARGET_FILE:${program}> --project_sources=${selection})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "host" TIMEOUT ${T_TIMEOUT})
  elseif(PROJECT_WIN64)
    add_test(NAME ${T_NAME} COMMAND ${PROJECT_WINE_RUN} ${CMAKE_BINARY_DIR} $<TARGET_FILE:${program}>
                                    --project_sources=${selection}
             WORKING_DIRECTORY $<TARGET_FILE_DIR:${program}>)
    set(labels wine)
    if(T_WINDOW)
      list(APPEND labels window)
      # Added once the folder has set the test's own locks, which would
      # replace it (the name is written into the call now: a deferred call
      # reads its variables when it runs).
      cmake_language(EVAL CODE "cmake_language(DEFER CALL project_lock_desktop [[${T_NAME}]])")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT}
                         FIXTURES_REQUIRED wine)
    # Read once the folder has set the test's fixtures.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL project_lock_target_records [[${T_NAME}]])")
  endif()
endfunction()

# project_hold_lock(<test> <lock>): adds <lock> to the test's resource locks,
# keeping those its folder set.
function(project_hold_lock name lock)
  get_test_property(${name} RESOURCE_LOCK locks)
  if(NOT locks)
    set(locks)
  endif()
  if(NOT lock IN_LIST locks)
    list(APPEND locks ${lock})
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()

# A window test holds the desktop: no other window test opens windows on
# the one screen while it runs.
function(project_lock_desktop name)
  project_hold_lock(${name} desktop)
endfunction()

# A test on the fixture printers may make a printer's monitoring-target
# record, and making one cleans away the records of printers the spooler
# does not know, which tests with made-up printer names keep for their whole
# run: every such test holds the records' lock.
function(project_lock_target_records name)
  get_test_property(${name} FIXTURES_REQUIRED fixtures)
  if("printers" IN_LIST fixtures)
    project_hold_lock(${name} monitoring_targets)
  endif()
  project_schedule_tests(${name})
endfunction()

# project_schedule_tests(<test>...): where a win64 test starts in the run,
# from the locks it holds (called once they are set). The tests on the
# records run one after another, and so do the window tests and those of
# each session: each such chain is long beside the rest of the run. The
# chains start first (a clone has no times of an earlier run for ctest to
# order by), the records' chain, the longest, before the desktop's and the
# shorter ones, and the other tests fill the cores around them.
function(project_schedule_tests)
  foreach(name IN LISTS ARGN)
    get_test_property(${name} RESOURCE_LOCK locks)
    if(locks AND "monitoring_targets" IN_LIST locks)
      set_tests_properties(${name} PROPERTIES COST 1000)
    elseif(locks AND "desktop" IN_LIST locks)
      set_tests_properties(${name} PROPERTIES COST 900)
    elseif(locks)
      set_tests_properties(${name} PROPERTIES COST 800)
    endif()
  endforeach()
endfunction()

# The outside headers every test source parses (GoogleTest and the
# standard library's most used parts) are precompiled once for each set of
# compile options the test sets use, and reused by every set compiled with
# those options (options below PROJECT_TEST_PCH_MIN_SOURCES sources in all
# stay without: making the header would cost more than it saves). In the PE
# builds a set whose sources include windows.h themselves gets it
# precompiled too; the others must not see it (its near and far macros).
# Only outside headers: a change in our own headers rebuilds no test that
# does not include them. GCC checks the macros a precompiled header depends
# on and refuses it (-Winvalid-pch, an error here) when a set's own
# definitions change them; clang compares every definition, so there a
# set's definitions are part of its options.
# gmock stays out: hardly any test source uses it, and a bigger header costs
# every source that loads it (GCC maps the whole file in; without gmock it
# is a sixth smaller, and a test source compiles a seventh faster).
set(PROJECT_TEST_PCH_MIN_SOURCES 4 CACHE STRING "Fewest test sources with one set of options worth a precompiled header")
set(PROJECT_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <atomic> <cstdint> <cstdio> <cstdlib>
    <cstring> <fstream> <functional> <map> <memory> <set> <string> <utility> <vector>)

function(project_share_test_pch sets)
  if(NOT PROJECT_TEST_PCH OR PROJECT_WIN32 OR NOT sets)
    return()
  endif()
  get_property(keys GLOBAL PROPERTY PROJECT_TEST_PCH_KEYS)
  foreach(set IN LISTS sets)
    get_target_property(type ${set} TYPE)
    if(NOT type STREQUAL "OBJECT_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${set} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH sources count)
    set(windows OFF)
    if(PROJECT_WINDOWS)
      foreach(source IN LISTS sources)
        file(STRINGS ${source} lines REGEX "^#include <windows\\.h>" LIMIT_COUNT 1)
        if(lines)
          set(windows ON)
          break()
        endif()
      endforeach()
    endif()
    get_target_property(options ${set} COMPILE_OPTIONS)
    if(NOT options)
      set(options)
    endif()
    set(key "${windows}|${options}")
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      get_target_property(definitions ${set} COMPILE_DEFINITIONS)
      string(APPEND key "|${definitions}")
    endif()
    # Named alike in every clone (the options name the source folder), so
    # that the users' command lines, and so ccache's hashes, match.
    string(REPLACE "${CMAKE_SOURCE_DIR}" "" key "${key}")
    string(MD5 id "${key}")
    string(SUBSTRING ${id} 0 8 id)
    if(NOT id IN_LIST keys)
      list(APPEND keys ${id})
      set_property(GLOBAL PROPERTY PROJECT_TEST_PCH_OPTIONS_${id} "${options}")
      set_property(GLOBAL PROPERTY PROJECT_TEST_PCH_WINDOWS_${id} ${windows})
      set_property(GLOBAL PROPERTY PROJECT_TEST_PCH_FIRST_${id} ${set})
      set_property(GLOBAL PROPERTY PROJECT_TEST_PCH_SOURCES_${id} 0)
    endif()
    get_property(total GLOBAL PROPERTY PROJECT_TEST_PCH_SOURCES_${id})
    math(EXPR total "${total} + ${count}")
    set_property(GLOBAL PROPERTY PROJECT_TEST_PCH_SOURCES_${id} ${total})
    set_property(GLOBAL APPEND PROPERTY PROJECT_TEST_PCH_SETS_${id} ${set})
  endforeach()
  set_property(GLOBAL PROPERTY PROJECT_TEST_PCH_KEYS "${keys}")
endfunction()

# Once every program's sets are known: one precompiled header for each set
# of options that enough sources share.
function(project_make_test_pchs)
  get_property(keys GLOBAL PROPERTY PROJECT_TEST_PCH_KEYS)
  foreach(id IN LISTS keys)
    get_property(total GLOBAL PROPERTY PROJECT_TEST_PCH_SOURCES_${id})
    if(total LESS PROJECT_TEST_PCH_MIN_SOURCES)
      continue()
    endif()
    get_property(options GLOBAL PROPERTY PROJECT_TEST_PCH_OPTIONS_${id})
    get_property(windows GLOBAL PROPERTY PROJECT_TEST_PCH_WINDOWS_${id})
    get_property(first GLOBAL PROPERTY PROJECT_TEST_PCH_FIRST_${id})
    get_property(sets GLOBAL PROPERTY PROJECT_TEST_PCH_SETS_${id})
    set(headers ${PROJECT_TEST_PCH_HEADERS})
    if(windows)
      list(PREPEND headers <windows.h>)
    endif()
    set(pch project_test_pch_${id})
    add_library(${pch} OBJECT ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
    target_link_libraries(${pch} PUBLIC GTest::gtest GTest::gmock)
    set_target_properties(${pch} PROPERTIES COMPILE_OPTIONS "${options}" UNITY_BUILD OFF)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      get_target_property(definitions ${first} COMPILE_DEFINITIONS)
      if(NOT definitions)
        set(definitions)
      endif()
      set_target_properties(${pch} PROPERTIES COMPILE_DEFINITIONS "${definitions}")
    endif()
    target_precompile_headers(${pch} PRIVATE ${headers})
    foreach(set IN LISTS sets)
      target_precompile_headers(${set} REUSE_FROM ${pch})
    endforeach()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      project_clang_pch_sum(${pch} "${sets}")
    endif()
  endforeach()
endfunction()

# clang's precompiled header names the folders of the clone that made it,
# so ccache, which hashes the header into every source that uses it, would
# miss every test source in a fresh clone elsewhere. With
# pch_external_checksum (CCACHE_PCH_EXTSUM, set with the launcher) ccache
# hashes <header>.sum instead when it exists: written here from what the
# header was made of (each file it read, by its content, and the compiler),
# the same in every clone. The header is made without time stamps, and the
# sources are given only the precompiled file (CMake would also pass the
# header's own name behind -Xclang, where ccache cannot make it relative).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND PROJECT_TEST_PCH)
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
endif()

function(project_clang_pch_sum pch sets)
  target_compile_options(${pch} PRIVATE -Xclang -fno-pch-timestamp)
  set(file ${CMAKE_BINARY_DIR}/CMakeFiles/${pch}.dir/cmake_pch.hxx.pch)
  add_custom_command(OUTPUT ${file}.sum
    COMMAND ${CMAKE_COMMAND} -DPCH=${file} -DROOT=${CMAKE_SOURCE_DIR} -DCOMPILER=${CMAKE_CXX_COMPILER}
            -DVERSION=${CMAKE_CXX_COMPILER_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/pch_sum.cmake
    DEPENDS ${file} ${pch} ${CMAKE_SOURCE_DIR}/cmake/pch_sum.cmake
    COMMENT "Summing ${pch}" VERBATIM)
  add_custom_target(${pch}_sum DEPENDS ${file}.sum)
  foreach(set IN LISTS sets)
    add_dependencies(${set} ${pch}_sum)
  endforeach()
endfunction()

# Runs once every folder is read: one program per subsystem from its sets,
# and the fuzz budget divided among the targets.
function(project_finish_tests)
  get_property(subsystems GLOBAL PROPERTY PROJECT_TEST_PROGRAMS)
  foreach(subsystem IN LISTS subsystems)
    get_property(sets GLOBAL PROPERTY PROJECT_TEST_SETS_${subsystem})
    project_share_test_pch("${sets}")
    add_executable(tests_${subsystem})
    target_link_libraries(tests_${subsystem} PRIVATE ${sets} project_test_main)
    if(PROJECT_WIN32)
      set_target_properties(tests_${subsystem} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
    # Every test of the program runs in exactly one ctest entry.
    get_property(selections GLOBAL PROPERTY PROJECT_TEST_SELECTIONS_${subsystem})
    list(JOIN selections "|" all)
    if(PROJECT_HOST)
      add_test(NAME tests_${subsystem}_sets COMMAND tests_${subsystem} --project_check_sets=${all})
      set_tests_properties(tests_${subsystem}_sets PROPERTIES LABELS host TIMEOUT 60)
    elseif(PROJECT_WIN64)
      add_test(NAME tests_${subsystem}_sets
               COMMAND ${PROJECT_WINE_RUN} ${CMAKE_BINARY_DIR} $<TARGET_FILE:tests_${subsystem}>
                       --project_check_sets=${all}
               WORKING_DIRECTORY $<TARGET_FILE_DIR:tests_${subsystem}>)
      set_tests_properties(tests_${subsystem}_sets PROPERTIES LABELS wine TIMEOUT 60 FIXTURES_REQUIRED wine)
    endif()
  endforeach()
  project_make_test_pchs()

  get_property(fuzzers GLOBAL PROPERTY PROJECT_FUZZ_TARGETS)
  project_fuzz_coverage("${fuzzers}")
  list(LENGTH fuzzers count)
  if(count GREATER 0)
    math(EXPR each "${PROJECT_FUZZ_SECONDS} / ${count}")
    if(each LESS 1)
      set(each 1)
    endif()
    set_property(TARGET project_fuzz_budget PROPERTY SECONDS_EACH ${each})
    # For tools/fuzz-corpus.sh: each target, its program and its seed folder.
    get_property(list GLOBAL PROPERTY PROJECT_FUZZ_LIST)
    string(REPLACE ";" "" list "${list}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_targets.txt CONTENT "${list}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL project_finish_tests)

if(PROJECT_HOST AND PROJECT_FUZZ AND NOT PROJECT_BENCHMARKS)
  # Holds the seconds each fuzz target gets, known once every target is listed.
  add_custom_target(project_fuzz_budget)
  set_property(TARGET project_fuzz_budget PROPERTY SECONDS_EACH 1)
endif()

# Fuzz targets link our libraries: every library a fuzz target links,
# directly or through another, is instrumented for coverage, so that the
# fuzzer sees inside it, not only inside the target's own file. Libraries
# that only test programs and DLLs link are left without the counters
# (compiling them costs a tenth more and nothing reads them there).
function(project_fuzz_coverage fuzzers)
  set(todo ${fuzzers})
  set(done)
  while(todo)
    list(POP_FRONT todo target)
    if(target MATCHES "^\\$<LINK_ONLY:(.+)>$")
      set(target ${CMAKE_MATCH_1})
    endif()
    if(NOT TARGET ${target} OR target IN_LIST done)
      continue()
    endif()
    list(APPEND done ${target})
    get_target_property(real ${target} ALIASED_TARGET)
    if(real)
      list(APPEND todo ${real})
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
      if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
    endif()
    if(links)
      list(APPEND todo ${links})
    endif()
  endwhile()
endfunction()

function(project_add_fuzz)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT PROJECT_HOST OR NOT PROJECT_FUZZ OR PROJECT_BENCHMARKS)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  # The sanitizer settings every fuzz run shares (testing/harness/fuzz).
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} fuzz_sanitizer_options)
  set_property(GLOBAL APPEND PROPERTY PROJECT_FUZZ_TARGETS ${F_NAME})

  # New inputs go to the build tree; the seeds in the repository are read only.
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.corpus)
  file(MAKE_DIRECTORY ${corpus})
  if(NOT F_CORPUS)
    list(GET F_SOURCES 0 first)
    get_filename_component(folder ${first} ABSOLUTE)
    get_filename_component(folder ${folder} DIRECTORY)
    set(F_CORPUS ${folder}/corpus/${F_NAME})
  endif()
  get_filename_component(F_CORPUS ${F_CORPUS} ABSOLUTE)
  set_property(GLOBAL APPEND PROPERTY PROJECT_FUZZ_LIST "${F_NAME} $<TARGET_FILE:${F_NAME}> ${F_CORPUS}\n")
  set(seeds)
  if(IS_DIRECTORY ${F_CORPUS})
    set(seeds ${F_CORPUS})
  endif()
  set(seconds $<TARGET_PROPERTY:project_fuzz_budget,SECONDS_EACH>)
  add_test(NAME ${F_NAME}
           COMMAND ${F_NAME} -max_total_time=${seconds} -print_final_stats=0 ${corpus} ${seeds})
  # The budget is spread at the end of configuration; the timeout covers the
  # whole budget, whatever the share.
  math(EXPR timeout "${PROJECT_FUZZ_SECONDS} + 120")
  set_tests_properties(${F_NAME} PROPERTIES LABELS "fuzz;host" TIMEOUT ${timeout})
endfunction()

# The bench build preset builds this target only: the benchmark programs
# and what they link, not every library and tool of the tree (nothing else
# of that tree is run).
if(PROJECT_BENCHMARKS)
  add_custom_target(project_benchmarks)
endif()

function(project_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT PROJECT_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  add_dependencies(project_benchmarks ${B_NAME})
endfunction()
