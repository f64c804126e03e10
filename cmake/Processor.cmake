# The processors of the Windows builds, from the table scripts/processors.tsv
# that the scripts read too:
#   LUMIVANE_PROCESSORS         every processor's name (x64 arm64)
#   lumivane_processor_field(NAME COLUMN OUT)
#                               OUT = the COLUMN (named in the table's heading
#                               line) of processor NAME; paths are absolute and
#                               "-" is empty
# and in a Windows build, for the processor that it builds for:
#   LUMIVANE_PROCESSOR          its name
#   LUMIVANE_WINE_RUN           the command that runs its programs under Wine
set(LUMIVANE_PROCESSOR_TABLE ${PROJECT_SOURCE_DIR}/scripts/processors.tsv)
file(STRINGS ${LUMIVANE_PROCESSOR_TABLE} heading REGEX "^# name\t")
string(REGEX REPLACE "^# " "" heading "${heading}")
string(REPLACE "\t" ";" LUMIVANE_PROCESSOR_COLUMNS "${heading}")
file(STRINGS ${LUMIVANE_PROCESSOR_TABLE} rows REGEX "^[^#]")
set(LUMIVANE_PROCESSORS)
foreach(row ${rows})
  string(REPLACE "\t" ";" fields "${row}")
  list(GET fields 0 name)
  list(APPEND LUMIVANE_PROCESSORS ${name})
  set(LUMIVANE_PROCESSOR_ROW_${name} ${fields})
endforeach()

function(lumivane_processor_field name column out)
  list(FIND LUMIVANE_PROCESSOR_COLUMNS ${column} index)
  if(index LESS 0 OR NOT DEFINED LUMIVANE_PROCESSOR_ROW_${name})
    message(FATAL_ERROR "${LUMIVANE_PROCESSOR_TABLE} has no ${column} of '${name}'")
  endif()
  list(GET LUMIVANE_PROCESSOR_ROW_${name} ${index} value)
  if(value STREQUAL "-")
    set(value "")
  elseif(column MATCHES "^(toolchain|runner|toolchain_dir|root)$")
    set(value ${PROJECT_SOURCE_DIR}/${value})
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

if(WIN32)
  # Toolchain files spell the processor as they like; the table lists the
  # spellings that CMake and the toolchains use for each.
  set(LUMIVANE_PROCESSOR)
  foreach(name ${LUMIVANE_PROCESSORS})
    lumivane_processor_field(${name} cmake_processor spellings)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(${spellings})$")
      set(LUMIVANE_PROCESSOR ${name})
    endif()
  endforeach()
  if(NOT LUMIVANE_PROCESSOR)
    message(FATAL_ERROR "No Windows build for the processor '${CMAKE_SYSTEM_PROCESSOR}' "
                        "(processors: ${LUMIVANE_PROCESSORS})")
  endif()
  lumivane_processor_field(${LUMIVANE_PROCESSOR} runner runner)
  set(LUMIVANE_WINE_RUN bash ${runner})
endif()
