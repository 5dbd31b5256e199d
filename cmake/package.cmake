# In a Windows tree `cpack -G ZIP` makes txtidy-VERSION-win64.zip: the programs
# in bin, README.txt and LICENSE.txt, the manual pages as text in doc, and the
# sample texts. The Debian package is built from debian/ by dpkg-buildpackage.
if(NOT WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME txtidy)
set(CPACK_PACKAGE_VENDOR txtidy)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "six filters that tidy plain-text files")
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)

# Two builds of one commit give the same zip: its members sorted by name, each
# with one time (see zip_members.cmake).
find_program(TXTIDY_STRIP_NONDETERMINISM strip-nondeterminism)
if(TXTIDY_STRIP_NONDETERMINISM)
  set(CPACK_TXTIDY_STRIP_NONDETERMINISM "${TXTIDY_STRIP_NONDETERMINISM}")
  set(CPACK_TXTIDY_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
  set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/zip_members.cmake")
else()
  message(STATUS "strip-nondeterminism not found: the zip keeps the order and times of its "
                 "files (Debian: apt-get install strip-nondeterminism)")
endif()

include(CPack)
