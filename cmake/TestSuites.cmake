# Run by ctest before testing: registers each GoogleTest suite of one executable as one test, so that what a suite
# shares (a test peer started once per process, a runtime's start-up) is paid once per suite, not once per case.
# With SHUFFLE_SEED set, the whole executable also runs once in one process with its cases shuffled by that fixed
# seed ("<name>.shuffled"), so a case that leans on another's leftovers fails, and the same way every run.
# Reads EXE, PREFIX, WORKDIR, ENV and SHUFFLE_SEED, set by the file drune_test generates.
if(NOT EXISTS "${EXE}")
  add_test("${PREFIX}NOT_BUILT" "${EXE}")
  return()
endif()
execute_process(COMMAND "${EXE}" --gtest_list_tests WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 60
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${listed}):\n${listing}")
endif()
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot at the line's start, then perhaps "  # TypeParam = ..."; cases are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${PREFIX}${suite}" "${EXE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${PREFIX}${suite}" PROPERTIES WORKING_DIRECTORY "${WORKDIR}" ENVIRONMENT "${ENV}")
  endif()
endforeach()
if(SHUFFLE_SEED)
  add_test("${PREFIX}shuffled" "${EXE}" "--gtest_shuffle" "--gtest_random_seed=${SHUFFLE_SEED}")
  set_tests_properties("${PREFIX}shuffled" PROPERTIES WORKING_DIRECTORY "${WORKDIR}" ENVIRONMENT "${ENV}")
endif()
