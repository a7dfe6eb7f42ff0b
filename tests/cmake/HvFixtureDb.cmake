# hv_build_fixture_db(NAME SOURCE_DIR [SOURCE_DIR...])
# Builds ${CMAKE_BINARY_DIR}/fixtures/NAME/holidays.hdb from the given source directories
# with hvcal db build, at build time, again whenever a source file changes. The target
# fixture_db_NAME stands for it: add_dependencies(your_test fixture_db_NAME).
function(hv_build_fixture_db name)
  set(dirs ${ARGN})
  if(NOT dirs)
    message(FATAL_ERROR "hv_build_fixture_db(${name}): give at least one source directory")
  endif()
  set(out_dir ${CMAKE_BINARY_DIR}/fixtures/${name})
  set(out ${out_dir}/holidays.hdb)
  set(inputs)
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*)
    list(APPEND inputs ${files})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${HV_DB_BUILDER} db build ${dirs} -o ${out} --no-password
    DEPENDS ${HV_DB_BUILDER} ${inputs}
    COMMENT "Building fixture database ${name}"
    VERBATIM)
  add_custom_target(fixture_db_${name} ALL DEPENDS ${out})
endfunction()
