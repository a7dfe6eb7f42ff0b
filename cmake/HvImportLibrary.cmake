# cmake -DNM=... -DDLLTOOL=... -DDLL=... -DDEF=... -DOUT=... -P HvImportLibrary.cmake
#
# The import library of a 32-bit Windows DLL whose __stdcall exports carry undecorated
# names (the .def file's, linked with --kill-at): a host's compiler asks for _Name@N, so the
# library maps each decorated symbol to the undecorated name the DLL exports. The sizes N
# come from the DLL's own symbol table.
execute_process(COMMAND ${NM} ${DLL} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} ${DLL} failed")
endif()
file(STRINGS ${DEF} lines)
set(decorated "LIBRARY hvcalendar.dll\nEXPORTS\n")
set(in_exports OFF)
foreach(line IN LISTS lines)
  string(STRIP "${line}" name)
  if(name STREQUAL "EXPORTS")
    set(in_exports ON)
  elseif(in_exports AND name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    # " T _CalcTwoDays@24" for a __stdcall function, " T _hv_count" for a __cdecl one.
    if(symbols MATCHES " T _${name}@([0-9]+)\n")
      string(APPEND decorated "  ${name}@${CMAKE_MATCH_1}\n")
    else()
      string(APPEND decorated "  ${name}\n")
    endif()
  endif()
endforeach()
get_filename_component(dir ${OUT} DIRECTORY)
set(decorated_def ${dir}/hvcalendar-decorated.def)
file(WRITE ${decorated_def} "${decorated}")
execute_process(COMMAND ${DLLTOOL} --kill-at -d ${decorated_def} -D hvcalendar.dll -l ${OUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} could not write ${OUT}")
endif()
