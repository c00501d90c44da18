# SPDX-License-Identifier: GPL-2.0-or-later
# Cross-builds the Windows program on Debian with mingw-w64. The -posix compilers carry the
# threads that std::thread needs; everything is linked statically into one .exe.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A release .exe carries no symbols: the one file is all a user gets.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
# The test programs run under Wine, which the test run prepares.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
