# The tests of a Windows build: the compatibility suite (hv_abi_tests) and the hv_* suite
# (hv_calendar_tests) through hvcalendar.dll, each run as one program under wine (one wine
# start per suite, not one per test), and the program of the all-keys comparison. The
# suites that reach the library's insides or the Linux-only db tools stay Linux's.

# GoogleTest from Debian's sources (googletest), compiled by the cross compiler.
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message(FATAL_ERROR "The Windows tests need Debian's googletest sources (/usr/src/googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/HvFixtureDb.cmake)
hv_build_fixture_db(good ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/db/good
                         ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/db/good-world)
hv_build_fixture_db(calendar ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/calendar)
hv_build_fixture_db(short_days ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/db/short-days)

add_library(hv_test_support STATIC support/fixture_db.cpp support/record_text.cpp
            support/reference_model.cpp support/hv_reference.cpp)
target_include_directories(hv_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support
                                                  ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(hv_test_support PUBLIC hv_sqlite hvcalendar)

# The suites' sources are the Linux build's; Windows adds its own paths' tests.
include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/HvSuiteSources.cmake)
add_executable(hv_abi_tests ${hv_abi_test_sources} abi/windows_paths_test.cpp)
target_link_libraries(hv_abi_tests PRIVATE hvcalendar hv_test_support gtest_main)
target_compile_definitions(hv_abi_tests PRIVATE HV_FIXTURE_DBS="${CMAKE_BINARY_DIR}/fixtures"
  HV_CALENDAR_FIXTURE_DB="${CMAKE_BINARY_DIR}/fixtures/calendar/holidays.hdb"
  HV_OLD_FILES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/store")
add_dependencies(hv_abi_tests fixture_db_good fixture_db_calendar)

if(TARGET shipped_database)
  list(APPEND hv_calendar_test_sources ${hv_calendar_shipped_test_sources})
endif()
add_executable(hv_calendar_tests ${hv_calendar_test_sources})
target_link_libraries(hv_calendar_tests PRIVATE hvcalendar hv_test_support gtest_main)
target_compile_definitions(hv_calendar_tests PRIVATE
  HV_FIXTURE_DBS="${CMAKE_BINARY_DIR}/fixtures"
  HV_SHIPPED_DB="${HV_DATA_BUILD_DIR}/holidays.hdb"
  $<$<TARGET_EXISTS:shipped_database>:HV_HAVE_SHIPPED_DB>)
add_dependencies(hv_calendar_tests fixture_db_short_days)
if(TARGET shipped_database)
  add_dependencies(hv_calendar_tests shipped_database)
endif()

add_executable(hv_all_keys_working_days compare/all_keys_working_days.cpp)
target_link_libraries(hv_all_keys_working_days PRIVATE hvcalendar)

# CMAKE_CROSSCOMPILING_EMULATOR (wine) runs each; wine's own chatter stays out of the log.
foreach(suite hv_abi_tests hv_calendar_tests)
  add_test(NAME ${suite} COMMAND ${suite})
  set_tests_properties(${suite} PROPERTIES ENVIRONMENT "WINEDEBUG=-all")
endforeach()
