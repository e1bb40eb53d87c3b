# Helpers shared by the folder CMakeLists.
#
# kv_library(NAME DIR [LINKS ...]) builds a static library from DIR/*.cpp
# (not recursing, so tests/ stays out), leaving out the record modules of
# KV_RECORD_SOURCES, which kv_records builds below every other layer.
# kv_tests(DIR LINKS ...) builds one test program per DIR/tests/*.cpp, so a
# test file only needs the libraries it names, and registers its cases with
# CTest. Each test file is its own executable: a test that cannot build does
# not take the others down with it.

function(kv_library name dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs AND KV_RECORD_SOURCES)
    list(REMOVE_ITEM srcs ${KV_RECORD_SOURCES})
  endif()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

function(kv_tests dir)
  if(NOT KV_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  get_filename_component(folder ${dir} NAME)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(exe ${folder}_${stem})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 LABELS ${folder})
  endforeach()
endfunction()
