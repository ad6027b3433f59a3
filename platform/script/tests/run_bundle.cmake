# Runs the program on an app bundle and checks its exit status, its standard output against an
# expected transcript (when EXPECTED is given) and a text its standard error must hold (when
# ERROR is given).
#   cmake -DPROGRAM=<lanthor> -DBUNDLE=<folder> -DSTATUS=<n> [-DTRACE=ON]
#         [-DSCRATCH=<folder>] [-DEXPECTED=<file> [-DUPDATE=ON]] [-DERROR=<text>]
#         -P run_bundle.cmake
# With SCRATCH the run gets a temporary folder of its own (TMPDIR), for bundles whose transcript
# names files: the app's temporary folder and the user's documents live there. Before the
# transcript is compared, that folder reads "$TMPDIR", the random part of the folders the
# stand-ins make in it reads "XXXXXX", and the bundle's folder reads "$BUNDLE"; the run must
# leave the folder empty (the stand-ins remove what they made when the program ends).
# With UPDATE the transcript is written to EXPECTED instead of compared (for a new bundle).
set(arguments --app ${BUNDLE})
if(TRACE)
  list(APPEND arguments --trace)
endif()
set(environment)
if(SCRATCH)
  file(REMOVE_RECURSE ${SCRATCH})
  file(MAKE_DIRECTORY ${SCRATCH})
  set(environment ${CMAKE_COMMAND} -E env TMPDIR=${SCRATCH})
endif()
execute_process(COMMAND ${environment} ${PROGRAM} ${arguments}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstdout:\n${output}\nstderr:\n${errors}")
endif()

if(SCRATCH)
  string(REPLACE "${SCRATCH}" "$TMPDIR" output "${output}")
  string(REPLACE "${BUNDLE}" "$BUNDLE" output "${output}")
  set(random "[A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9]")
  string(REGEX REPLACE "(\\$TMPDIR/lanthor-([a-z]+-)?)${random}" "\\1XXXXXX" output "${output}")
endif()

if(EXPECTED AND UPDATE)
  file(WRITE ${EXPECTED} "${output}")
elseif(EXPECTED)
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

if(SCRATCH)
  file(GLOB_RECURSE leftovers LIST_DIRECTORIES true ${SCRATCH}/*)
  if(leftovers)
    message(FATAL_ERROR "the run left files behind:\n${leftovers}")
  endif()
  file(REMOVE_RECURSE ${SCRATCH})
endif()
