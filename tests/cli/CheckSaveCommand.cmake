# `lumivane save` end to end: pictures from `lumivane open` saved again as an
# animation and as a still with kept metadata (checked with webpmux), and a
# refused save that leaves no file, or the file that was there, untouched.
#   -DLUMIVANE=<program> -DINPUT=<animated file.webp> -DOUT=<folder>
cmake_minimum_required(VERSION 3.22)

include(${CMAKE_CURRENT_LIST_DIR}/RunLumivane.cmake)

function(webpmux_info file)
  execute_process(COMMAND webpmux -info ${file} RESULT_VARIABLE status OUTPUT_VARIABLE info)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "webpmux -info ${file} failed")
  endif()
  set(info "${info}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${OUT})
run(0 open ${INPUT} ${OUT}/opened)
file(GLOB frames ${OUT}/opened/layer-*.png)
list(LENGTH frames count)
if(count LESS 2)
  message(FATAL_ERROR "the open gave ${count} layers")
endif()

# Several pictures with durations: an animation that plays once.
set(durations "")
foreach(i RANGE 1 ${count})
  list(APPEND durations "${i}0")
endforeach()
string(REPLACE ";" "," durations "${durations}")
run(0 save ${OUT}/animation.webp ${frames} --durations ${durations} --no-loop --quality 60)
webpmux_info(${OUT}/animation.webp)
if(NOT info MATCHES "Number of frames: ${count}" OR NOT info MATCHES "Loop Count : 1")
  message(FATAL_ERROR "animation:\n${info}")
endif()

# A 16-bit still whose EXIF and XMP are kept and whose profile is not.
file(WRITE ${OUT}/exif.bin "Exif-bytes")
file(WRITE ${OUT}/xmp.xml "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>")
file(WRITE ${OUT}/profile.icc "not-kept-profile")
run(0 save ${OUT}/still.webp ${OUT}/opened/composite.png --depth 16 --compression slowest
    --exif ${OUT}/exif.bin --xmp ${OUT}/xmp.xml --icc ${OUT}/profile.icc --keep-exif --keep-xmp)
webpmux_info(${OUT}/still.webp)
if(NOT info MATCHES "EXIF metadata" OR NOT info MATCHES "XMP metadata"
   OR info MATCHES "ICC profile" OR info MATCHES "animation")
  message(FATAL_ERROR "still:\n${info}")
endif()

# Refused: the message names the code and the reason; nothing is left behind.
set(refusal "lumivane: save failed at options prepare: result -30904 \\(errReportString\\): Image > Mode is not RGB Color")
run(1 save ${OUT}/gray.webp ${OUT}/opened/composite.png --mode gray)
if(NOT errors MATCHES "${refusal}" OR EXISTS ${OUT}/gray.webp)
  message(FATAL_ERROR "refused save: ${errors}")
endif()
file(WRITE ${OUT}/existing.webp "the old file")
run(1 save ${OUT}/existing.webp ${OUT}/opened/composite.png --mode cmyk)
file(READ ${OUT}/existing.webp kept)
file(GLOB leftovers ${OUT}/*.tmp)
if(NOT errors MATCHES "${refusal}" OR NOT kept STREQUAL "the old file" OR leftovers)
  message(FATAL_ERROR "refused save over a file: ${errors} / '${kept}' / ${leftovers}")
endif()

run(2 save ${OUT}/x.webp ${OUT}/opened/composite.png --quality 101)
