# monitor_ui_unit(<name> [MODEL_LIBS ...] [WINDOW_LIBS ...] [TEST_LIBS ...] [WINDOW_TEST_LIBS ...]
#                 [WINDOW_SOURCES ...] [WINDOW_TEST_SOURCES ...])
#
# The build of one view or dialog folder (monitor/ui/views/<name>,
# monitor/ui/dialogs/<name>) or the window frame, laid out as
# ui/controls/slider is:
#   <name>_model.cpp        state and rules, no window: library
#                           monitor_ui_<name>_model, built everywhere
#   <name>_window.cpp       the message switch, and <name>_paint.cpp the
#                           painter: library monitor_ui_<name>, Windows only,
#                           linking the model
#   tests/<name>_model_test.cpp   host and wine test monitor_ui_<name>_model_tests
#   tests/<name>_window_test.cpp  window test monitor_ui_<name>_window_tests
#                                 (golden images in tests/golden, if any)
# Each part is built only when its file exists, so a folder grows by adding
# files; its CMakeLists.txt is the one call. A folder that holds several
# small window classes names the further files in WINDOW_SOURCES (and test
# resources in WINDOW_TEST_SOURCES).
function(monitor_ui_unit name)
  cmake_parse_arguments(U "" "" "MODEL_LIBS;WINDOW_LIBS;TEST_LIBS;WINDOW_TEST_LIBS;WINDOW_SOURCES;WINDOW_TEST_SOURCES"
                        ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(model monitor_ui_${name}_model)
  set(window monitor_ui_${name})

  if(EXISTS ${dir}/${name}_model.cpp)
    add_library(${model} STATIC ${name}_model.cpp)
    target_include_directories(${model} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${model} PUBLIC project_common monitor_resource_ids ${U_MODEL_LIBS})
    if(EXISTS ${dir}/tests/${name}_model_test.cpp)
      project_add_test(NAME ${model}_tests
        SOURCES tests/${name}_model_test.cpp
        LIBS ${model} ${U_TEST_LIBS})
    endif()
  endif()

  if(NOT PROJECT_WINDOWS)
    return()
  endif()
  set(sources ${U_WINDOW_SOURCES})
  foreach(part window paint)
    if(EXISTS ${dir}/${name}_${part}.cpp)
      list(APPEND sources ${name}_${part}.cpp)
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${window} STATIC ${sources})
  target_link_libraries(${window} PUBLIC project_common monitor_resource_ids ${U_WINDOW_LIBS})
  if(TARGET ${model})
    target_link_libraries(${window} PUBLIC ${model})
  endif()
  if(PROJECT_WIN64 AND EXISTS ${dir}/tests/${name}_window_test.cpp)
    project_add_test(NAME monitor_ui_${name}_window_tests
      SOURCES tests/${name}_window_test.cpp ${U_WINDOW_TEST_SOURCES}
      LIBS ${window} harness_window ${U_WINDOW_TEST_LIBS}
      WINDOW)
    if(EXISTS ${dir}/tests/golden)
      window_add_golden_check(PROGRAM monitor_ui_${name}_window_tests GOLDEN_DIR ${dir}/tests/golden
                              PREFIX ${name}_)
    endif()
  endif()
endfunction()
