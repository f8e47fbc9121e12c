# cmake -DGROFF=groff -DIN=page.1 -DOUT=page.txt -P man_text.cmake
# A man page as plain text, for where there is no man(1): groff's UTF-8
# output, its input read as UTF-8 too (-k: a page may name a file in any
# language), without escape sequences, bold or underlining (no
# overstrikes), at groff's 78 columns. A failed run leaves no half-written page behind.
execute_process(COMMAND ${GROFF} -k -ww -man -Tutf8 -P-cbou INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.part
                ERROR_VARIABLE warnings RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR warnings)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "groff failed on ${IN}: ${result} ${warnings}")
endif()
file(RENAME ${OUT}.part ${OUT})
