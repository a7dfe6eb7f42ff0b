// The records as a C++ host compiles them: the same sizes and offsets as in C.
#include <stddef.h>
#include <stdint.h>

#include "hvcalendar/hvcalendar.h"

#define PIN(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "." #field)
#define SIZE(type, size) static_assert(sizeof(type) == (size), "sizeof " #type)

#if UINTPTR_MAX == 0xffffffffu
#include "layout_pins_32.h"
#else
#include "layout_pins.h"
#endif

#include <gtest/gtest.h>

TEST(Layout, EnumerationValues) {
  EXPECT_EQ(tdWorkDay, 0);
  EXPECT_EQ(tdHoliDay, 1);
  EXPECT_EQ(tdPreHoliday, 2);
  EXPECT_EQ(etnone, 0);
  EXPECT_EQ(etHoliday, 1);
  EXPECT_EQ(etdayoff, 2);
  EXPECT_EQ(etworkday, 3);
  EXPECT_EQ(HV_ERR_STORE, 1);
  EXPECT_EQ(HV_ERR_INTERNAL, 9);
}
