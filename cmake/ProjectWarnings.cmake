add_compile_options(-Wall -Wextra -Werror -Wno-unused-parameter)
if(PROJECT_WINDOWS)
  # Function pointers fetched with GetProcAddress are cast to their real types.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-cast-function-type>)
endif()
