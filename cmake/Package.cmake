# lumivane_package: the release zip of this Windows build in LUMIVANE_DIST_DIR
# (scripts/package.sh builds it for both processors):
#   Lumivane-<version>-windows-x64.zip or -windows-arm64.zip, with
#   Lumivane.8bi (a Release module: linked without symbols; signed by
#   scripts/sign.sh when LUMIVANE_SIGN_PKCS12 names a certificate at build
#   time), INSTALL.txt, LICENSE.txt, THIRD-PARTY.txt, CHANGES.txt,
#   USER-GUIDE.html and SHA256SUMS
set(LUMIVANE_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Where the release zips go")
set(packaging ${CMAKE_BINARY_DIR}/packaging)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(write_zip -DPYTHON=${Python3_EXECUTABLE}
              -DWRITE_ZIP=${PROJECT_SOURCE_DIR}/scripts/write-release-zip.py)

# What INSTALL.txt says of this zip's processor, of the other zip, and of the
# runtime linked in.
if(LUMIVANE_PROCESSOR STREQUAL "arm64")
  set(LUMIVANE_PACKAGE_PROCESSOR ARM64)
  set(LUMIVANE_PACKAGE_FOR "the native ARM64 Photoshop of Windows on Arm")
  set(LUMIVANE_PACKAGE_OTHER
      "Photoshop on an Intel or AMD processor, and the x64 Photoshop that\n  Windows on Arm runs \
in emulation, need Lumivane-${PROJECT_VERSION}-windows-x64.zip\n  instead.")
  set(LUMIVANE_PACKAGE_RUNTIME
      "the mingw-w64\nruntime, LLVM's libc++, libc++abi and libunwind, and Zig's compiler\nruntime")
else()
  set(LUMIVANE_PACKAGE_PROCESSOR x64)
  set(LUMIVANE_PACKAGE_FOR
      "Photoshop on an Intel or AMD processor, and for the x64\n  Photoshop that Windows on Arm runs \
in emulation")
  set(LUMIVANE_PACKAGE_OTHER
      "The native ARM64 Photoshop of Windows on Arm needs\n  Lumivane-${PROJECT_VERSION}-windows-arm64.zip \
instead.")
  set(LUMIVANE_PACKAGE_RUNTIME "the mingw-w64\nruntime and the GCC runtime libraries")
endif()
set(name Lumivane-${PROJECT_VERSION}-windows-${LUMIVANE_PROCESSOR})
set(LUMIVANE_PACKAGE_ZIP ${name}.zip)
configure_file(${PROJECT_SOURCE_DIR}/packaging/INSTALL.txt ${packaging}/INSTALL.txt @ONLY)
# The texts a user opens get .txt names, which Windows knows; the repository
# keeps its own names.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${packaging}/LICENSE.txt COPYONLY)
# THIRD-PARTY names the libwebp of the module by Debian's version and the
# fixes its changelog names (cmake/WebP.cmake), as version scanners look
# for them.
if(NOT LUMIVANE_WEBP_DEBIAN_VERSION)
  message(FATAL_ERROR "The release's libwebp has no Debian changelog under "
                      "LUMIVANE_WEBP_PREFIX=${LUMIVANE_WEBP_PREFIX}: build it with "
                      "scripts/build-libwebp-windows.sh ${LUMIVANE_PROCESSOR}")
endif()
string(REGEX REPLACE "^([0-9]+:)?([^-]+)-.*$" "\\2" LUMIVANE_WEBP_UPSTREAM_VERSION
       ${LUMIVANE_WEBP_DEBIAN_VERSION})
set(LUMIVANE_WEBP_FIXES_NOTE "")
if(LUMIVANE_WEBP_FIXES)
  set(LUMIVANE_WEBP_FIXES_NOTE ", among them the fix for ${LUMIVANE_WEBP_FIXES}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/THIRD-PARTY ${packaging}/THIRD-PARTY.txt @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/CHANGES.md ${packaging}/CHANGES.txt COPYONLY)

# The user's guide as one page, its pictures inside it, rendered from the
# Markdown by Debian's python3-markdown, which only Debian's own python3 may
# import.
function(lumivane_imports_markdown result candidate)
  execute_process(COMMAND ${candidate} -c "import markdown" RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
find_program(LUMIVANE_MARKDOWN_PYTHON NAMES python3 VALIDATOR lumivane_imports_markdown
             DOC "A python3 that imports markdown (Debian's python3-markdown)")
if(NOT LUMIVANE_MARKDOWN_PYTHON)
  message(FATAL_ERROR "No python3 on the path imports markdown: install python3-markdown "
                      "(scripts/setup.sh package)")
endif()
file(GLOB guide_pictures ${PROJECT_SOURCE_DIR}/docs/*.png)
add_custom_command(OUTPUT ${packaging}/USER-GUIDE.html
  COMMAND ${LUMIVANE_MARKDOWN_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/render-guide.py
          ${PROJECT_SOURCE_DIR}/docs/user-guide.md ${packaging}/USER-GUIDE.html
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/user-guide.md ${guide_pictures}
          ${PROJECT_SOURCE_DIR}/scripts/render-guide.py
  COMMENT "Rendering USER-GUIDE.html"
  VERBATIM)
add_custom_target(lumivane_guide DEPENDS ${packaging}/USER-GUIDE.html)

# The module that the zip and the installer carry: the build's, signed when a
# certificate is given. Its target always runs, so that the signing follows
# the environment of each build.
set(release_module ${packaging}/module/Lumivane.8bi)
add_custom_target(lumivane_release_module
  COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging}/module
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:lumivane_plugin> ${release_module}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/sign.sh ${release_module}
  DEPENDS lumivane_plugin
  VERBATIM)

set(texts LICENSE.txt THIRD-PARTY.txt CHANGES.txt USER-GUIDE.html)
list(TRANSFORM texts PREPEND ${packaging}/)
set(files ${release_module} ${packaging}/INSTALL.txt ${texts})
add_custom_target(lumivane_package
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${packaging}/${name} -DZIP=${LUMIVANE_DIST_DIR}/${name}.zip
          "-DFILES=${files}" ${write_zip} -P ${PROJECT_SOURCE_DIR}/cmake/PackageZip.cmake
  DEPENDS lumivane_release_module lumivane_guide
  COMMENT "Writing ${name}.zip"
  VERBATIM)

# lumivane_installer, in the x64 build given the ARM64 build's module: the
# installer Lumivane-<version>-windows-setup.exe in LUMIVANE_DIST_DIR, which
# holds both modules and the texts (packaging/Lumivane.nsi); it and its
# uninstaller are signed as the modules are.
set(LUMIVANE_ARM64_MODULE "" CACHE FILEPATH
    "The ARM64 build's release module (packaging/module/Lumivane.8bi), which the installer holds beside this build's")
if(LUMIVANE_PROCESSOR STREQUAL "x64" AND LUMIVANE_ARM64_MODULE)
  find_program(LUMIVANE_MAKENSIS makensis REQUIRED)
  set(installer Lumivane-${PROJECT_VERSION}-windows-setup.exe)
  # The icon of the installer, its uninstaller and its Apps & features entry,
  # drawn by a script of ours.
  add_custom_command(OUTPUT ${packaging}/Lumivane.ico
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/make-icon.py
            ${packaging}/Lumivane.ico
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/make-icon.py
    VERBATIM)
  add_custom_target(lumivane_installer
    COMMAND ${LUMIVANE_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} "-DRIGHTS=${LUMIVANE_RIGHTS}"
            -DX64_MODULE=${release_module} -DARM64_MODULE=${LUMIVANE_ARM64_MODULE}
            -DTEXTS=${packaging} -DOUTFILE=${LUMIVANE_DIST_DIR}/${installer}
            -DSIGN=${PROJECT_SOURCE_DIR}/scripts/sign.sh ${PROJECT_SOURCE_DIR}/packaging/Lumivane.nsi
    DEPENDS lumivane_release_module lumivane_guide ${packaging}/Lumivane.ico
    COMMENT "Writing ${installer}"
    VERBATIM)
endif()
