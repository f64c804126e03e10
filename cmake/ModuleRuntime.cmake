# lumivane_module_runtime: two parts of the ARM64 toolchain's C++ runtime,
# built here from the toolchain's own sources in configurations that its build
# systems offer, and linked into the module before the toolchain's libraries,
# so that the toolchain's copies of them are never taken:
# - libunwind with its symbols hidden. Zig builds it with dllexport on every
#   _Unwind_* and unw_* function, which a module would export beside its own
#   names.
# - libc++abi's exception state in one static record. Zig's build keeps it
#   per thread in a fibre-local slot whose destructor lies in the module;
#   Windows calls that destructor when any thread ends, also after the host
#   has unloaded the module, and the process crashes (thread_local storage
#   instead fails under Wine for a module loaded late). One record is enough:
#   the host calls the module on one thread at a time, the options dialog's
#   preview worker (plugin/PreviewJobs.h), the module's only other thread,
#   throws nothing, and no exception outlives the call it was thrown in (the
#   entry point and every dialog procedure catch them all).
# Zig names the folder of its sources, libunwind and libcxxabi among them.
execute_process(COMMAND ${LUMIVANE_ZIG_DIR}/zig env OUTPUT_VARIABLE zig_env
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${LUMIVANE_ZIG_DIR}/zig env failed")
endif()
string(JSON runtime_sources GET "${zig_env}" lib_dir)
enable_language(ASM)
set(unwind ${runtime_sources}/libunwind)
set(cxxabi ${runtime_sources}/libcxxabi)
add_library(lumivane_module_runtime STATIC
  ${unwind}/src/libunwind.cpp
  ${unwind}/src/Unwind-seh.cpp
  ${unwind}/src/Unwind-sjlj.c
  ${unwind}/src/UnwindLevel1.c
  ${unwind}/src/UnwindLevel1-gcc-ext.c
  ${unwind}/src/UnwindRegistersRestore.S
  ${unwind}/src/UnwindRegistersSave.S
  ${cxxabi}/src/cxa_exception_storage.cpp)
target_include_directories(lumivane_module_runtime PRIVATE ${unwind}/include ${cxxabi}/include)
target_compile_definitions(lumivane_module_runtime PRIVATE
  NDEBUG _LIBUNWIND_IS_NATIVE_ONLY _LIBUNWIND_HIDE_SYMBOLS
  _LIBCXXABI_HAS_NO_THREADS _LIBCXXABI_DISABLE_VISIBILITY_ANNOTATIONS
  _LIBCPP_ENABLE_CXX17_REMOVED_UNEXPECTED_FUNCTIONS)
# Their code, not ours: no warnings of it concern this project.
target_compile_options(lumivane_module_runtime PRIVATE -w -funwind-tables
                       $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
