# Every DLL of the PE builds that carries a C runtime starts at
# project_dll_entry (common/win32/dll_entry.cpp): the runtime's own entry,
# then, at unload, the thread-local-storage slots the library's code took and
# did not free, and the C++ runtime's emergency exception buffer, are given
# back. The linker routes the library's TlsAlloc and
# TlsFree calls through that file (--wrap of their import pointers). A
# resource-only DLL (-nostdlib, no entry) is left as it is.

# project_shared_libraries(<out>): every DLL target of the build, in the
# order their folders are read.
function(project_shared_libraries out)
  set(found)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
        list(APPEND found ${target})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# project_has_runtime(<out> <target>): whether the DLL links the C runtime.
function(project_has_runtime out target)
  get_target_property(options ${target} LINK_OPTIONS)
  if(options AND "-nostdlib" IN_LIST options)
    set(${out} OFF PARENT_SCOPE)
  else()
    set(${out} ON PARENT_SCOPE)
  endif()
endfunction()

# Called once every target is defined.
function(project_link_dll_entry)
  if(NOT PROJECT_WINDOWS)
    return()
  endif()
  if(PROJECT_WIN32)
    set(entry _project_dll_entry@12)
    # The linker names i686 symbols without their leading underscore here.
    set(wrapped _imp__TlsAlloc@0 _imp__TlsFree@4)
  else()
    set(entry project_dll_entry)
    set(wrapped __imp_TlsAlloc __imp_TlsFree)
  endif()
  project_shared_libraries(dlls)
  foreach(dll IN LISTS dlls)
    project_has_runtime(runtime ${dll})
    if(NOT runtime)
      continue()
    endif()
    target_link_libraries(${dll} PRIVATE project_dll_entry)
    foreach(symbol IN LISTS wrapped)
      target_link_options(${dll} PRIVATE "LINKER:--wrap=${symbol}")
    endforeach()
    target_link_options(${dll} PRIVATE "LINKER:--entry=${entry}")
  endforeach()
endfunction()
