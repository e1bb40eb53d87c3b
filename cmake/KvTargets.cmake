# Helpers shared by the folder CMakeLists.
#
# kv_library(NAME DIR [LINKS ...]) builds a static library from DIR/*.cpp
# (not recursing, so tests/ stays out).
#
# kv_tests(DIR LINKS ...) builds every DIR/tests/*.cpp into one test program,
# named after DIR's path and "_tests" (crossover/solver/tests/ is
# crossover_solver_tests). A file whose tests take long (KV_TEST_ALONE_SECONDS
# or more in scripts/test-costs.txt) is a CTest test of its own, under the name
# a program of its own would have had (crossover/solver/tests/x.cpp is the
# CTest test crossover_solver_x), running the program with --kv_source=x.cpp:
# the tests defined in that file and no others (platform/testing/test_main.cpp).
# The folder's quick files run together, up to KV_TEST_GROUP_FILES of them a
# CTest test (crossover_solver_group_1, ...; --kv_source=x.cpp,y.cpp,...).
# One program per folder is linked once instead of once per file, which was
# most of the build. A sanitised program's start (loading, the sanitizers'
# set-up, the toolkit) and its leak check at the end cost about half a second
# of processor time, more than most files' tests: the groups pay it once for
# several files, while the long files alone still let `ctest -j` spread the
# work over the cores. A failure names its test and file in the run's output.
# A phony target of each file's name builds the folder's program, so
# `cmake --build build --target crossover_solver_x` still works.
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
  # The sanitised test build optimises the libraries: the tests spend their
  # time in them, and AddressSanitizer's checks at -O2 cost a fraction of
  # theirs at -O0. -O2 rather than -O1 because GCC's checks of string copies,
  # formatted writes and array bounds run only with its -O2 passes: the test
  # build then warns where the optimised build does. (-O1 was tried again: a
  # fresh clone's build and tests on two cores took as long.) The test files
  # themselves stay at -O0 (they compile faster).
  if(KV_SANITIZE)
    target_compile_options(${name} PRIVATE -O2)
  endif()
  # KV_WERROR (./test.sh) fails the build on a warning in the program's code.
  if(KV_WERROR)
    target_compile_options(${name} PRIVATE -Werror)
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

# The folders whose test files also compile in batches, eight files a batch:
# a batch parses GoogleTest, the standard library and the project's headers
# once for its files, about two thirds of their compile time. A listed
# folder's test files follow the libraries' rule: the names of a file's
# anonymous namespace are specific to the file, and a file inside namespace kv
# names GoogleTest's namespace ::testing (kv::testing may be declared by a
# neighbour). A folder joins when its files compile together.
set(KV_TEST_UNITY_FOLDERS
    app
    baffle
    crossover_networks
    crossover_optimizer
    crossover_plots
    crossover_schematic
    crossover_solver
    data
    directivity_processing
    directivity_screens
    dsp_screens
    dsp_solver
    enclosure_screens
    enclosure_solver
    instruments_screens
    instruments_signal
    measurement_processing
    measurement_screens
    numerics
    platform
    records
    resources
    room_del
    room_fem
    room_image
    room_screens
    store
    system_screens
    system_solver)

# The CTest settings every test shares. OpenBLAS would otherwise start a
# spinning thread per core in every program of a parallel run.
set(KV_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OPENBLAS_NUM_THREADS=1")

# Every test takes one core while it runs (a slot of the resource "cores",
# which ./test.sh gives ctest as many slots of as the machine has cores), but
# the sound-card tests (a test named for JACK: a file *jack*.cpp): they play in
# real time through a private server and wait on its clock for nine tenths of
# their time, so ./test.sh lets ctest run two more tests than there are cores,
# and those run beside the others instead of keeping a core idle. Without a
# resource file (a plain ctest -j) the property is ignored.
function(kv_test_takes_a_core)
  foreach(test ${ARGN})
    if(NOT test MATCHES "jack")
      set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "cores:1")
    endif()
  endforeach()
endfunction()

# The test files leave out four of UndefinedBehaviorSanitizer's checks, the
# ones that instrument nearly every line of a test at -O0 (each member call's
# dynamic type, each access's alignment, each pointer's null, each object's
# size): together about two fifths of a test file's compile time, most of a
# fresh build on two cores. The libraries under test keep every check, the
# tests keep AddressSanitizer and the rest of the undefined-behaviour checks
# (overflow, shifts, bounds, float-to-integer casts, enums, bools, returns),
# and a null or misaligned access in a test still stops it.
function(kv_test_sanitizer_options target)
  if(KV_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr,alignment,null,object-size)
  endif()
endfunction()

