// A test suite on the shipped database, opened once for the suite through the hv_* interface.
#pragma once

#include <gtest/gtest.h>

#include "hvcalendar/calendar.h"

namespace hvtest {

class ShippedDb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(hv_db_open(HV_SHIPPED_DB, nullptr, 0, &db_), HV_OK) << hv_last_error();
  }
  static void TearDownTestSuite() {
    hv_db_close(db_);
    db_ = nullptr;
  }

  static hv_calendar* Open(const char* key) {
    hv_calendar* cal = nullptr;
    EXPECT_EQ(hv_calendar_open(db_, key, nullptr, &cal), HV_OK) << key << ": " << hv_last_error();
    return cal;
  }

  static inline hv_db* db_ = nullptr;
};

}  // namespace hvtest
