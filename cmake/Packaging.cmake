# Installation and the packages, included from the top CMakeLists.txt.
#
#   cmake --install build --prefix P   P/bin/eqreg, P/share/man/man1/eqreg.1.gz,
#                                      P/share/doc/eqreg: the example data and
#                                      their README (examples.md), copyright,
#                                      changelog.gz
#   cd build && cpack -G DEB           eqreg_<version>_<arch>.deb, for /usr
#                                      (arm64 from the aarch64 cross build)
#   cd build-mingw && cpack            eqreg-<version>-win64.zip: eqreg.exe,
#                                      README-windows.txt, the manual as
#                                      text (eqreg.txt), LICENSE.txt,
#                                      CHANGELOG.txt, the examples and their
#                                      README.txt
#
# The manual page is configured with the version and the release date, the
# newest entry of CHANGELOG.md, whose version must be the project's. The
# Debian changelog is made from CHANGELOG.md when the program is built, the
# copyright file (Debian's machine-readable form) from LICENSE when it is
# configured.
include(GNUInstallDirs)

set(EQREG_MAINTAINER "eqreg developers <eqreg@example.org>" CACHE STRING
  "Maintainer of the packages: name and mail address, as in \"Name <address>\"")

# The release: the first heading of CHANGELOG.md.
set(eqreg_changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${eqreg_changelog} ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${eqreg_changelog} eqreg_releases REGEX "^## ")
list(GET eqreg_releases 0 eqreg_newest)
if(NOT eqreg_newest MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  message(FATAL_ERROR "CHANGELOG.md: the first release heading is not "
    "\"## VERSION (YYYY-MM-DD)\": ${eqreg_newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest release is ${CMAKE_MATCH_1}, "
    "the project's version ${PROJECT_VERSION}: add its entry")
endif()
set(EQREG_RELEASE_DATE ${CMAKE_MATCH_2})

find_program(EQREG_GZIP gzip REQUIRED)
set(eqreg_docs ${PROJECT_BINARY_DIR}/docs)

configure_file(${PROJECT_SOURCE_DIR}/docs/eqreg.1.in ${eqreg_docs}/eqreg.1 @ONLY)
add_custom_command(OUTPUT ${eqreg_docs}/eqreg.1.gz
  COMMAND ${CMAKE_COMMAND} -DGZIP=${EQREG_GZIP} -DIN=${eqreg_docs}/eqreg.1
          -DOUT=${eqreg_docs}/eqreg.1.gz -P ${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake
  DEPENDS ${eqreg_docs}/eqreg.1 ${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_command(OUTPUT ${eqreg_docs}/changelog ${eqreg_docs}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${eqreg_changelog} -DPACKAGE=${PROJECT_NAME}
          -DMAINTAINER=${EQREG_MAINTAINER}
          -DOUT=${eqreg_docs}/changelog -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMAND ${CMAKE_COMMAND} -DGZIP=${EQREG_GZIP} -DIN=${eqreg_docs}/changelog
          -DOUT=${eqreg_docs}/changelog.gz -P ${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake
  DEPENDS ${eqreg_changelog} ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
          ${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake
  COMMENT "Making the Debian changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(eqreg_docs ALL DEPENDS ${eqreg_docs}/eqreg.1.gz ${eqreg_docs}/changelog.gz)
# Built with the program, so that whatever builds it can install it.
add_dependencies(eqreg eqreg_docs)

# The licence text as the copyright file's last paragraph wants it: each line
# indented by one blank, an empty line written as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE eqreg_license)
set(EQREG_LICENSE_TEXT "")
set(eqreg_in_text FALSE)
foreach(line IN LISTS eqreg_license)
  if(line MATCHES "^Permission ")
    set(eqreg_in_text TRUE)
  endif()
  if(eqreg_in_text)
    if(line STREQUAL "")
      string(APPEND EQREG_LICENSE_TEXT " .\n")
    else()
      string(APPEND EQREG_LICENSE_TEXT " ${line}\n")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" EQREG_LICENSE_TEXT "${EQREG_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${eqreg_docs}/copyright @ONLY)

# The example data and their README: in the zip's own folder on Windows, in
# the documentation elsewhere, where the README is named for what it
# describes (the documentation's own README would be the program's).
file(GLOB eqreg_example_data CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.dat)
if(WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/examples/README.md ${eqreg_docs}/examples-README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${eqreg_example_data} DESTINATION examples)
  install(FILES ${eqreg_docs}/examples-README.txt DESTINATION examples RENAME README.txt)
else()
  install(FILES ${eqreg_example_data} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/examples/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
          RENAME examples.md)
endif()

if(WIN32)
  # Windows: one folder, the program beside its manual, a text for Windows
  # users, the licence and the examples. The manual is the page set as
  # plain text by groff (groff-base) in its Windows form, which names the
  # files of the zip; its lines, and those of the texts beside it, end in
  # CR LF as Windows editors expect.
  find_program(EQREG_GROFF groff REQUIRED)
  add_custom_command(OUTPUT ${eqreg_docs}/eqreg.txt
    COMMAND ${CMAKE_COMMAND} -DGROFF=${EQREG_GROFF} -DIN=${eqreg_docs}/eqreg.1
            -DOUT=${eqreg_docs}/eqreg.txt -P ${PROJECT_SOURCE_DIR}/cmake/ManualText.cmake
    DEPENDS ${eqreg_docs}/eqreg.1 ${PROJECT_SOURCE_DIR}/cmake/ManualText.cmake
    COMMENT "Setting the manual page as text"
    VERBATIM)
  add_custom_target(eqreg_manual_text ALL DEPENDS ${eqreg_docs}/eqreg.txt)
  add_dependencies(eqreg eqreg_manual_text)
  configure_file(${PROJECT_SOURCE_DIR}/docs/README-windows.txt.in
                 ${eqreg_docs}/README-windows.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${eqreg_docs}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${eqreg_docs}/CHANGELOG.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/docs/details.md ${eqreg_docs}/details.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(TARGETS eqreg RUNTIME DESTINATION .)
  install(FILES ${eqreg_docs}/README-windows.txt ${eqreg_docs}/eqreg.txt
                ${eqreg_docs}/LICENSE.txt ${eqreg_docs}/CHANGELOG.txt ${eqreg_docs}/details.txt
                DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PACKAGE_NAME eqreg)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

install(TARGETS eqreg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${eqreg_docs}/eqreg.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${eqreg_docs}/copyright ${eqreg_docs}/changelog.gz
              ${PROJECT_SOURCE_DIR}/docs/details.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME eqreg)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "test whether two groups share one regression line (analysis of covariance)")
set(CPACK_PACKAGE_DESCRIPTION
  "eqreg tests whether the straight-line regressions of a response Y on a
covariate X, fitted separately in two groups of observations, are one and
the same line. It gives the F ratio for the difference between the two
slopes and the F ratio for the difference between the group means of Y
corrected for X, with their degrees of freedom, in a fixed-format text
report. The data may be analysed as read or after taking natural
logarithms of X, of Y or of both. It is an interactive program for an
80-column terminal; its answers may also be piped in.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${EQREG_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library versions come from the binary where dpkg-shlibdeps (dpkg-dev)
# is at hand; otherwise the C library this program is built against (the
# C++ runtime is linked in).
#
# A cross build's binary cannot be read by dpkg-shlibdeps, so its
# dependency is stated: the C library of Debian 12, whose cross sysroot it
# is built against (the C++ runtime is linked in here too).
find_program(EQREG_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.36)")
elseif(EQREG_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.36)")
endif()
include(CPack)
