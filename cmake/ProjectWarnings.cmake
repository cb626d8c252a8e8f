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

# Fuzz targets link our libraries: instrument all our code for coverage so
# the fuzzer sees inside them, not only inside the target's own file.
if(PROJECT_HOST AND PROJECT_FUZZ AND PROJECT_SANITIZE)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
