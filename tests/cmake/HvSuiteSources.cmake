# The sources of the two suites that reach the library only through its public interfaces:
# the compatibility suite (hv_abi_tests) and the hv_* suite (hv_calendar_tests). The Linux
# build (tests/CMakeLists.txt) and the Windows one (HvWindowsTests.cmake) both take them from
# here, so that a test added for one runs on the other too.
set(hv_abi_test_sources
  abi/layout_test.cpp
  abi/memory_test.cpp
  abi/calc_360_test.cpp
  abi/period_differential_test.cpp
  abi/calendar_mode_test.cpp
  abi/day_list_test.cpp
  abi/store_test.cpp
  abi/cpp_api_test.cpp
  abi/next_work_day_test.cpp
  abi/fcalc_test.cpp
  abi/calc_date_test.cpp
  abi/search_differential_test.cpp
  abi/open_rows_test.cpp
  abi/thread_stress_test.cpp
  abi/hv_first_day_test.cpp
  abi/old_files_test.cpp
)
set(hv_calendar_test_sources
  abi/hv_differential_test.cpp
  abi/hv_bad_input_test.cpp
  abi/hv_damaged_rows_test.cpp
  abi/hv_days_test.cpp
  abi/hv_notice_test.cpp
  abi/hv_layer_test.cpp
  abi/cpp_calendar_test.cpp
  abi/hv_vocabulary_test.cpp
  abi/hv_key_reading_test.cpp
)
# The tests over the shipped database, where the build makes one.
set(hv_calendar_shipped_test_sources
  abi/hv_shipped_test.cpp
  abi/shipped_norms_test.cpp
  abi/shipped_days_test.cpp
)
