# Compile-only build for Windows ARM64 with clang. No ARM64 mingw runtime is
# packaged on Debian, so nothing can be linked: the build yields ARM64 COFF
# objects of the plug-in (the target lumivane_arm64), which an ARM64 Windows
# toolchain links into Lumivane.8bi.
#
# The headers are those of the x86-64 mingw build (libstdc++ and the Windows
# headers are the same for both processors); clang's own headers come first
# for the compiler intrinsics.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)
set(LUMIVANE_COMPILE_ONLY ON)

set(LUMIVANE_ARM64_TRIPLE aarch64-w64-windows-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${LUMIVANE_ARM64_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${LUMIVANE_ARM64_TRIPLE})
set(CMAKE_AR llvm-ar-14 CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-14 CACHE FILEPATH "")
set(CMAKE_RC_COMPILER llvm-windres-14)
# Without a linker, CMake's compiler checks may only build archives.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

execute_process(COMMAND clang -print-resource-dir OUTPUT_VARIABLE clang_resource_dir
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(GLOB mingw_cxx_dirs /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++)
list(SORT mingw_cxx_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET mingw_cxx_dirs 0 mingw_cxx_dir)
set(mingw_include /usr/share/mingw-w64/include)

set(CMAKE_C_FLAGS_INIT "-nostdinc -isystem ${clang_resource_dir}/include -isystem ${mingw_include}")
set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc -nostdinc++ -isystem ${mingw_cxx_dir} -isystem ${mingw_cxx_dir}/x86_64-w64-mingw32 -isystem ${clang_resource_dir}/include -isystem ${mingw_include}")
set(CMAKE_RC_FLAGS_INIT "--target=aarch64-w64-mingw32 -I${mingw_include}")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
