# Writes one release zip: its files under a folder of the zip's name, with
# SHA256SUMS (in sha256sum's format) over all of them.
#   -DSTAGE=<folder to fill, emptied first> -DZIP=<zip to write>
#   "-DFILES=<files for the top folder>"
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${FILES} DESTINATION ${STAGE})
file(GLOB_RECURSE contents RELATIVE ${STAGE} ${STAGE}/*)
list(SORT contents)
set(sums "")
foreach(file ${contents})
  file(SHA256 ${STAGE}/${file} hash)
  string(APPEND sums "${hash}  ${file}\n")
endforeach()
file(WRITE ${STAGE}/SHA256SUMS "${sums}")

cmake_path(GET STAGE FILENAME top)
cmake_path(GET STAGE PARENT_PATH parent)
cmake_path(GET ZIP PARENT_PATH dist)
file(MAKE_DIRECTORY ${dist})
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${top}
                WORKING_DIRECTORY ${parent} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
