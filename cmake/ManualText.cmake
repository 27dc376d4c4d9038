# Sets the manual page as plain text for the Windows package, in its
# Windows form (the register `windows` set): groff's UTF-8 output without
# escape sequences or overstriking, each line ended by CR LF.
#
#   cmake -DGROFF=/usr/bin/groff -DIN=eqreg.1 -DOUT=eqreg.txt -P cmake/ManualText.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${GROFF}" -man -Tutf8 -P-cbou -rwindows=1 "${IN}"
  OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GROFF} failed on ${IN}: ${status}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
