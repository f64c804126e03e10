# Writes one release zip: its files under a folder of the zip's name, with
# SHA256SUMS (in sha256sum's format) over all of them. The zip is the same
# bytes for the same files (scripts/write-release-zip.py).
#   -DSTAGE=<folder to fill, emptied first> -DZIP=<zip to write>
#   "-DFILES=<files for the top folder>"
#   "-DOBJECTS=<objects for objects/>" -DOBJECT_ROOT=<folder their paths are kept below>
#   -DPYTHON=<python3> -DWRITE_ZIP=<scripts/write-release-zip.py>
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${FILES} DESTINATION ${STAGE})
set(listed)
foreach(object ${OBJECTS})
  cmake_path(NORMAL_PATH object)
  cmake_path(RELATIVE_PATH object BASE_DIRECTORY ${OBJECT_ROOT} OUTPUT_VARIABLE relative)
  if(relative MATCHES "^\\.\\.")
    cmake_path(GET object FILENAME relative)
  endif()
  cmake_path(GET relative PARENT_PATH folder)
  file(COPY ${object} DESTINATION ${STAGE}/objects/${folder})
  list(APPEND listed "objects/${relative}")
endforeach()
if(listed)
  list(JOIN listed "\n" lines)
  file(WRITE ${STAGE}/objects.txt "${lines}\n")
endif()

file(GLOB_RECURSE contents RELATIVE ${STAGE} ${STAGE}/*)
list(SORT contents)
set(sums "")
foreach(file ${contents})
  file(SHA256 ${STAGE}/${file} hash)
  string(APPEND sums "${hash}  ${file}\n")
endforeach()
file(WRITE ${STAGE}/SHA256SUMS "${sums}")

cmake_path(GET ZIP PARENT_PATH dist)
file(MAKE_DIRECTORY ${dist})
file(REMOVE ${ZIP})
execute_process(COMMAND ${PYTHON} ${WRITE_ZIP} ${ZIP} ${STAGE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
