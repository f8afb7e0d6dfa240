# Runs one fuzz target the way the test suite does: a fixed seed and a fixed number of runs over the seed corpus,
# with new inputs going to a scratch folder emptied first, so no earlier run changes what this one does.
# -D FUZZER=<executable> -D SCRATCH=<folder> -D CORPUS=<seed folder> -D RUNS=<count> -D SEED=<seed>
file(REMOVE_RECURSE ${SCRATCH}/corpus)
file(MAKE_DIRECTORY ${SCRATCH}/corpus)
# Without address randomisation, code that orders by address takes the same branches each run, so the same
# inputs are found; where the machine refuses it, the run is still valid, only less repeatable.
set(fixed)
find_program(SETARCH setarch)
if(SETARCH)
  execute_process(COMMAND ${SETARCH} ${CMAKE_HOST_SYSTEM_PROCESSOR} -R true RESULT_VARIABLE refused
                  OUTPUT_QUIET ERROR_QUIET)
  if(refused EQUAL 0)
    set(fixed ${SETARCH} ${CMAKE_HOST_SYSTEM_PROCESSOR} -R)
  endif()
endif()
# The fuzzer's own rereading of its corpus folder comes each second, at a different run each time, and changes
# what it tries next; nothing else writes to the scratch folder, so it is off (-reload=0).
execute_process(
  COMMAND ${fixed} ${FUZZER} ${SCRATCH}/corpus ${CORPUS} -seed=${SEED} -runs=${RUNS} -reload=0 -timeout=10
          -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix=${SCRATCH}/
  WORKING_DIRECTORY ${SCRATCH}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input that failed is in ${SCRATCH}/")
endif()
