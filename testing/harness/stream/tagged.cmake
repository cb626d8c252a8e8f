# The tagged commands of a stream: reader, page assembly, and (natively) the
# reference JPEG decoder and the tagged_dump tool.
target_sources(harness_stream PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tagged_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tagged_page.cpp)

project_add_test(NAME harness_tagged_reader_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/tagged_reader_test.cpp
  LIBS harness_stream)

if(NOT PROJECT_WINDOWS)
  add_library(harness_reference_jpeg STATIC ${CMAKE_CURRENT_LIST_DIR}/reference_jpeg_decoder.cpp)
  target_link_libraries(harness_reference_jpeg PUBLIC harness_stream)
  add_executable(tagged_dump ${CMAKE_CURRENT_LIST_DIR}/tagged_dump_main.cpp)
  target_link_libraries(tagged_dump PRIVATE harness_reference_jpeg)
endif()

project_add_fuzz(NAME harness_tagged_reader_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/tagged_reader_fuzz.cpp
  LIBS harness_stream)
