# lumivane_stb: the header-only stb image readers and writers of Debian's
# libstb-dev, for the simulated host's PNG input and output. The headers are
# plain C and compile for Windows as well, so the cross build takes them from
# the machine's folder too (only that folder, not the rest of /usr/include).
find_path(STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include/stb NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT STB_INCLUDE_DIR)
  message(FATAL_ERROR "stb_image_write.h not found: install libstb-dev")
endif()
add_library(lumivane_stb INTERFACE)
target_include_directories(lumivane_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
