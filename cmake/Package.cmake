# lumivane_package: the release zip of this Windows build in LUMIVANE_DIST_DIR
# (scripts/package.sh builds it for both processors).
#   x86-64:  Lumivane-<version>-windows-x64.zip with Lumivane.8bi (a Release
#            module: linked without symbols), INSTALL.txt, LICENSE, THIRD-PARTY
#            and SHA256SUMS
#   ARM64:   Lumivane-<version>-windows-arm64-objects.zip with the module's
#            objects, objects.txt, the link recipe LINK.txt, LICENSE,
#            THIRD-PARTY and SHA256SUMS
set(LUMIVANE_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Where the release zips go")
set(notices ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD-PARTY)
set(packaging ${CMAKE_BINARY_DIR}/packaging)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(write_zip -DPYTHON=${Python3_EXECUTABLE}
              -DWRITE_ZIP=${PROJECT_SOURCE_DIR}/scripts/write-release-zip.py)

if(LUMIVANE_COMPILE_ONLY)
  set(name Lumivane-${PROJECT_VERSION}-windows-arm64-objects)
  # The Windows libraries the x86-64 module links: the options dialog's
  # comctl32 and the toolchain's defaults.
  set(LUMIVANE_WINDOWS_LIBRARIES "-lcomctl32 ${CMAKE_CXX_STANDARD_LIBRARIES}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/LINK-arm64.txt ${packaging}/LINK.txt @ONLY)
  set(files ${packaging}/LINK.txt ${notices})
  set(objects_file ${CMAKE_BINARY_DIR}/lumivane_arm64_objects.txt)
  add_custom_target(lumivane_package
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${packaging}/${name} -DZIP=${LUMIVANE_DIST_DIR}/${name}.zip
            "-DFILES=${files}" "-DOBJECTS=$<JOIN:${compiled};${added},$<SEMICOLON>>"
            -DOBJECT_ROOT=${CMAKE_BINARY_DIR}/CMakeFiles/lumivane_arm64.dir ${write_zip}
            -P ${PROJECT_SOURCE_DIR}/cmake/PackageZip.cmake
    DEPENDS lumivane_arm64 lumivane_resources ${objects_file}
    COMMENT "Writing ${name}.zip"
    VERBATIM)
else()
  set(name Lumivane-${PROJECT_VERSION}-windows-x64)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/INSTALL.txt ${packaging}/INSTALL.txt @ONLY)
  set(files $<TARGET_FILE:lumivane_plugin> ${packaging}/INSTALL.txt ${notices})
  add_custom_target(lumivane_package
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${packaging}/${name} -DZIP=${LUMIVANE_DIST_DIR}/${name}.zip
            "-DFILES=${files}" ${write_zip}
            -P ${PROJECT_SOURCE_DIR}/cmake/PackageZip.cmake
    DEPENDS lumivane_plugin
    COMMENT "Writing ${name}.zip"
    VERBATIM)
endif()
