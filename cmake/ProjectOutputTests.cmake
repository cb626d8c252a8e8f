# Tests judged by what they print.
#
#   project_add_output_test(NAME <n> COMMAND <command> [args...] EXPECT <regex>
#                           [STATUS <s>] [FAIL <regex>...] [WORKING_DIRECTORY <dir>])
#     The ctest entry <n> passes when the output of <command> matches <regex>
#     (its PASS_REGULAR_EXPRESSION), matches none of the FAIL expressions, and
#     <command> ends with status <s> (0 unless given). ctest judges an entry
#     with a pass expression by its output alone, so the command runs through
#     testing/harness/expect-status.sh, which names any other status in a
#     line that the entry's fail expressions match
#     (PROJECT_STATUS_MISMATCH). Other properties (labels, time-out,
#     fixtures) are set as for any test; FAIL_REGULAR_EXPRESSION only here.
#     Every entry with a pass expression is declared this way: the entry
#     cmake_output_tests_judge_status checks the build tree's list
#     (cmake/check_output_tests.py). An expression holding ";" would become
#     two expressions, either one passing: "." stands for it.

set(PROJECT_EXPECT_STATUS ${CMAKE_CURRENT_LIST_DIR}/../testing/harness/expect-status.sh)
cmake_path(NORMAL_PATH PROJECT_EXPECT_STATUS)
set(PROJECT_STATUS_MISMATCH "expect-status: [^\n]* ended with status [0-9]+ where the entry expects")

function(project_add_output_test)
  cmake_parse_arguments(PARSE_ARGV 0 T "" "NAME;EXPECT;STATUS;WORKING_DIRECTORY" "COMMAND;FAIL")
  if(NOT T_NAME OR NOT T_COMMAND OR NOT DEFINED T_EXPECT OR T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "project_add_output_test: NAME, COMMAND and EXPECT, nothing else: ${ARGV}")
  endif()
  if(T_EXPECT MATCHES ";")
    message(FATAL_ERROR "project_add_output_test ${T_NAME}: \".\" stands for \";\" in an expression")
  endif()
  if(NOT DEFINED T_STATUS)
    set(T_STATUS 0)
  endif()
  set(where)
  if(T_WORKING_DIRECTORY)
    set(where WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${PROJECT_EXPECT_STATUS} ${T_STATUS} ${T_COMMAND} ${where})
  set_tests_properties(${T_NAME} PROPERTIES PASS_REGULAR_EXPRESSION "${T_EXPECT}")
  set_property(TEST ${T_NAME} PROPERTY FAIL_REGULAR_EXPRESSION ${T_FAIL} "${PROJECT_STATUS_MISMATCH}")
endfunction()
