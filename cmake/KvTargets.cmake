# Helpers shared by the folder CMakeLists.
#
# kv_library(NAME DIR [LINKS ...]) builds a static library from DIR/*.cpp
# (not recursing, so tests/ stays out).
# kv_tests(DIR LINKS ...) builds one test program per DIR/tests/*.cpp (named after DIR's
# path, crossover/solver/tests/x.cpp as crossover_solver_x), so a
# test file only needs the libraries it names, and registers each program
# with CTest. Each test file is its own executable: a test that cannot build does
# not take the others down with it.

function(kv_library name dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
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
  # Programs are named after the folder path: crossover/solver/tests/x.cpp is crossover_solver_x.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  string(REPLACE "/" "_" folder "${folder}")
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(exe ${folder}_${stem})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
    # One CTest test per program: a program pays its start (loading, the
    # sanitizers' set-up, the toolkit) once for all its cases instead of once
    # per case. A failure prints the program's output, which names the case.
    # OpenBLAS would otherwise start a spinning thread per core in every
    # program of a parallel run.
    add_test(NAME ${exe} COMMAND ${exe})
    set_tests_properties(${exe} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OPENBLAS_NUM_THREADS=1"
      LABELS ${folder})
  endforeach()
endfunction()
