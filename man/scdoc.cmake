# cmake -DSCDOC=scdoc -DIN=page.1.scd -DOUT=page.1 -P scdoc.cmake
# scdoc reads standard input and writes standard output; a failed run must
# not leave a half-written page behind for the next build to take as done.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.part
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "scdoc failed on ${IN}: ${result}")
endif()
file(RENAME ${OUT}.part ${OUT})
