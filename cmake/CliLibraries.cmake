# lumivane_cli_libraries: Debian's header-only CLI11 (libcli11-dev) and
# nlohmann/json (nlohmann-json3-dev) for the command-line host.
add_library(lumivane_cli_libraries INTERFACE)
if(NOT CMAKE_CROSSCOMPILING)
  find_package(CLI11 CONFIG REQUIRED)
  find_package(nlohmann_json CONFIG REQUIRED)
  target_link_libraries(lumivane_cli_libraries INTERFACE CLI11::CLI11 nlohmann_json::nlohmann_json)
  return()
endif()
# Both compile for Windows as well, but they sit directly in /usr/include, and
# that folder on the cross compiler's path would put the machine's C headers
# before mingw's. Their two folders are copied into the build instead.
set(dir ${CMAKE_BINARY_DIR}/cli-libraries)
foreach(header CLI/CLI.hpp nlohmann/json.hpp)
  get_filename_component(folder ${header} DIRECTORY)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} not found: install libcli11-dev and "
                        "nlohmann-json3-dev")
  endif()
  file(COPY /usr/include/${folder} DESTINATION ${dir})
endforeach()
target_include_directories(lumivane_cli_libraries SYSTEM INTERFACE ${dir})
