# Adds every listed subfolder that has a CMakeLists.txt, so that work on
# several parts of one subsystem can land independently.
function(project_add_subdirs)
  foreach(sub IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      add_subdirectory(${sub})
    endif()
  endforeach()
endfunction()
