# Debian packages, made by CPack from this build tree (scripts/package): one package per
# install component. The packages install under /usr; the library goes to /usr/lib, where
# hv_default_db_path finds the data package's /usr/share/hvcalendar/holidays.hdb beside it.
set(HV_PACKAGE_MAINTAINER "hvcalendar developers <hvcalendar@example.org>" CACHE STRING
    "The Maintainer field of the Debian packages")
set(HV_DEB_RELEASE 1)
set(HV_DEB_VERSION ${PROJECT_VERSION}-${HV_DEB_RELEASE})
get_target_property(HV_SOVERSION hvcalendar SOVERSION)

# component   package name                 section     architecture
set(hv_packages
  library          libhvcalendar${HV_SOVERSION}  libs       any
  dev              libhvcalendar-dev             libdevel   any
  hvcal            hvcal                         utils      any
  data             hvcalendar-data               misc       all)
if(TARGET hvcalendar_python)
  list(APPEND hv_packages python python3-hvcalendar python any)
endif()
if(TARGET hvcalendar_postgres)
  list(APPEND hv_packages postgres_package postgresql-15-hvcalendar database any)
endif()

# Every package's /usr/share/doc/PACKAGE: the copyright (the code's, the engine's and the
# data's licences) and the changelog, as Debian wants them.
set(hv_pkg_dir ${CMAKE_BINARY_DIR}/packaging)
foreach(part sqlite:third_party/sqlite3mc/LICENSE holidays:data/holidays/LICENSE
             world:data/world/LICENSE)
  string(REPLACE ":" ";" part ${part})
  list(GET part 0 name)
  list(GET part 1 file)
  string(TOUPPER ${name} name)
  file(READ ${PROJECT_SOURCE_DIR}/${file} HV_COPYRIGHT_${name})
  string(STRIP "${HV_COPYRIGHT_${name}}" HV_COPYRIGHT_${name})
endforeach()
configure_file(packaging/copyright.in ${hv_pkg_dir}/copyright @ONLY)
# SOURCE_DATE_EPOCH, when set, fixes the date (reproducible packages).
string(TIMESTAMP HV_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in ${hv_pkg_dir}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${hv_pkg_dir}/changelog.Debian.gz
  COMMAND gzip -9nkf ${hv_pkg_dir}/changelog.Debian
  DEPENDS ${hv_pkg_dir}/changelog.Debian VERBATIM)
add_custom_target(hv_package_docs ALL DEPENDS ${hv_pkg_dir}/changelog.Debian.gz)

set(CPACK_COMPONENTS_ALL)
while(hv_packages)
  list(POP_FRONT hv_packages component name section arch)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  string(TOUPPER ${component} c)
  set(CPACK_DEBIAN_${c}_PACKAGE_NAME ${name})
  set(CPACK_DEBIAN_${c}_PACKAGE_SECTION ${section})
  if(arch STREQUAL "all")
    set(CPACK_DEBIAN_${c}_PACKAGE_ARCHITECTURE all)
  endif()
  # Only the packages' own files: EXCLUDE_FROM_ALL keeps them out of a plain cmake --install.
  install(FILES ${hv_pkg_dir}/copyright ${hv_pkg_dir}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${name} COMPONENT ${component} EXCLUDE_FROM_ALL)
endwhile()

set(hv_lib "libhvcalendar${HV_SOVERSION} (= ${HV_DEB_VERSION})")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_RECOMMENDS "hvcalendar-data")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${hv_lib}")
set(CPACK_DEBIAN_HVCAL_PACKAGE_DEPENDS "${hv_lib}, hvcalendar-data (= ${HV_DEB_VERSION})")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${hv_lib}, hvcalendar-data (= ${HV_DEB_VERSION})")
# The module is built for one Python: python/CMakeLists.txt sets HV_PYTHON_DEPENDS.
if(HV_PYTHON_DEPENDS)
  string(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS ", ${HV_PYTHON_DEPENDS}")
endif()
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-numpy")
set(CPACK_DEBIAN_POSTGRES_PACKAGE_PACKAGE_DEPENDS
    "${hv_lib}, hvcalendar-data (= ${HV_DEB_VERSION}), postgresql-15")

# Summary, then the extended description (lines under 80 columns).
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "working days and holidays of a country (library)
libhvcalendar tells which days of a country or region are working days, days
off, holidays, transferred or shortened days; it counts working days and hours
over a period and moves dates by working days, from a holiday database. It has
two C interfaces: hv_* and a compatibility interface of fixed records.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "working days and holidays of a country (development files)
The headers of libhvcalendar's C interfaces and their C++ APIs, the
pkg-config file and the CMake package (find_package(hvcalendar)).")
set(CPACK_COMPONENT_HVCAL_DESCRIPTION "working days and holidays of a country (command-line tool)
hvcal counts working days, lists holidays, prints month and year calendars
and moves dates by working days; hvcal db builds and checks holiday
databases. With its manual page and completions for bash, zsh and fish.")
set(CPACK_COMPONENT_DATA_DESCRIPTION "working days and holidays of a country (holiday data)
The holiday database libhvcalendar reads by default: the official production
calendar of Russia and the public holidays of about 200 countries and their
regions.")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "working days and holidays of a country (Python 3)
The Python package hvcalendar over libhvcalendar: calendars by country,
holidays, and numpy-style is_busday, busday_count and busday_offset.")
set(CPACK_COMPONENT_POSTGRES_PACKAGE_DESCRIPTION "working days and holidays of a country (PostgreSQL 15)
The PostgreSQL extension hvcalendar: working days, days off, holidays and
working hours of a country inside SQL queries (CREATE EXTENSION hvcalendar).")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hvcalendar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${HV_PACKAGE_MAINTAINER}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${HV_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the other libraries' packages; libhvcalendar's own is named above.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The library's package runs ldconfig through dpkg's trigger.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
# Installed with DESTDIR under /usr: the extension's files go to the server's own absolute
# directories.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/prepare_staging.cmake)
include(CPack)
