// The phases of reading a holiday database into a source: the rows of each table, then the
// descriptions, which refer to rows read before them.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "db_table_reader.h"
#include "source_model.h"

namespace hvcal::db {

// The regions read so far, one per country key, and where each described row stands.
class ReadRegions {
 public:
  enum class Table { kHoliday, kException, kShortDay };
  struct RowPlace {
    Region* region;
    size_t index;
    Table table;
  };

  // A region for `key`; the first region of a key keeps that key's rows.
  Region& NewRegion(const std::string& key);
  // Rows of a key without a country row gather in a region without one.
  Region& RegionOf(const std::string& key);

  void AddHoliday(const std::string& country, HolidayRow h);
  void AddException(const std::string& country, ExceptionRow e);
  void AddShortDay(const std::string& country, ShortDayRow d);
  // A row with a bad value is reported and left out; its notes are not reported again.
  void Broken(const std::string& id) { broken_.insert(id); }

  // The row a description refers to; null, with the problem reported, when there is none.
  RowPlace* DescribedRow(RowReader& r, const std::string& ref, bool allRows);
  static std::string& NameOf(const RowPlace& row);

  Source Take();

 private:
  std::vector<std::unique_ptr<Region>> regions_;
  std::map<std::string, Region*> byKey_;
  std::map<std::string, RowPlace> rows_;
  std::set<std::string> broken_;
};

// The rows of each table, in the order the tables are read. The ones that return a flag
// return false when their table cannot be read to its end.
void ReadCountries(TableReader& t, ReadRegions& regions);
bool ReadHolidays(TableReader& t, ReadRegions& regions);
bool ReadExceptions(TableReader& t, ReadRegions& regions);
bool ReadShortDays(TableReader& t, ReadRegions& regions);
bool ReadPaidDays(TableReader& t, ReadRegions& regions);
void ReadLayers(TableReader& t, ReadRegions& regions);
void ReadWeeks(TableReader& t, ReadRegions& regions);
void ReadCoverage(TableReader& t, ReadRegions& regions);
// The market tables (HD_Markets, HD_Sessions, HD_SessionDays, HD_TzOffsets), where the
// database has them; the tzdata version of its offsets, "" for none.
std::string ReadMarketTables(TableReader& t, ReadRegions& regions);

// The descriptions, as HD_HolidaysNotes holds them, whether a table or a view over shared
// texts. `allRows`: every described table was read to its end, so that a reference to no
// row is a fault of the reference.
void ReadNotes(TableReader& t, ReadRegions& regions, bool allRows);

}  // namespace hvcal::db
