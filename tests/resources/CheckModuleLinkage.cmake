# Checks with objdump that the module exports exactly PluginMain and the three
# dialog procedures, and imports from Windows' own DLLs only, so that it loads
# on a machine with nothing else installed.
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DMODULE=Lumivane.8bi -P CheckModuleLinkage.cmake
# (llvm-objdump for the ARM64 module).

cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${MODULE} failed")
endif()

set(expected_exports AboutBoxProc GenericProc PluginMain WindowProc)
# Windows' own DLLs (compared in lower case).
set(allowed_dlls kernel32.dll user32.dll gdi32.dll comctl32.dll msvcrt.dll advapi32.dll
                 shell32.dll ole32.dll)

if(dump MATCHES "\\[Ordinal/Name Pointer\\] Table")
  # GNU objdump (x86-64): entries read "[   0] Name"; brackets would group
  # CMake list items, so they go before the names become a list.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([^\n]*\\[ *[0-9]+\\][^\n]*\n)*)"
         export_table "${dump}")
  string(REGEX REPLACE "[^\n]*\\[ *[0-9]+\\] ([^\n]*)\n" "\\1;" exports "${CMAKE_MATCH_1}")
else()
  # llvm-objdump (ARM64): entries read "   1   0x2260  Name" below the
  # "Ordinal RVA Name" heading of the export table.
  string(REGEX MATCH "Export Table:\n.*Ordinal +RVA +Name\n(( +[0-9]+ +0x[0-9a-f]+ +[^\n]*\n)*)"
         export_table "${dump}")
  string(REGEX REPLACE " +[0-9]+ +0x[0-9a-f]+ +([^\n]*)\n" "\\1;" exports "${CMAKE_MATCH_1}")
endif()
list(REMOVE_ITEM exports "")

string(REGEX MATCHALL "DLL Name: [^\n]+" dll_lines "${dump}")
set(dlls)
foreach(line ${dll_lines})
  string(REGEX REPLACE "DLL Name: " "" name "${line}")
  string(TOLOWER "${name}" name)
  list(APPEND dlls ${name})
endforeach()

message(STATUS "exports: ${exports}")
message(STATUS "imports from: ${dlls}")
set(problems)
set(sorted_exports ${exports})
list(SORT sorted_exports)
if(NOT sorted_exports STREQUAL expected_exports)
  string(JOIN " " got ${exports})
  string(JOIN " " want ${expected_exports})
  list(APPEND problems "exports ${got}, not ${want}")
endif()
if(NOT dlls)
  list(APPEND problems "no imports found")
endif()
foreach(dll ${dlls})
  if(NOT dll IN_LIST allowed_dlls)
    list(APPEND problems "imports from ${dll}, which is not one of Windows' own DLLs")
  endif()
endforeach()
if(problems)
  string(REPLACE ";" "\n  " problems "${problems}")
  message(FATAL_ERROR "${MODULE}:\n  ${problems}")
endif()
