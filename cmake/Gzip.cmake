# Compresses one file the way Debian ships documentation: gzip -9n, no name
# and no time stamp in the header, so the same input gives the same bytes.
#
#   cmake -DGZIP=/bin/gzip -DIN=file -DOUT=file.gz -P cmake/Gzip.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${GZIP}" -9n -c INPUT_FILE "${IN}" OUTPUT_FILE "${OUT}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${GZIP} -9n failed on ${IN}: ${status}")
endif()
