# Cross build for Windows ARM64 with Zig's clang (aarch64-windows-gnu): the
# target's own mingw-w64 headers and runtime, libc++, libc++abi and libunwind,
# all linked into each program and module. scripts/install-zig.sh installs Zig
# and prints LUMIVANE_ZIG_DIR, the folder of its compiler wrappers and of zig.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)

set(LUMIVANE_ZIG_DIR "$ENV{LUMIVANE_ZIG_DIR}" CACHE PATH
    "Folder of the aarch64-windows-gnu compiler wrappers (scripts/install-zig.sh)")
if(NOT EXISTS "${LUMIVANE_ZIG_DIR}/aarch64-windows-gnu-c++")
  message(FATAL_ERROR "No ARM64 toolchain: install it and pass its folder with\n"
                      "  -DLUMIVANE_ZIG_DIR=\"$(bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/"
                      "install-zig.sh | tail -n 1)\"")
endif()
# The compiler checks of CMake run in projects of their own, which see the
# folder only when it is handed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMIVANE_ZIG_DIR)

set(CMAKE_C_COMPILER ${LUMIVANE_ZIG_DIR}/aarch64-windows-gnu-cc)
set(CMAKE_CXX_COMPILER ${LUMIVANE_ZIG_DIR}/aarch64-windows-gnu-c++)
set(CMAKE_AR llvm-ar-14 CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-14 CACHE FILEPATH "")
set(CMAKE_RC_COMPILER llvm-windres-14)
set(CMAKE_RC_FLAGS_INIT "--target=aarch64-w64-mingw32")
# Nothing of the build machine is looked up: libraries and headers come from
# the toolchain or from prefixes named explicitly (the ARM64 libwebp).
set(CMAKE_FIND_ROOT_PATH ${LUMIVANE_ZIG_DIR}/no-sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
