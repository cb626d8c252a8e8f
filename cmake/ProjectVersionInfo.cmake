# Every DLL and program we ship carries one version record, written from the
# template common/version/version_info.rc with the version set here once;
# the status window's version dialog shows its "ProductVersion". Each
# file's record is read back by an independent reader (Debian's
# python3-pefile) in the test <target>_version_info.
set(PROJECT_FILE_VERSION 3.0.0.1)

# project_version_info(<target> DESCRIPTION <text>)
function(project_version_info target)
  cmake_parse_arguments(V "" "DESCRIPTION" "" ${ARGN})
  if(NOT PROJECT_WINDOWS)
    return()
  endif()
  if(NOT V_DESCRIPTION)
    message(FATAL_ERROR "project_version_info(${target}): DESCRIPTION is missing")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(fileType VFT_APP)
  else()
    set(fileType VFT_DLL)
  endif()
  string(REPLACE "." "," numbers ${PROJECT_FILE_VERSION})
  set(template ${CMAKE_SOURCE_DIR}/common/version/version_info.rc)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  file(GENERATE OUTPUT ${rc} CONTENT
"// Written by cmake/ProjectVersionInfo.cmake for ${target}.
#define VERSION_NUMBERS ${numbers}
#define VERSION_TEXT \"${PROJECT_FILE_VERSION}\"
#define VERSION_FILE_TYPE ${fileType}
#define VERSION_DESCRIPTION \"${V_DESCRIPTION}\"
#define VERSION_INTERNAL_NAME \"${target}\"
#define VERSION_ORIGINAL_FILENAME \"$<TARGET_FILE_NAME:${target}>\"
#include \"${template}\"
")
  target_sources(${target} PRIVATE ${rc})
  # windres does not see the files an .rc pulls in.
  set_source_files_properties(${rc} PROPERTIES GENERATED TRUE OBJECT_DEPENDS ${template})

  add_test(NAME ${target}_version_info
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/check_version_info.py $<TARGET_FILE:${target}>
                   --version ${PROJECT_FILE_VERSION} --type ${fileType} --internal-name ${target}
                   --description "${V_DESCRIPTION}")
  set_tests_properties(${target}_version_info PROPERTIES LABELS "wine" TIMEOUT 60)
endfunction()
