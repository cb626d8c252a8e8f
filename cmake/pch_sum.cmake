# cmake -DPCH=<file.pch> -DROOT=<source root> -DCOMPILER=<path> -DVERSION=<v> -P pch_sum.cmake
# Writes <file.pch>.sum: what the precompiled header was made of, the same
# in every clone (cmake/ProjectTesting.cmake says why). The header keeps the
# names of the files it read; each is summed by its name (below the source
# root: relative to it) and its content.
# Strings of the binary header that name no file (also empty ones) are
# passed over.
cmake_policy(SET CMP0007 NEW)
file(STRINGS ${PCH} names REGEX "^/[^\t ]+$")
list(REMOVE_DUPLICATES names)
list(SORT names)
set(text "${COMPILER} ${VERSION}\n")
foreach(name IN LISTS names)
  if(NOT EXISTS "${name}" OR IS_DIRECTORY "${name}")
    continue()
  endif()
  file(SHA256 ${name} hash)
  string(REPLACE "${ROOT}/" "" name "${name}")
  string(APPEND text "${name} ${hash}\n")
endforeach()
string(SHA256 sum "${text}")
file(WRITE ${PCH}.sum "${sum}\n")
