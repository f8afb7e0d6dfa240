# Runs one fuzz target the way the test suite does: a fixed seed and a fixed number of runs over the seed corpus,
# with new inputs going to a scratch folder emptied first, so no earlier run changes what this one does.
# -D FUZZER=<executable> -D SCRATCH=<folder> -D CORPUS=<seed folder> -D RUNS=<count> -D SEED=<seed>
file(REMOVE_RECURSE ${SCRATCH}/corpus)
file(MAKE_DIRECTORY ${SCRATCH}/corpus)
execute_process(
  COMMAND ${FUZZER} ${SCRATCH}/corpus ${CORPUS} -seed=${SEED} -runs=${RUNS} -timeout=10 -rss_limit_mb=2048
          -max_len=65536 -print_final_stats=1 -artifact_prefix=${SCRATCH}/
  WORKING_DIRECTORY ${SCRATCH}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input that failed is in ${SCRATCH}/")
endif()
