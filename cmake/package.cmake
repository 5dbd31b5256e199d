# `cpack -G DEB` in a build directory makes the Debian package of the suite:
# what `cmake --install` puts under the prefix, placed under /usr.
set(TXTIDY_MAINTAINER "txtidy developers <txtidy@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME txtidy)
set(CPACK_PACKAGE_VENDOR txtidy)
set(CPACK_PACKAGE_CONTACT "${TXTIDY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "six filters that tidy plain-text files")
set(CPACK_PACKAGE_DESCRIPTION
    "gaplin, swapsy, cuegap, margap, brkmul and colfill each read one text file, or
standard input, and write a tidied copy: blank lines after short lines, after
lines that begin with chosen strings or after indented lines, a byte string
replaced, line ends rewritten as CR LF pairs, tabs turned into spaces.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TXTIDY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision of the package; cmake/debian/changelog names the same.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_TXTIDY_DEBIAN_DIR "${PROJECT_SOURCE_DIR}/cmake/debian")
set(CPACK_PRE_BUILD_SCRIPTS "${CPACK_TXTIDY_DEBIAN_DIR}/stage.cmake")

# In a Windows tree `cpack -G ZIP` makes txtidy-VERSION-win64.zip: the programs
# in bin, README.txt and LICENSE.txt, the manual pages as text in doc, and the
# sample texts.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PRE_BUILD_SCRIPTS)
endif()

include(CPack)
