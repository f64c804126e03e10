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
