# Cross-builds native 64-bit Windows programs with Debian's MinGW-w64
# (packages g++-mingw-w64-x86-64 and, for the tests, wine). The POSIX thread
# model variant is used so that the C++ thread and mutex types GoogleTest
# may want exist; with -static its runtime is linked into each program,
# which then runs on a plain Windows 10 or later with nothing installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PSION_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PSION_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PSION_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${PSION_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PSION_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run under wine, in a prefix of the build's own: wine makes it on its
# first start, and nothing of the user's own wine setup is touched.
find_program(PSION_WINE wine)
if(PSION_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" WINEDEBUG=-all ${PSION_WINE})
endif()
