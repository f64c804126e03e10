# lumivane_package: the release zip of this Windows build in LUMIVANE_DIST_DIR
# (scripts/package.sh builds it for both processors):
#   Lumivane-<version>-windows-x64.zip or -windows-arm64.zip, with
#   Lumivane.8bi (a Release module: linked without symbols), INSTALL.txt,
#   LICENSE, THIRD-PARTY and SHA256SUMS
set(LUMIVANE_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Where the release zips go")
set(packaging ${CMAKE_BINARY_DIR}/packaging)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(write_zip -DPYTHON=${Python3_EXECUTABLE}
              -DWRITE_ZIP=${PROJECT_SOURCE_DIR}/scripts/write-release-zip.py)

# What INSTALL.txt says of the processor and of the runtime linked in.
if(LUMIVANE_PROCESSOR STREQUAL "arm64")
  set(LUMIVANE_PACKAGE_PROCESSOR "ARM64: for the native Photoshop on Windows on Arm")
  set(LUMIVANE_PACKAGE_RUNTIME
      "the mingw-w64\nruntime, LLVM's libc++, libc++abi and libunwind, and Zig's compiler\nruntime")
else()
  set(LUMIVANE_PACKAGE_PROCESSOR "x86-64")
  set(LUMIVANE_PACKAGE_RUNTIME "the mingw-w64\nruntime and the GCC runtime libraries")
endif()
set(name Lumivane-${PROJECT_VERSION}-windows-${LUMIVANE_PROCESSOR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/INSTALL.txt ${packaging}/INSTALL.txt @ONLY)
set(files $<TARGET_FILE:lumivane_plugin> ${packaging}/INSTALL.txt ${PROJECT_SOURCE_DIR}/LICENSE
          ${PROJECT_SOURCE_DIR}/THIRD-PARTY)
add_custom_target(lumivane_package
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${packaging}/${name} -DZIP=${LUMIVANE_DIST_DIR}/${name}.zip
          "-DFILES=${files}" ${write_zip} -P ${PROJECT_SOURCE_DIR}/cmake/PackageZip.cmake
  DEPENDS lumivane_plugin
  COMMENT "Writing ${name}.zip"
  VERBATIM)
