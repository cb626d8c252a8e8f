# One variable per question the subsystem lists ask:
#   PROJECT_WINDOWS   PE build (win64 or win32)
#   PROJECT_WIN64     x86_64 PE build whose tests run under wine64
#   PROJECT_WIN32     i686 PE build: deliverables are built and export-checked only
#   PROJECT_HOST      native build of the platform-free code
if(WIN32)
  set(PROJECT_WINDOWS ON)
  set(PROJECT_HOST OFF)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PROJECT_WIN64 ON)
    set(PROJECT_WIN32 OFF)
  else()
    set(PROJECT_WIN64 OFF)
    set(PROJECT_WIN32 ON)
  endif()
  # Unicode Win32 by default; no min/max macros.
  add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
else()
  set(PROJECT_WINDOWS OFF)
  set(PROJECT_WIN64 OFF)
  set(PROJECT_WIN32 OFF)
  set(PROJECT_HOST ON)
endif()

# Native and PE builds must compute the same tables: no contraction, no fast-math.
add_compile_options(-ffp-contract=off)

if(PROJECT_HOST AND PROJECT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(PROJECT_FUZZ ON)
else()
  set(PROJECT_FUZZ OFF)
endif()
