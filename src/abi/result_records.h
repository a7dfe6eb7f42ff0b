// The calculations' results written into the host's records: counts, exception lists and
// day lists, with the strings and arrays they own.
#pragma once

#include <cstdint>
#include <vector>

#include "core/day_list.h"
#include "core/period_stats.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::abi {

core::StatsRecord StatsOf(const HVRResultCalc& res);
void WriteStats(const core::StatsRecord& stats, HVRResultCalc& res);

// Appends each entry to InPerExeptionList, the list owning its WideString.
class ExceptionListSink : public core::EntrySink {
 public:
  explicit ExceptionListSink(HVRResultCalc& res) : res_(res) {}
  void Add(const core::StatsEntry& entry) override;
  // One growth of the list and one block for all the names of the entries.
  void AddAll(const core::StatsEntry* entries, size_t count) override;

 private:
  HVRResultCalc& res_;
};

void AppendException(HVRResultCalc& res, int32_t extype, double exdate,
                     std::u16string_view exname, bool exconsider);

// Writes the day list into HVRResultCalc2: PeriodList set to the day count (items kept keep
// a Name no mark replaces), the index lists appended to and their lengths as the counts.
class PeriodListSink : public core::DayListSink {
 public:
  explicit PeriodListSink(HVRResultCalc2& res) : res_(res) {}
  PeriodListSink(const PeriodListSink&) = delete;
  PeriodListSink& operator=(const PeriodListSink&) = delete;
  void SetDaysCount(int32_t count) override { res_.DaysCount = count; }
  void FillByWeek(core::Day first, int32_t count, core::WeekMask week) override;
  void Mark(int32_t index, core::DayReason reason, std::u16string_view name) override;
  void Settle() override;
  void Finish(const core::PeriodYMD& split) override;

 private:
  HVRResultCalc2& res_;
  // The names of the marks not yet written: written together, in one block, so that a
  // list costs an allocation per few dozen names rather than one a name.
  struct PendingName {
    int32_t index;
    std::u16string_view name;
  };
  PendingName pending_[64];
  size_t pendingCount_ = 0;
  // The items' working days (tdWorkDay) as bits, 64 days a word, kept as the items are
  // written: the index lists are made from them without reading the items back.
  uint64_t few_[64];  // ten years or so without an allocation
  std::vector<uint64_t> many_;
  uint64_t* working_ = few_;
};

}  // namespace hv::abi
