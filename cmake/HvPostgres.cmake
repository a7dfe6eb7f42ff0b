# PostgreSQL: the extension needs the server's headers (postgresql-server-dev-15), the push
# command libpq (libpq-dev). Without both, neither is built. An AddressSanitizer library
# cannot load into the server, so a sanitizer build leaves the extension out.
set(HV_POSTGRES OFF)
find_program(HV_PG_CONFIG pg_config PATHS /usr/lib/postgresql/15/bin NO_DEFAULT_PATH)
if(NOT HV_PG_CONFIG)
  find_program(HV_PG_CONFIG pg_config)
endif()
pkg_check_modules(LIBPQ IMPORTED_TARGET libpq)
if(HV_PG_CONFIG AND LIBPQ_FOUND)
  execute_process(COMMAND ${HV_PG_CONFIG} --includedir-server
                  OUTPUT_VARIABLE HV_PG_INCLUDE_SERVER OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(EXISTS ${HV_PG_INCLUDE_SERVER}/postgres.h)
    set(HV_POSTGRES ON)
    foreach(what bindir pkglibdir sharedir)
      execute_process(COMMAND ${HV_PG_CONFIG} --${what}
                      OUTPUT_VARIABLE HV_PG_${what} OUTPUT_STRIP_TRAILING_WHITESPACE)
    endforeach()
  endif()
endif()
if(HV_POSTGRES)
  message(STATUS "PostgreSQL: the extension and hvcal db push are built (${HV_PG_CONFIG})")
else()
  message(STATUS "PostgreSQL: no postgresql-server-dev-15 and libpq-dev; left out")
endif()
