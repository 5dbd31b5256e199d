# Cross-compiles the suite for 64-bit Windows with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64):
#   cmake -S . -B build-win --toolchain cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TXTIDY_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TXTIDY_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${TXTIDY_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${TXTIDY_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TXTIDY_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each program is one .exe that needs no MinGW DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# GCC aligns 32-byte vectors that it keeps on the stack with aligned moves, but
# cannot align the stack on this target beyond 16 bytes; the assembler turns
# those moves into unaligned ones, which cost the same on aligned data.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
