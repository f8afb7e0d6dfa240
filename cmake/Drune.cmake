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
  if(NOT A_SOURCES)
    # A folder whose sources are still to come links as what it depends on.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  drune_warnings(${name})
endfunction()

# Whether a library stands on the engine stand-in, directly or through what it links.
function(drune_links_engine out)
  set(todo ${ARGN})
  set(seen)
  while(todo)
    list(POP_FRONT todo lib)
    if(lib STREQUAL "drune_platform_engine")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      continue()
    endif()
    get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND todo ${links})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# drune_test(<name> SOURCES ... [DEPS ...]): one GoogleTest executable whose suites ctest finds before testing
# and runs one process each (cmake/TestSuites.cmake): "<name>.<suite>".
# Most of a test file's compile time is parsing the same headers (GoogleTest, the standard library, JSON, the
# type system, the engine), so each test executable precompiles them once.
function(drune_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  drune_warnings(${name})
  # gcc 12's false string overlap and bounds reports (bug 105329 and kin) escape its system-header filter when the
  # standard library comes through a precompiled header.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow>)
  drune_links_engine(engine ${A_DEPS})
  if(engine)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/EngineTestPch.h)
  else()
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/TestPch.h)
  endif()
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(GENERATE OUTPUT ${suites} CONTENT
"set(EXE [==[$<TARGET_FILE:${name}>]==])
set(PREFIX [==[${name}.]==])
set(WORKDIR [==[${PROJECT_SOURCE_DIR}]==])
set(ENV [==[DRUNE_SOURCE_DIR=${PROJECT_SOURCE_DIR}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites})
endfunction()
