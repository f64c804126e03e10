# Runs `lumivane ARGS...` and checks its exit code and what it printed:
#   -DLUMIVANE=<program> "-DARGS=<arguments as a list>"
#   -DEXPECT_EXIT=<code>        the exit code
#   "-DEXPECT_OUTPUT=<regex>"   matched against standard output and error together
#   "-DREJECT_OUTPUT=<regex>"   if given, must not match them
#   -DERRORS_ONLY=ON            standard output must be empty: it all went to stderr
#   -DINPUT=<file>              if given, standard input
cmake_minimum_required(VERSION 3.22)

set(input)
if(INPUT)
  set(input INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${LUMIVANE} ${ARGS} ${input} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE errors)
set(output "${out}${errors}")
if(NOT status EQUAL EXPECT_EXIT)
  message(FATAL_ERROR "exit ${status}, expected ${EXPECT_EXIT}:\n${output}")
endif()
if(NOT output MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "output does not match \"${EXPECT_OUTPUT}\":\n${output}")
endif()
if(DEFINED REJECT_OUTPUT AND output MATCHES "${REJECT_OUTPUT}")
  message(FATAL_ERROR "output matches \"${REJECT_OUTPUT}\":\n${output}")
endif()
if(ERRORS_ONLY AND NOT out STREQUAL "")
  message(FATAL_ERROR "standard output is not empty:\n${out}")
endif()
