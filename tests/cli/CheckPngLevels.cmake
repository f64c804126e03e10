# `lumivane open --png-level`: the stored and the smallest PNGs of one open
# hold the same pixels (saved losslessly they give the same WebP bytes), the
# stored ones are the larger, and a level outside 0..9 is a usage error.
#   -DLUMIVANE=<program> -DINPUT=<file.webp> -DOUT=<folder>
cmake_minimum_required(VERSION 3.22)

include(${CMAKE_CURRENT_LIST_DIR}/RunLumivane.cmake)

file(REMOVE_RECURSE ${OUT})
foreach(level 0 9)
  run(0 open ${INPUT} ${OUT}/level-${level} --png-level ${level})
  file(SIZE ${OUT}/level-${level}/layer-002.png size_${level})
  run(0 save ${OUT}/level-${level}.webp ${OUT}/level-${level}/layer-002.png --quality 100)
  file(SHA256 ${OUT}/level-${level}.webp saved_${level})
endforeach()
if(NOT size_0 GREATER size_9)
  message(FATAL_ERROR "level 0 gave ${size_0} bytes, level 9 ${size_9}")
endif()
if(NOT saved_0 STREQUAL saved_9)
  message(FATAL_ERROR "the pictures of levels 0 and 9 differ")
endif()
run(2 open ${INPUT} ${OUT}/level-10 --png-level 10)
