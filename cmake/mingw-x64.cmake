# Cross build for Windows x86-64 with Debian's mingw-w64 (the -posix compilers,
# whose libstdc++ has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMIVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMIVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMIVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMIVANE_MINGW_TRIPLE}-windres)

# Libraries and headers come only from the mingw sysroot (and from prefixes
# named explicitly, such as the Windows build of libwebp); programs run on the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${LUMIVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
