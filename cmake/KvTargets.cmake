# Helpers shared by the folder CMakeLists.
#
# kv_library(NAME DIR [LINKS ...]) builds a static library from DIR/*.cpp
# (not recursing, so tests/ stays out).
#
# kv_tests(DIR LINKS ...) builds every DIR/tests/*.cpp into one test program,
# named after DIR's path and "_tests" (crossover/solver/tests/ is
# crossover_solver_tests), and registers each file with CTest under the name
# a program of its own would have had (crossover/solver/tests/x.cpp is the
# CTest test crossover_solver_x), running the program with --kv_source=x.cpp:
# the tests defined in that file and no others (platform/testing/test_main.cpp).
# One program per folder is linked once instead of once per file, which was
# most of the build; one CTest test per file keeps failures named and lets
# `ctest -j` spread the files over the cores, and a file's run pays the
# program's start (loading, the sanitizers' set-up, the toolkit) once for all
# its cases. A phony target of the file's name builds the folder's program,
# so `cmake --build build --target crossover_solver_x` still works.
# kv_tests sets KV_TEST_PROGRAM in the caller's scope to the program's target,
# for the folder's own additions (compile definitions, extra libraries).

function(kv_library name dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  # The sanitised test build optimises the libraries a little: the tests spend
  # their time in them, and AddressSanitizer's checks at -O1 cost a fraction of
  # theirs at -O0. The test files themselves stay at -O0 (they compile faster).
  if(KV_SANITIZE)
    target_compile_options(${name} PRIVATE -O1)
  endif()
  # A library compiles as a few large translation units: the toolkit's and the
  # standard library's headers are parsed once per batch instead of once per
  # file, most of a fresh build's compile time. Every file's internal names
  # live in an anonymous namespace that its batch shares, so they must not
  # clash with a neighbour's.
  if(KV_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  endif()
endfunction()

# The CTest settings every test shares. OpenBLAS would otherwise start a
# spinning thread per core in every program of a parallel run.
set(KV_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OPENBLAS_NUM_THREADS=1")

function(kv_tests dir)
  set(KV_TEST_PROGRAM "" PARENT_SCOPE)
  if(NOT KV_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  # Named after the folder path: crossover/solver/tests/ is crossover_solver_tests.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  string(REPLACE "/" "_" folder "${folder}")
  set(exe ${folder}_tests)
  add_executable(${exe} ${tests})
  target_link_libraries(${exe} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  kv_test_precompiled_headers(${exe})
  # Every file's run loads the folder's program afresh: linked at a fixed
  # address, the loader has no million relative relocations to apply first.
  if(KV_SANITIZE)
    target_link_options(${exe} PRIVATE -no-pie)
  endif()
  set(names "")
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    list(APPEND names ${stem}.cpp)
    add_test(NAME ${folder}_${stem} COMMAND ${exe} --kv_source=${stem}.cpp)
    set_tests_properties(${folder}_${stem} PROPERTIES ENVIRONMENT "${KV_TEST_ENVIRONMENT}" LABELS ${folder})
    add_custom_target(${folder}_${stem} DEPENDS ${exe})
  endforeach()
  # Fails when a test is defined where no per-file run reaches it (in a header).
  string(REPLACE ";" "," names "${names}")
  add_test(NAME ${exe}_every_test_has_a_file COMMAND ${exe} --kv_sources=${names})
  set_tests_properties(${exe}_every_test_has_a_file PROPERTIES ENVIRONMENT "${KV_TEST_ENVIRONMENT}"
                       LABELS ${folder})
  set(KV_TEST_PROGRAM ${exe} PARENT_SCOPE)
endfunction()

# The headers nearly every test file includes, compiled once per program.
function(kv_test_precompiled_headers target)
endfunction()
