// The rows of the country, holiday, exception, short-day and coverage tables.
#include "db_read_phases.h"

namespace hvcal::db {
namespace {

// The measure of a short day's kind must be there, within its bounds; the other is null.
void ReadShortDayMeasure(RowReader& r, const std::string& kind, ShortDayRow& d) {
  const int given = d.partDay ? 5 : 4, other = d.partDay ? 4 : 5;
  const char* givenName = d.partDay ? "ShortFraction" : "ShortHours";
  const char* otherName = d.partDay ? "ShortHours" : "ShortFraction";
  double value = r.Real(given, givenName);
  bool inRange = d.partDay ? value > 0 && value < 1 : value > 0 && value <= 24;
  if (r.ok() && !inRange) {
    r.Report(std::string(givenName) + " " + std::to_string(value) + " is out of range");
  }
  if (r.ok() && !r.IsNull(other)) {
    r.Report(std::string(otherName) + " is not null for a " + kind + " day");
  }
  (d.partDay ? d.fraction : d.hours) = value;
}

}  // namespace

void ReadCountries(TableReader& t, ReadRegions& regions) {
  t.Read("Country",
         "SELECT Sguid, CountryName, CounrtyRefGuid, CountryFirstDayInWeek,"
         " CountryWorkDayShifr FROM Country ORDER BY rowid",
         [&](RowReader& r) {
           CountryRow c;
           c.at = r.at();
           c.key = r.Text(0, "Sguid", false);
           c.name = r.Text(1, "CountryName");
           c.parent = r.Text(2, "CounrtyRefGuid");
           c.firstDay = r.Int(3, "CountryFirstDayInWeek");
           c.week = r.Text(4, "CountryWorkDayShifr");
           if (r.ok() && (c.firstDay < 1 || c.firstDay > 7)) {
             r.Report("CountryFirstDayInWeek " + std::to_string(c.firstDay) + " is not 1 to 7");
           }
           Region& region = regions.NewRegion(c.key);
           region.hasCountry = true;
           region.country = std::move(c);
         });
}

bool ReadHolidays(TableReader& t, ReadRegions& regions) {
  return t.Read("HD_Holidays",
                "SELECT guid, HolidaysDay, HolidaysMonth, HolidaysCountry, HolidaysStartYear,"
                " HolidaysEndYear, HolidaysType FROM HD_Holidays ORDER BY rowid",
                [&](RowReader& r) {
                  HolidayRow h;
                  h.at = r.at();
                  h.id = r.Text(0, "guid", false);
                  h.day = r.Int(1, "HolidaysDay");
                  h.month = r.Int(2, "HolidaysMonth");
                  std::string country = r.Text(3, "HolidaysCountry", false);
                  h.from = r.Int(4, "HolidaysStartYear");
                  h.to = r.Int(5, "HolidaysEndYear");
                  h.type = r.Text(6, "HolidaysType", false);
                  if (!r.ok()) return regions.Broken(h.id);
                  regions.AddHoliday(country, std::move(h));
                });
}

bool ReadExceptions(TableReader& t, ReadRegions& regions) {
  return t.Read("HD_ExceptionsDay",
                "SELECT guid, ExcepDay, ExceptTypeDay, ExceptCountry FROM HD_ExceptionsDay"
                " ORDER BY rowid",
                [&](RowReader& r) {
                  ExceptionRow e;
                  e.at = r.at();
                  e.id = r.Text(0, "guid", false);
                  e.date = r.Real(1, "ExcepDay");
                  int kind = r.Int(2, "ExceptTypeDay");
                  std::string country = r.Text(3, "ExceptCountry", false);
                  if (r.ok() && kind != 0 && kind != 1) r.Report("ExceptTypeDay is not 0 or 1");
                  if (!r.ok()) return regions.Broken(e.id);
                  e.work = kind == 1;
                  regions.AddException(country, std::move(e));
                });
}

bool ReadPaidDays(TableReader& t, ReadRegions& regions) {
  return t.Read("HD_PaidDays",
                "SELECT guid, PaidDay, PaidCountry FROM HD_PaidDays ORDER BY rowid",
                [&](RowReader& r) {
                  ExceptionRow e;
                  e.at = r.at();
                  e.id = r.Text(0, "guid", false);
                  e.date = r.Real(1, "PaidDay");
                  std::string country = r.Text(2, "PaidCountry", false);
                  if (!r.ok()) return regions.Broken(e.id);
                  e.paid = true;
                  regions.AddException(country, std::move(e));
                });
}

void ReadWeeks(TableReader& t, ReadRegions& regions) {
  t.Read("HD_Weeks", "SELECT WeekCountry, WeekFrom, WeekTo, WeekPattern FROM HD_Weeks ORDER BY rowid",
         [&](RowReader& r) {
           WeekRow w;
           w.at = r.at();
           std::string country = r.Text(0, "WeekCountry", false);
           w.from = r.Real(1, "WeekFrom");
           w.to = r.Real(2, "WeekTo");
           w.week = r.Text(3, "WeekPattern", false);
           if (r.ok() && (w.week.size() != 7 || w.week.find_first_not_of("01") != std::string::npos)) {
             r.Report("WeekPattern is not seven 0/1");
           }
           if (!r.ok()) return;
           Region& region = regions.RegionOf(country);
           region.weeks.push_back(std::move(w));
         });
}

void ReadLayers(TableReader& t, ReadRegions& regions) {
  t.Read("HD_Layers", "SELECT LayerCountry, LayerBase FROM HD_Layers ORDER BY rowid",
         [&](RowReader& r) {
           std::string country = r.Text(0, "LayerCountry", false);
           std::string base = r.Text(1, "LayerBase", false);
           if (!r.ok()) return;
           Region& region = regions.RegionOf(country);
           if (!region.layerBase.empty()) return r.Report("a second base for '" + country + "'");
           region.layerBase = base;
           region.layerAt = r.at();
         });
}

bool ReadShortDays(TableReader& t, ReadRegions& regions) {
  return t.Read("HD_ShortDays",
                "SELECT guid, ShortDay, ShortCountry, ShortKind, ShortHours, ShortFraction"
                " FROM HD_ShortDays ORDER BY rowid",
                [&](RowReader& r) {
                  ShortDayRow d;
                  d.at = r.at();
                  d.id = r.Text(0, "guid", false);
                  d.date = r.Real(1, "ShortDay");
                  std::string country = r.Text(2, "ShortCountry", false);
                  std::string kind = r.Text(3, "ShortKind", false);
                  d.partDay = kind == kPartDay;
                  if (r.ok() && kind != kShortened && !d.partDay) {
                    r.Report("ShortKind '" + kind + "' is not shortened or part-day");
                  }
                  if (r.ok()) ReadShortDayMeasure(r, kind, d);
                  if (!r.ok()) return regions.Broken(d.id);
                  regions.AddShortDay(country, std::move(d));
                });
}

void ReadCoverage(TableReader& t, ReadRegions& regions) {
  t.Read("HD_Coverage",
         "SELECT CoverCountry, CoverFirstYear, CoverLastYear, CoverProvisionalFrom"
         " FROM HD_Coverage ORDER BY rowid",
         [&](RowReader& r) {
           CoverageRow v;
           v.at = r.at();
           std::string country = r.Text(0, "CoverCountry", false);
           v.first = r.Int(1, "CoverFirstYear");
           v.last = r.Int(2, "CoverLastYear");
           if (!r.IsNull(3)) v.provisionalFrom = r.Int(3, "CoverProvisionalFrom");
           if (!r.ok()) return;
           Region& region = regions.RegionOf(country);
           if (region.hasCoverage) return r.Report("a second coverage row for '" + country + "'");
           region.hasCoverage = true;
           region.coverage = v;
         });
}

}  // namespace hvcal::db
