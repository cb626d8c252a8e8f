# The win32 build preset builds the target project_win32_files only: every
# DLL (what a user installs, and the stand-ins whose export tables
# tools/check-exports.sh reads beside ours) and the programs a user installs.
# The libraries, harnesses and fixtures that only the 32-bit test programs
# would use are left out: this kernel cannot run those programs (build them
# by name to check that they compile).

# Called once every target is defined.
function(project_win32_files)
  if(NOT PROJECT_WIN32)
    return()
  endif()
  project_shared_libraries(dlls)
  add_custom_target(project_win32_files)
  add_dependencies(project_win32_files ${dlls} ${PROJECT_SHIPPED_PROGRAMS})
endfunction()
