# lumivane_png: the PNG library of the command-line host and the tests.
# Natively Debian's libpng (libpng-dev), the one the reference tools read and
# write with: on a 24-megapixel picture it reads faster than stb and libspng,
# and its writer takes a compression level and a filter choice. Debian has no
# Windows build of it (nor of the zlib it needs), so the Windows build keeps
# the header-only stb readers and writers.
# LUMIVANE_PNG_EXCLUDED matches the sources (*Libpng.cpp or *Stb.cpp) of the
# library this build does not use.
add_library(lumivane_png INTERFACE)
if(WIN32)
  target_link_libraries(lumivane_png INTERFACE lumivane_stb)
  set(LUMIVANE_PNG_EXCLUDED "Libpng\\.cpp$")
else()
  find_package(PNG REQUIRED)
  target_link_libraries(lumivane_png INTERFACE PNG::PNG)
  set(LUMIVANE_PNG_EXCLUDED "Stb\\.cpp$")
endif()
