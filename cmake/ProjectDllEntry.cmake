# Every DLL of the PE builds that carries a C runtime starts at
# project_dll_entry (common/win32/dll_entry.cpp): the runtime's own entry,
# then, at unload, the thread-local-storage slots the library's code took and
# did not free, and the C++ runtime's emergency exception buffer, are given
# back, and so is everything the thread library and the runtime's
# thread-local values allocated: each DLL links copies of them (made below)
# whose calls of malloc, calloc, realloc, free and strdup go to a heap of the
# DLL's own (common/win32/runtime_heap.cpp), which the entry destroys at an
# unload, after deleting the critical sections the thread library set up and
# left (its calls of InitializeCriticalSection and DeleteCriticalSection go
# there too).
# The linker routes the library's TlsAlloc and TlsFree calls through that
# file (--wrap of their import pointers). A resource-only DLL (-nostdlib, no
# entry) is left as it is. Programs link the thread library as it is.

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

# project_dll_thread_library(<out-dir>): makes, in the build tree, copies of
# the toolchain's thread library (libpthread.a) and of the part of the
# compiler's runtime that keeps thread-local values (libgcc_eh.a), which the
# compiler driver links into every PE file, with their allocation calls
# renamed to the DLL heap's; <out-dir> is the folder a DLL's link searches
# first for them.
function(project_dll_thread_library out_dir)
  # C names carry a leading underscore on i686.
  if(PROJECT_WIN32)
    set(c _)
  else()
    set(c)
  endif()
  set(renames)
  foreach(name malloc calloc realloc free strdup)
    list(APPEND renames --redefine-sym ${c}${name}=${c}project_runtime_${name})
  endforeach()
  # Its critical sections are listed, so that those it never deletes are
  # deleted at an unload (their debug records live in the process heap).
  foreach(name InitializeCriticalSection DeleteCriticalSection)
    if(PROJECT_WIN32)
      list(APPEND renames --redefine-sym __imp__${name}@4=__imp__project_runtime_${name}@4)
    else()
      list(APPEND renames --redefine-sym __imp_${name}=__imp_project_runtime_${name})
    endif()
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/dll_runtime)
  set(copies)
  foreach(archive libpthread.a libgcc_eh.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
                    OUTPUT_VARIABLE original OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${original}" OR NOT EXISTS "${original}")
      message(FATAL_ERROR "the compiler does not name its ${archive}: ${original}")
    endif()
    add_custom_command(OUTPUT ${dir}/${archive}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_OBJCOPY} ${renames} ${original} ${dir}/${archive}
      DEPENDS ${original}
      COMMENT "${archive} for the DLLs, allocating from each DLL's own heap")
    list(APPEND copies ${dir}/${archive})
  endforeach()
  add_custom_target(project_dll_thread_library DEPENDS ${copies})
  set(${out_dir} ${dir} PARENT_SCOPE)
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
  project_dll_thread_library(thread_library_dir)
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
    target_link_options(${dll} PRIVATE "LINKER:--entry=${entry}" "-L${thread_library_dir}")
    add_dependencies(${dll} project_dll_thread_library)
    # Relinked when the copy is made again.
    set_property(TARGET ${dll} APPEND PROPERTY LINK_DEPENDS ${thread_library_dir}/libpthread.a
                                                          ${thread_library_dir}/libgcc_eh.a)
  endforeach()
endfunction()
