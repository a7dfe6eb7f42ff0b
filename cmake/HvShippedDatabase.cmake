# The shipped holiday database: hvcal db build over the source directories under data/
# that exist (data/production, data/holidays, data/world), into ${HV_DATA_BUILD_DIR}/holidays.hdb, as
# part of `all`; rebuilt when any CSV file under data/ changes or appears. With no
# sources yet nothing is built and nothing installed.
set(HV_DATA_SOURCE_DIRS)
foreach(name production holidays world markets)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/data/${name})
    list(APPEND HV_DATA_SOURCE_DIRS ${PROJECT_SOURCE_DIR}/data/${name})
  endif()
endforeach()
# Only CSV files feed the build; data tools (node_modules included) stay out of the glob.
file(GLOB_RECURSE HV_DATA_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*.csv)

set(HV_SHIPPED_DB ${HV_DATA_BUILD_DIR}/holidays.hdb)
if(HV_DATA_SOURCE_DIRS)
  add_custom_command(OUTPUT ${HV_SHIPPED_DB}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HV_DATA_BUILD_DIR}
    COMMAND ${HV_DB_BUILDER} db build ${HV_DATA_SOURCE_DIRS} -o ${HV_SHIPPED_DB} --no-password
    DEPENDS ${HV_DB_BUILDER} ${HV_DATA_FILES}
    COMMENT "Building the shipped holiday database"
    VERBATIM)
  add_custom_target(shipped_database ALL DEPENDS ${HV_SHIPPED_DB})
else()
  message(STATUS "No holiday sources under data/ yet: holidays.hdb is not built")
endif()
install(FILES ${HV_SHIPPED_DB} DESTINATION ${CMAKE_INSTALL_DATADIR}/hvcalendar OPTIONAL
        COMPONENT data)
