add_compile_options(-Wall -Wextra -Werror -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 at -O2 reports overflows inside std::vector's own inlined copies
  # (and reads out of bounds) that cannot happen; keep the warnings visible
  # without failing the build.
  add_compile_options(-Wno-error=stringop-overflow -Wno-error=array-bounds)
endif()
if(PROJECT_WINDOWS)
  # Function pointers fetched with GetProcAddress are cast to their real types.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-cast-function-type>)
endif()

# The fuzzers' coverage counters go into the libraries the fuzz targets
# link (cmake/ProjectTesting.cmake, project_fuzz_coverage).
