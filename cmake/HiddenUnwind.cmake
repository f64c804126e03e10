# lumivane_unwind: the ARM64 toolchain's own libunwind, built with its symbols
# hidden. Zig links its libunwind into every C++ module with dllexport on each
# _Unwind_* and unw_* function, so a module linked with it would export them
# beside its own names. Linked before the toolchain's libraries, this archive
# defines every unwinder symbol the C++ runtime asks for, and none of Zig's
# copy is taken. LUMIVANE_UNWIND_SOURCE_DIR (set by the toolchain file) is the
# libunwind folder of the toolchain.
enable_language(ASM)
set(dir ${LUMIVANE_UNWIND_SOURCE_DIR})
add_library(lumivane_unwind STATIC
  ${dir}/src/libunwind.cpp
  ${dir}/src/Unwind-seh.cpp
  ${dir}/src/Unwind-sjlj.c
  ${dir}/src/UnwindLevel1.c
  ${dir}/src/UnwindLevel1-gcc-ext.c
  ${dir}/src/UnwindRegistersRestore.S
  ${dir}/src/UnwindRegistersSave.S)
target_include_directories(lumivane_unwind PRIVATE ${dir}/include)
target_compile_definitions(lumivane_unwind PRIVATE _LIBUNWIND_IS_NATIVE_ONLY
                                                   _LIBUNWIND_HIDE_SYMBOLS NDEBUG)
# Its own code, not ours: no warnings of it concern this project.
target_compile_options(lumivane_unwind PRIVATE -w -funwind-tables
                       $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
