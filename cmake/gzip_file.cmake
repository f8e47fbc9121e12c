# cmake -DIN=file -DOUT=file.gz -P gzip_file.cmake
# Debian wants manual pages and the changelog compressed at the highest
# level and without the build's time in them (-n), so that two builds of
# one tree give the same package.
execute_process(COMMAND gzip -9 -n -c ${IN} OUTPUT_FILE ${OUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "gzip failed on ${IN}: ${result}")
endif()
file(RENAME ${OUT}.part ${OUT})
