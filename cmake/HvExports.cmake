# The library's one export list: every function the public C headers declare with HV_API
# (hvcalendar.h, the compatibility interface, and calendar.h, the hv_* interface). From it
# the build writes the GNU linker's version script (Linux) and the module-definition file
# (Windows), so that both platforms export exactly the same names and a new declaration
# reaches both. HV_EXPORT_NAMES holds the names; HV_EXPORTS_MAP and HV_EXPORTS_DEF the files.
set(hv_export_headers ${PROJECT_SOURCE_DIR}/include/hvcalendar/hvcalendar.h
                      ${PROJECT_SOURCE_DIR}/include/hvcalendar/calendar.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${hv_export_headers})
set(HV_EXPORT_NAMES)
foreach(header IN LISTS hv_export_headers)
  # A declaration starts its line with HV_API and names its function before the "(".
  file(STRINGS ${header} lines REGEX "^HV_API [^(]*[ *][A-Za-z_][A-Za-z0-9_]*\\(")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^HV_API [^(]*[ *]([A-Za-z_][A-Za-z0-9_]*)\\(" _ "${line}")
    list(APPEND HV_EXPORT_NAMES ${CMAKE_MATCH_1})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES HV_EXPORT_NAMES)
list(SORT HV_EXPORT_NAMES)
list(LENGTH HV_EXPORT_NAMES hv_export_count)
if(hv_export_count LESS 10)
  message(FATAL_ERROR "HvExports: only ${hv_export_count} HV_API declarations found")
endif()

set(HV_EXPORTS_DIR ${CMAKE_BINARY_DIR}/exports)
set(HV_EXPORTS_MAP ${HV_EXPORTS_DIR}/hvcalendar.map)
set(HV_EXPORTS_DEF ${HV_EXPORTS_DIR}/hvcalendar.def)
set(HV_EXPORTS_LIST ${HV_EXPORTS_DIR}/exports.txt)
list(JOIN HV_EXPORT_NAMES ";\n    " hv_map_names)
file(CONFIGURE OUTPUT ${HV_EXPORTS_MAP} CONTENT
"/* Generated from the HV_API declarations of hvcalendar.h and calendar.h. */
{
  global:
    ${hv_map_names};
  local: *;
};
")
list(JOIN HV_EXPORT_NAMES "\n  " hv_def_names)
file(CONFIGURE OUTPUT ${HV_EXPORTS_DEF} CONTENT
"; Generated from the HV_API declarations of hvcalendar.h and calendar.h.
LIBRARY hvcalendar.dll
EXPORTS
  ${hv_def_names}
")
list(JOIN HV_EXPORT_NAMES "\n" hv_list_names)
file(CONFIGURE OUTPUT ${HV_EXPORTS_LIST} CONTENT "${hv_list_names}\n")
