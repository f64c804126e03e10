# lumivane_webp: libwebp, libwebpmux and libwebpdemux. Natively Debian's shared
# libraries; for Windows the static build of Debian's source package installed
# into LUMIVANE_WEBP_PREFIX (scripts/build-libwebp-windows.sh makes it).
add_library(lumivane_webp INTERFACE)
if(WIN32)
  set(LUMIVANE_WEBP_PREFIX "" CACHE PATH "Install prefix of the Windows build of libwebp")
  # Configuring only looks: building libwebp needs packages and source entries
  # that a configure must not install.
  if(NOT LUMIVANE_WEBP_PREFIX)
    message(FATAL_ERROR "No libwebp for Windows: build it and pass its prefix with\n"
                        "  -DLUMIVANE_WEBP_PREFIX=\"$(bash ${PROJECT_SOURCE_DIR}/scripts/"
                        "build-libwebp-windows.sh ${LUMIVANE_PROCESSOR} | tail -n 1)\"")
  endif()
  # The prefix lies outside the mingw sysroot, so the look-ups must not be
  # re-rooted into it.
  find_path(WEBP_INCLUDE_DIR webp/decode.h PATHS ${LUMIVANE_WEBP_PREFIX}/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT WEBP_INCLUDE_DIR)
    message(FATAL_ERROR "webp/decode.h not found under LUMIVANE_WEBP_PREFIX=${LUMIVANE_WEBP_PREFIX}")
  endif()
  target_include_directories(lumivane_webp INTERFACE ${WEBP_INCLUDE_DIR})
  # Static archives resolve left to right: mux and demux call into libwebp,
  # and libwebp 1.3 and later call into libsharpyuv.
  foreach(lib webpmux webpdemux webp sharpyuv)
    find_library(WEBP_${lib}_LIBRARY NAMES lib${lib}.a PATHS ${LUMIVANE_WEBP_PREFIX}/lib
                 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(WEBP_${lib}_LIBRARY)
      target_link_libraries(lumivane_webp INTERFACE ${WEBP_${lib}_LIBRARY})
    elseif(NOT lib STREQUAL "sharpyuv")
      message(FATAL_ERROR "lib${lib}.a not found under LUMIVANE_WEBP_PREFIX=${LUMIVANE_WEBP_PREFIX}")
    endif()
  endforeach()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpmux libwebpdemux)
  target_link_libraries(lumivane_webp INTERFACE PkgConfig::WEBP)
endif()

# What the version texts and the release's THIRD-PARTY.txt say of libwebp
# besides its own version: Debian's version of the package the build takes it
# from, which version scanners match against Debian's security fixes
# (LUMIVANE_WEBP_DEBIAN_VERSION), and the fix of the lossless decoder's
# Huffman-table overflow (CVE-2023-4863) when that package's changelog names
# it (LUMIVANE_WEBP_FIXES). Both come from the package's Debian changelog:
# natively the installed libwebp-dev's, for Windows the one that
# scripts/build-libwebp-windows.sh keeps in the prefix. Both stay empty for a
# libwebp of another source.
if(WIN32)
  set(webp_changelog ${LUMIVANE_WEBP_PREFIX}/share/doc/libwebp/changelog.Debian)
else()
  pkg_get_variable(webp_prefix libwebp prefix)
  set(webp_changelog ${webp_prefix}/share/doc/libwebp-dev/changelog.Debian.gz)
endif()
set(LUMIVANE_WEBP_DEBIAN_VERSION "")
set(LUMIVANE_WEBP_FIXES "")
if(EXISTS ${webp_changelog})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${webp_changelog})
  if(webp_changelog MATCHES "\\.gz$")
    execute_process(COMMAND gzip -dc ${webp_changelog} OUTPUT_VARIABLE webp_changes
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      set(webp_changes "")
    endif()
  else()
    file(READ ${webp_changelog} webp_changes)
  endif()
  if(webp_changes MATCHES "^libwebp \\(([^)]+)\\)")
    set(LUMIVANE_WEBP_DEBIAN_VERSION ${CMAKE_MATCH_1})
  endif()
  if(webp_changes MATCHES "CVE-2023-4863")
    set(LUMIVANE_WEBP_FIXES CVE-2023-4863)
  endif()
endif()
# "Debian 1.2.4-0.2+deb12u1, with the fix for CVE-2023-4863", for the version
# texts.
set(LUMIVANE_WEBP_ORIGIN "")
if(LUMIVANE_WEBP_DEBIAN_VERSION)
  set(LUMIVANE_WEBP_ORIGIN "Debian ${LUMIVANE_WEBP_DEBIAN_VERSION}")
  if(LUMIVANE_WEBP_FIXES)
    string(APPEND LUMIVANE_WEBP_ORIGIN ", with the fix for ${LUMIVANE_WEBP_FIXES}")
  endif()
endif()
