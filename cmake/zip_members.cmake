# Run by cpack on the zip it made: strip-nondeterminism sorts the members by
# name and gives each the time SOURCE_DATE_EPOCH, or else the time of the
# source tree's last commit.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_TXTIDY_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
# Without either, strip-nondeterminism takes its own fixed time.
set(timestamp)
if(NOT epoch STREQUAL "")
  set(timestamp --timestamp "${epoch}")
endif()
execute_process(COMMAND "${CPACK_TXTIDY_STRIP_NONDETERMINISM}" --type zip ${timestamp} ${CPACK_PACKAGE_FILES}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "strip-nondeterminism fails on ${CPACK_PACKAGE_FILES}")
endif()