# KV_WERROR fails the build on a warning in a test, a benchmark or their support as in the
# program's code: there a warning most often marks a check that checks nothing (an EXPECT
# under the wrong branch, a value converted before it is compared, a result nobody reads).
function(kv_test_warnings target)
  if(KV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The files whose tests take long enough to run alone: those the test costs list
# (scripts/test-costs.txt, refreshed by scripts/update-test-costs.sh) gives
# KV_TEST_ALONE_SECONDS or more. A new file, or one listed below the mark, runs in
# its folder's groups; a group's own entry in the list does not matter here.
set(KV_TEST_ALONE_SECONDS 5)
set(KV_TEST_GROUP_FILES 8)
if(EXISTS ${PROJECT_SOURCE_DIR}/scripts/test-costs.txt)
  file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/test-costs.txt kv_test_cost_lines)
  foreach(line ${kv_test_cost_lines})
    if(line MATCHES "^([A-Za-z0-9_]+) [0-9]+ ([0-9.]+)$" AND CMAKE_MATCH_2 GREATER_EQUAL KV_TEST_ALONE_SECONDS)
      set(KV_TEST_COST_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()
endif()

# One CTest test of a folder's program: the tests of the files listed (a CMake list of names
# x.cpp) and no others.
function(kv_add_file_test name exe folder files)
  string(REPLACE ";" "," sources "${files}")
  add_test(NAME ${name} COMMAND ${exe} --kv_source=${sources})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KV_TEST_ENVIRONMENT}" LABELS ${folder})
  kv_test_takes_a_core(${name})
endfunction()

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
  kv_test_sanitizer_options(${exe})
  kv_test_warnings(${exe})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  kv_test_precompiled_headers(${exe} LINKS ${ARG_LINKS})
  if(KV_UNITY_BUILD AND folder IN_LIST KV_TEST_UNITY_FOLDERS)
    set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  # Every file's run loads the folder's program afresh: linked at a fixed
  # address, the loader has no million relative relocations to apply first.
  if(KV_SANITIZE)
    target_link_options(${exe} PRIVATE -no-pie)
  endif()
  set(names "")
  set(group "")
  set(group_count 0)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    list(APPEND names ${stem}.cpp)
    add_custom_target(${folder}_${stem} DEPENDS ${exe})
    # The sound-card tests keep a run of their own: they take no core (kv_test_takes_a_core).
    # So does a file that asks for a screen of its own size when it runs alone
    # (plat::testing::RunsSource, platform/testing/offscreen_screen.h).
    file(STRINGS ${src} own_screen REGEX "RunsSource\\(")
    if(DEFINED KV_TEST_COST_${folder}_${stem} OR stem MATCHES "jack" OR own_screen)
      kv_add_file_test(${folder}_${stem} ${exe} ${folder} ${stem}.cpp)
    else()
      list(APPEND group ${stem}.cpp)
      list(LENGTH group in_group)
      if(in_group EQUAL KV_TEST_GROUP_FILES)
        math(EXPR group_count "${group_count} + 1")
        kv_add_file_test(${folder}_group_${group_count} ${exe} ${folder} "${group}")
        set(group "")
      endif()
    endif()
  endforeach()
  if(group)
    math(EXPR group_count "${group_count} + 1")
    kv_add_file_test(${folder}_group_${group_count} ${exe} ${folder} "${group}")
  endif()
  # Fails when a test is defined where no per-file run reaches it (in a header).
  string(REPLACE ";" "," names "${names}")
  add_test(NAME ${exe}_every_test_has_a_file COMMAND ${exe} --kv_sources=${names})
  set_tests_properties(${exe}_every_test_has_a_file PROPERTIES ENVIRONMENT "${KV_TEST_ENVIRONMENT}"
                       LABELS ${folder})
  kv_test_takes_a_core(${exe}_every_test_has_a_file)
  set(KV_TEST_PROGRAM ${exe} PARENT_SCOPE)
endfunction()

# The headers nearly every test file includes (GoogleTest and the standard
# library's most used), parsed once instead of once per test file: a third of
# a test file's parse. One precompiled header serves every test program whose
# flags are the common ones (kv_test_pch); a program built with the toolkit's
# flags (position-independent code, its definitions: platform/'s) would find
# that one invalid and gets one of its own. GCC's check of a header against a
# file's flags (-Winvalid-pch) falls back to the headers themselves, never to
# a wrong build. The compiler cache accepts a precompiled header only with the
# sloppiness the top CMakeLists.txt gives it.
set(KV_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <cmath> <complex> <cstdio> <cstdint> <cstdlib>
    <cstring> <functional> <memory> <string> <vector>)

function(kv_test_precompiled_headers target)
  if(NOT KV_TEST_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  set(toolkit FALSE)
  foreach(link ${ARG_LINKS})
    if(link MATCHES "^Qt6::")
      set(toolkit TRUE)
    endif()
  endforeach()
  if(toolkit)
    target_precompile_headers(${target} PRIVATE ${KV_TEST_PCH_HEADERS})
    return()
  endif()
  if(NOT TARGET kv_test_pch)
    add_library(kv_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(kv_test_pch PRIVATE GTest::gtest)
    kv_test_sanitizer_options(kv_test_pch)
    kv_test_warnings(kv_test_pch)
    target_precompile_headers(kv_test_pch PRIVATE ${KV_TEST_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM kv_test_pch)
endfunction()
