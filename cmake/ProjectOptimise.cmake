# What a user installs is built at -O2 in the PE builds (win64 and win32):
# the deliverables (DLLs and the tray program) and every library of their
# code (common, render, monitor, ui); the 32-bit files a user installs get
# the same flags as the 64-bit ones.
# Stand-ins and fixtures stay at the presets' -O1, which keeps the test
# build quick; the test sources are compiled lower still (PROJECT_TEST_FLAGS,
# cmake/ProjectTesting.cmake). The bench preset builds the same libraries with the
# same flags natively, so that the benchmarks measure what is shipped.
set(PROJECT_SHIPPED_FLAGS -O2 CACHE STRING "Optimisation of the deliverables' code (win64, win32 and bench)")
set(PROJECT_SHIPPED_ROOTS common render monitor ui)
set(PROJECT_SHIPPED_PROGRAMS quillon)

function(project_optimise_directory dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(source ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
    if(rel MATCHES "(^|/)(tests|bench|fuzz)(/|$)")
      continue()
    endif()
    # A test set defined beside its library (project_add_test in the
    # library's own folder) is test code all the same: it links GoogleTest.
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links AND "GTest::gtest" IN_LIST links)
      continue()
    endif()
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY" OR type STREQUAL "SHARED_LIBRARY"
       OR (type STREQUAL "EXECUTABLE" AND target IN_LIST PROJECT_SHIPPED_PROGRAMS))
      target_compile_options(${target} PRIVATE ${PROJECT_SHIPPED_FLAGS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    project_optimise_directory(${sub})
  endforeach()
endfunction()

# Called once every target is defined.
function(project_optimise_shipped)
  if(NOT PROJECT_WINDOWS AND NOT PROJECT_BENCHMARKS)
    return()
  endif()
  foreach(root IN LISTS PROJECT_SHIPPED_ROOTS)
    project_optimise_directory(${CMAKE_SOURCE_DIR}/${root})
  endforeach()
endfunction()
