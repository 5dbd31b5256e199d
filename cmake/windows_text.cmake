# Writes FROM to TO as a text file for Windows, with CR LF line ends: with
# GROFF given, FROM is a manual page, rendered to plain text without the
# overstrikes of bold and underline.
#   cmake [-DGROFF=groff] -DFROM=page-or-text -DTO=text -P windows_text.cmake
if(DEFINED GROFF)
  execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -P-o ${FROM}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff cannot render ${FROM}")
  endif()
else()
  file(READ ${FROM} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TO} "${text}")
