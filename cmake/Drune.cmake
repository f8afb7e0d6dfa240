# Project-wide helpers: warnings, sanitizers and the one-library-per-folder rule.

if(DRUNE_SANITIZE)
  set(DRUNE_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # QuickJS's opcode packing shifts and zero-length copies are known and harmless.
    list(APPEND DRUNE_SAN_FLAGS -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/ubsan-ignore.txt)
  endif()
  add_compile_options(${DRUNE_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

if(DRUNE_TSAN)
  # The threaded suites under ThreadSanitizer; it cannot share a build with AddressSanitizer.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Warnings as errors apply to our own code only, never to third-party sources.
function(drune_warnings target)
  # gcc 12 reports false -Wrestrict overlaps inside libstdc++'s std::string at -O2 and above (gcc bug 105329).
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# drune_library(<name> SOURCES ... [DEPS ...]): one static library for one source folder.
function(drune_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  drune_warnings(${name})
endfunction()

# drune_unity_by_folder(<target> SOURCES ... [SKIP ...]): the target's sources compiled DRUNE_UNITY_BATCH to a
# translation unit, each unit holding files of one folder only (files of one folder share their includes and the
# namespaces they open); SKIP lists files compiled alone.
function(drune_unity_by_folder target)
  cmake_parse_arguments(A "" "" "SOURCES;SKIP" ${ARGN})
  if(NOT DRUNE_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(folder "")
  set(count 0)
  set(group 0)
  foreach(source IN LISTS A_SOURCES)
    if(source IN_LIST A_SKIP)
      continue()
    endif()
    get_filename_component(dir ${source} DIRECTORY)
    if(NOT dir STREQUAL folder OR count EQUAL DRUNE_UNITY_BATCH)
      set(folder ${dir})
      set(count 0)
      math(EXPR group "${group} + 1")
    endif()
    math(EXPR count "${count} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${target}_${group}")
  endforeach()
endfunction()

# drune_test(<name> SOURCES ... [DEPS ...] [KEEP_OPTIMIZATION]): one GoogleTest executable whose suites ctest
# finds before testing and runs one process each (cmake/TestSuites.cmake): "<name>.<suite>".
# Most of a test file's compile time goes to the same headers and the same template code (GoogleTest's
# assertions, the standard library, the type system), parsed and optimised again in every file; the test files of
# one executable are therefore compiled several to a translation unit. A file that cannot share one (a name of its
# own clashes with another file's) is listed in DRUNE_UNITY_SKIP (tests/CMakeLists.txt) and compiled alone.
function(drune_test name)
  cmake_parse_arguments(A "KEEP_OPTIMIZATION" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  drune_warnings(${name})
  # The test files take DRUNE_TEST_OPTIMIZATION, except in an executable that measures the native stack library
  # code takes (KEEP_OPTIMIZATION): the linker keeps one copy of each inline function for the whole executable,
  # often a test file's, so the library's frames would grow with the test files'.
  if(DRUNE_TEST_OPTIMIZATION AND NOT A_KEEP_OPTIMIZATION)
    target_compile_options(${name} PRIVATE ${DRUNE_TEST_OPTIMIZATION})
  endif()
  if(DRUNE_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DRUNE_UNITY_BATCH})
    foreach(source IN LISTS A_SOURCES)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      if(relative IN_LIST DRUNE_UNITY_SKIP)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(GENERATE OUTPUT ${suites} CONTENT
"set(EXE [==[$<TARGET_FILE:${name}>]==])
set(PREFIX [==[${name}.]==])
set(WORKDIR [==[${PROJECT_SOURCE_DIR}]==])
set(ENV [==[DRUNE_SOURCE_DIR=${PROJECT_SOURCE_DIR}]==])
set(SHUFFLE_SEED [==[${DRUNE_TEST_SHUFFLE_SEED}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites})
endfunction()
