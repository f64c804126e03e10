# The fuzz build (LUMIVANE_FUZZ): every target is compiled with libFuzzer's
# coverage and the address and undefined-behaviour sanitizers, so the module
# that the fuzz targets load is searched as deeply as their own code. The
# targets in fuzz/ link libFuzzer itself.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "LUMIVANE_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
