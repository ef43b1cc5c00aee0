# Cross compiling the Windows build with Debian's mingw-w64 (posix threading model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SV_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows executables run here under Wine, started by wine-run.sh (which starts again a run that
# Wine ended before the program printed anything).
find_program(SV_WINE wine)
if(SV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
endif()
