// WideStrings, dynamic arrays and the record releases, through the C ABI.
#include <gtest/gtest.h>

#include <cstring>

#include "hvcalendar/hvcalendar.h"

TEST(WideString, LengthPrefixAndTerminator) {
  char16_t* s = HVSysAllocStringLen(u"Новый год", 9);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(HVSysStringLen(s), 9u);
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<char*>(s) - 4, 4);
  EXPECT_EQ(bytes, 18u);
  EXPECT_EQ(s[9], u'\0');
  EXPECT_EQ(std::u16string(s), u"Новый год");
  HVSysFreeString(s);

  char16_t* zeroed = HVSysAllocStringLen(nullptr, 3);
  EXPECT_EQ(zeroed[0], 0);
  EXPECT_EQ(HVSysStringLen(zeroed), 3u);
  HVSysFreeString(zeroed);
  EXPECT_EQ(HVSysStringLen(nullptr), 0u);
  HVSysFreeString(nullptr);
}

TEST(DynArray, GrowZeroesShrinkAndRelease) {
  int32_t* list = nullptr;
  EXPECT_EQ(HVDynArrayLength(list), 0);
  void* raw = list;
  ASSERT_TRUE(HVDynArraySetLength(&raw, 3, sizeof(int32_t)));
  list = static_cast<int32_t*>(raw);
  EXPECT_EQ(HVDynArrayLength(list), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i], 0);
  list[2] = 42;
  ASSERT_TRUE(HVDynArraySetLength(&raw, 1000, sizeof(int32_t)));
  list = static_cast<int32_t*>(raw);
  EXPECT_EQ(list[2], 42);
  EXPECT_EQ(list[999], 0);
  // Aligned as the system's malloc aligns (16 bytes on 64-bit systems, 8 on 32-bit Windows):
  // enough for every record's doubles and 64-bit counts.
  constexpr uintptr_t kAligned = sizeof(void*) == 8 ? 16 : 8;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(list) % kAligned, 0u);
  ASSERT_TRUE(HVDynArraySetLength(&raw, 2, sizeof(int32_t)));
  EXPECT_EQ(HVDynArrayLength(raw), 2);
  ASSERT_TRUE(HVDynArraySetLength(&raw, 0, sizeof(int32_t)));
  EXPECT_EQ(raw, nullptr);
}

TEST(DynArray, BadLengthsFailWithoutTouchingTheArray) {
  void* raw = nullptr;
  ASSERT_TRUE(HVDynArraySetLength(&raw, 2, 8));
  void* before = raw;
  EXPECT_FALSE(HVDynArraySetLength(&raw, -1, 8));
  EXPECT_EQ(HVLastError(), HV_ERR_RANGE);
  EXPECT_FALSE(HVDynArraySetLength(&raw, INT64_MAX / 2, 8));
  EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
  EXPECT_FALSE(HVDynArraySetLength(nullptr, 1, 8));
  EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
  EXPECT_EQ(raw, before);
  EXPECT_EQ(HVDynArrayLength(raw), 2);
  ASSERT_TRUE(HVDynArraySetLength(&raw, 0, 8));
  EXPECT_EQ(HVLastError(), HV_OK);
}

TEST(ResultRecords, ReleaseEveryStringAndArray) {
  HVRResultCalc res{};
  void* raw = nullptr;
  ASSERT_TRUE(HVDynArraySetLength(&raw, 2, sizeof(HVExceptInfo)));
  res.InPerExeptionList = static_cast<HVExceptInfo*>(raw);
  res.InPerExeptionList[0].exname = HVSysAllocStringLen(u"one", 3);
  res.InPerDays = 7;
  HVFreeResultCalc(&res);
  EXPECT_EQ(res.InPerExeptionList, nullptr);
  EXPECT_EQ(res.InPerDays, 7);
  HVFreeResultCalc(&res);  // twice is harmless
  HVFreeResultCalc(nullptr);

  HVRResultCalc2 res2{};
  raw = nullptr;
  ASSERT_TRUE(HVDynArraySetLength(&raw, 3, sizeof(HVPeriodItem)));
  res2.PeriodList = static_cast<HVPeriodItem*>(raw);
  res2.PeriodList[1].Name = HVSysAllocStringLen(u"name", 4);
  raw = nullptr;
  ASSERT_TRUE(HVDynArraySetLength(&raw, 3, sizeof(int32_t)));
  res2.WorkDaysList = static_cast<int32_t*>(raw);
  HVFreeResultCalc2(&res2);
  EXPECT_EQ(res2.PeriodList, nullptr);
  EXPECT_EQ(res2.WorkDaysList, nullptr);
  HVFreeResultCalc2(nullptr);
}
