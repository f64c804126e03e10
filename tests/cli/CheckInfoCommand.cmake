# Runs `lumivane ARGS...` and checks its exit code and what it printed:
#   -DLUMIVANE=<program> "-DARGS=<arguments as a list>"
#   -DEXPECT_EXIT=<code>        the exit code
#   "-DEXPECT_OUTPUT=<regex>"   matched against standard output and error together
cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND ${LUMIVANE} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT status EQUAL EXPECT_EXIT)
  message(FATAL_ERROR "exit ${status}, expected ${EXPECT_EXIT}:\n${output}")
endif()
if(NOT output MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "output does not match \"${EXPECT_OUTPUT}\":\n${output}")
endif()
