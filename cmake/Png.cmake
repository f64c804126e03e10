# lumivane_png: libpng and zlib, the PNG library of the command-line host and
# the tests, the one the reference tools read and write with: on a
# 24-megapixel picture it reads faster than stb and libspng, and its writer
# takes a compression level and a filter choice. Natively Debian's libpng-dev;
# for Windows the static builds of Debian's source packages (libpng1.6 and
# zlib) installed into LUMIVANE_PNG_PREFIX (scripts/build-libpng-windows.sh
# makes it).
add_library(lumivane_png INTERFACE)
if(WIN32)
  set(LUMIVANE_PNG_PREFIX "" CACHE PATH "Install prefix of the Windows build of libpng and zlib")
  # Configuring only looks, as for libwebp.
  if(NOT LUMIVANE_PNG_PREFIX)
    message(FATAL_ERROR "No libpng for Windows: build it and pass its prefix with\n"
                        "  -DLUMIVANE_PNG_PREFIX=\"$(bash ${PROJECT_SOURCE_DIR}/scripts/"
                        "build-libpng-windows.sh ${LUMIVANE_PROCESSOR} | tail -n 1)\"")
  endif()
  # The prefix lies outside the mingw sysroot, so the look-ups must not be
  # re-rooted into it.
  find_path(PNG_INCLUDE_DIR png.h PATHS ${LUMIVANE_PNG_PREFIX}/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  if(NOT PNG_INCLUDE_DIR)
    message(FATAL_ERROR "png.h not found under LUMIVANE_PNG_PREFIX=${LUMIVANE_PNG_PREFIX}")
  endif()
  target_include_directories(lumivane_png INTERFACE ${PNG_INCLUDE_DIR})
  # libpng calls into zlib, so zlib comes after it.
  foreach(lib png16 z)
    find_library(PNG_${lib}_LIBRARY NAMES lib${lib}.a PATHS ${LUMIVANE_PNG_PREFIX}/lib
                 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT PNG_${lib}_LIBRARY)
      message(FATAL_ERROR "lib${lib}.a not found under LUMIVANE_PNG_PREFIX=${LUMIVANE_PNG_PREFIX}")
    endif()
    target_link_libraries(lumivane_png INTERFACE ${PNG_${lib}_LIBRARY})
  endforeach()
else()
  find_package(PNG REQUIRED)
  target_link_libraries(lumivane_png INTERFACE PNG::PNG)
endif()
