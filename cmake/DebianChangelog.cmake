# Writes the Debian changelog of the package from CHANGELOG.md (the build
# compresses it with cmake/Gzip.cmake).
#
#   cmake -DCHANGELOG=CHANGELOG.md -DPACKAGE=eqreg -DMAINTAINER="Name <address>"
#         -DOUT=build/docs/changelog -P cmake/DebianChangelog.cmake
#
# CHANGELOG.md: a heading "## VERSION (YYYY-MM-DD)" begins the entry of a
# release, newest first; in it, a line "- text" begins an item and lines
# indented by two or more blanks continue it. Blank lines are left out; text
# before the first heading is the file's own introduction and is not copied.
# Items are wrapped to 79 columns.
cmake_minimum_required(VERSION 3.25)
foreach(var CHANGELOG PACKAGE MAINTAINER OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "DebianChangelog.cmake: -D${var}=... is missing")
  endif()
endforeach()

# "Wed, 23 Dec 2026 00:00:00 +0000" for 2026-12-23, the form the changelog's
# trailer line takes.
function(eqreg_rfc2822_date year month day out)
  math(EXPR m "${month} + 0")
  math(EXPR d "${day} + 0")
  # Day of the week by Sakamoto's method, 0 for Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR i "${m} - 1")
  list(GET offsets ${i} t)
  set(y ${year})
  if(m LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR w "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${t} + ${d}) % 7")
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${w} wname)
  list(GET months ${i} mname)
  set(${out} "${wname}, ${day} ${mname} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Appends one item, wrapped: "  * " before its first line, four blanks
# before the others.
function(eqreg_wrap_item text out)
  string(REGEX REPLACE "  +" " " text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE " " ";" words "${text}")
  set(wrapped "")
  set(line "  *")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" len)
    if(len GREATER 79 AND NOT line STREQUAL "  *" AND NOT line STREQUAL "   ")
      string(APPEND wrapped "${line}\n")
      set(line "   ")
    endif()
    string(APPEND line " ${word}")
  endforeach()
  string(APPEND wrapped "${line}\n")
  set(${out} "${${out}}${wrapped}" PARENT_SCOPE)
endfunction()

file(READ "${CHANGELOG}" content)
# Semicolons and brackets would split or join the list of lines: carried
# through as three control characters, one column wide like the characters
# they stand for, and put back at the end.
string(ASCII 1 semicolon)
string(ASCII 2 lbracket)
string(ASCII 3 rbracket)
string(REPLACE ";" "${semicolon}" content "${content}")
string(REPLACE "[" "${lbracket}" content "${content}")
string(REPLACE "]" "${rbracket}" content "${content}")
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(result "")
set(trailer "")
set(item "")
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^## ([0-9A-Za-z.+~-]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    if(NOT item STREQUAL "")
      eqreg_wrap_item("${item}" result)
      set(item "")
    endif()
    if(NOT trailer STREQUAL "")
      string(APPEND result "\n${trailer}\n\n")
    endif()
    eqreg_rfc2822_date(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} date)
    string(APPEND result "${PACKAGE} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    set(trailer " -- ${MAINTAINER}  ${date}")
  elseif(trailer STREQUAL "")
    # The introduction before the first release.
  elseif(line MATCHES "^- (.*)$")
    if(NOT item STREQUAL "")
      eqreg_wrap_item("${item}" result)
    endif()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  +([^ ].*)$" AND NOT item STREQUAL "")
    string(APPEND item " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^[ \t]*$")
  else()
    message(FATAL_ERROR "${CHANGELOG}:${number}: neither a release heading "
      "\"## VERSION (YYYY-MM-DD)\", an item \"- text\" nor its continuation: ${line}")
  endif()
endforeach()
if(trailer STREQUAL "")
  message(FATAL_ERROR "${CHANGELOG}: no release heading \"## VERSION (YYYY-MM-DD)\"")
endif()
if(NOT item STREQUAL "")
  eqreg_wrap_item("${item}" result)
endif()
string(APPEND result "\n${trailer}\n")
string(REPLACE "${semicolon}" ";" result "${result}")
string(REPLACE "${lbracket}" "[" result "${result}")
string(REPLACE "${rbracket}" "]" result "${result}")

file(WRITE "${OUT}" "${result}")
