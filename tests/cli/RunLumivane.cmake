# run(EXPECTED_EXIT ARGS...): runs the command-line host with ARGS and fails
# the check unless it exits with EXPECTED_EXIT; its standard error is left in
# `errors` for the caller to inspect.
function(run expected_exit)
  execute_process(COMMAND ${LUMIVANE} ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE errors
                  OUTPUT_VARIABLE output)
  if(NOT status EQUAL expected_exit)
    message(FATAL_ERROR "lumivane ${ARGN}: exit ${status}, expected ${expected_exit}\n"
                        "${output}${errors}")
  endif()
  set(errors "${errors}" PARENT_SCOPE)
endfunction()
