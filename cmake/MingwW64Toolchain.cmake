# Cross-builds Windows x64 programs and plug-ins on Debian with MinGW-w64 (GCC, posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOVARU_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOVARU_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVARU_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVARU_MINGW_PREFIX}-windres)
set(CMAKE_AR ${TOVARU_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TOVARU_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and from the codec prefix the build script
# makes; programs (juceaide, pkg-config) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${TOVARU_MINGW_PREFIX} ${TOVARU_CODEC_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Nothing of MinGW's runtime ships beside our binaries: its C and C++ libraries and its thread
# library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
