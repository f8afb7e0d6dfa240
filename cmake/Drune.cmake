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

# drune_test(<name> SOURCES ... [DEPS ...]): one GoogleTest executable, its cases discovered before testing.
function(drune_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  drune_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "DRUNE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
