# Runs the program on an app bundle and checks its exit status, its standard output against an
# expected transcript (when EXPECTED is given) and a text its standard error must hold (when
# ERROR is given).
#   cmake -DPROGRAM=<lanthor> -DBUNDLE=<folder> -DSTATUS=<n> [-DEXPECTED=<file>]
#         [-DERROR=<text>] [-DTRACE=ON] -P run_bundle.cmake
set(arguments --app ${BUNDLE})
if(TRACE)
  list(APPEND arguments --trace)
endif()
execute_process(COMMAND ${PROGRAM} ${arguments}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstdout:\n${output}\nstderr:\n${errors}")
endif()
if(EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "the transcript differs\nexpected:\n${expected}\ngot:\n${output}")
  endif()
endif()
if(ERROR)
  string(FIND "${errors}" "${ERROR}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "stderr does not say \"${ERROR}\":\n${errors}")
  endif()
endif()
