# Runs drune-player on a fixture package and checks its exit code and output.
# -DPLAYER=<exe> -DPACKAGE=<dir> -DWORK=<dir> [-DDATA_SEED=<dir>] [-DARGS=a;b] [-DEXIT_CODE=n]
# [-DEXPECT=re1;re2...] (each must match, in this order) [-DFORBID=re...] (none may match)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(data "${WORK}/data")
if(DATA_SEED)
  file(COPY "${DATA_SEED}/" DESTINATION "${data}")
endif()
if(NOT DEFINED EXIT_CODE)
  set(EXIT_CODE 0)
endif()
execute_process(
  COMMAND "${PLAYER}" --package "${PACKAGE}" --data "${data}" ${ARGS}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
set(all "${out}${err}")
if(NOT code STREQUAL "${EXIT_CODE}")
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT_CODE}\n${all}")
endif()
set(rest "${all}")
foreach(re IN LISTS EXPECT)
  string(REGEX MATCH "${re}" found "${rest}")
  if(NOT found)
    message(FATAL_ERROR "missing (in order): ${re}\n${all}")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR from "${at} + ${length}")
  string(SUBSTRING "${rest}" ${from} -1 rest)
endforeach()
foreach(re IN LISTS FORBID)
  string(REGEX MATCH "${re}" found "${all}")
  if(found)
    message(FATAL_ERROR "unexpected: ${re}\n${all}")
  endif()
endforeach()
