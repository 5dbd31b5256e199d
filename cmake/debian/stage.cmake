# Run by cpack on the staged tree, before it is packed: the documents take the
# forms Debian asks for. The manual pages and the changelog are compressed with
# gzip -9n (no name, no time stamp, so that a rebuild gives the same bytes);
# the machine-readable copyright file stands in for LICENSE.
set(share "${CPACK_TEMPORARY_DIRECTORY}/usr/share")
set(doc "${share}/doc/txtidy")
set(mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(REMOVE "${doc}/LICENSE")
file(COPY "${CPACK_TXTIDY_DEBIAN_DIR}/copyright" DESTINATION "${doc}" FILE_PERMISSIONS ${mode})
file(COPY "${CPACK_TXTIDY_DEBIAN_DIR}/changelog" DESTINATION "${doc}" FILE_PERMISSIONS ${mode})
file(RENAME "${doc}/changelog" "${doc}/changelog.Debian")
if(EXISTS "${CPACK_TXTIDY_DEBIAN_DIR}/lintian-overrides")
  file(COPY "${CPACK_TXTIDY_DEBIAN_DIR}/lintian-overrides" DESTINATION "${share}/lintian/overrides"
       FILE_PERMISSIONS ${mode})
  file(RENAME "${share}/lintian/overrides/lintian-overrides" "${share}/lintian/overrides/txtidy")
endif()

file(GLOB pages "${share}/man/man1/*.1")
execute_process(COMMAND gzip -9n ${pages} "${doc}/changelog.Debian" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of the manual pages and the changelog fails")
endif()
