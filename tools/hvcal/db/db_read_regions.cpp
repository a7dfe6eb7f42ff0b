#include "db_read_phases.h"

namespace hvcal::db {

Region& ReadRegions::NewRegion(const std::string& key) {
  regions_.push_back(std::make_unique<Region>());
  regions_.back()->key = key;
  byKey_.emplace(key, regions_.back().get());
  return *regions_.back();
}

Region& ReadRegions::RegionOf(const std::string& key) {
  auto it = byKey_.find(key);
  return it != byKey_.end() ? *it->second : NewRegion(key);
}

void ReadRegions::AddHoliday(const std::string& country, HolidayRow h) {
  Region& region = RegionOf(country);
  rows_[h.id] = {&region, region.holidays.size(), Table::kHoliday};
  region.holidays.push_back(std::move(h));
}

void ReadRegions::AddException(const std::string& country, ExceptionRow e) {
  Region& region = RegionOf(country);
  rows_[e.id] = {&region, region.exceptions.size(), Table::kException};
  region.exceptions.push_back(std::move(e));
}

void ReadRegions::AddShortDay(const std::string& country, ShortDayRow d) {
  Region& region = RegionOf(country);
  rows_[d.id] = {&region, region.shortDays.size(), Table::kShortDay};
  region.shortDays.push_back(std::move(d));
}

ReadRegions::RowPlace* ReadRegions::DescribedRow(RowReader& r, const std::string& ref,
                                                 bool allRows) {
  auto it = rows_.find(ref);
  if (it != rows_.end()) return &it->second;
  // A row that could not be read has nothing to say about its notes.
  if (!broken_.count(ref) && allRows) {
    r.Report("ref_other '" + ref + "' names no holiday or exception row");
  }
  return nullptr;
}

std::string& ReadRegions::NameOf(const RowPlace& row) {
  switch (row.table) {
    case Table::kHoliday: return row.region->holidays[row.index].name;
    case Table::kException: return row.region->exceptions[row.index].name;
    case Table::kShortDay: break;
  }
  return row.region->shortDays[row.index].name;
}

Source ReadRegions::Take() {
  Source source;
  for (auto& region : regions_) source.regions.push_back(std::move(*region));
  regions_.clear();
  byKey_.clear();
  rows_.clear();
  return source;
}

}  // namespace hvcal::db
