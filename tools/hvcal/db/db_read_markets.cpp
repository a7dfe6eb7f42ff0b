// The rows of a database's market tables, as the text source would give them, so that
// `hvcal db check` applies the source's rules and `hvcal db diff` compares the hours.
#include "db_read_phases.h"

namespace hvcal::db {

std::string ReadMarketTables(TableReader& t, ReadRegions& regions) {
  if (!t.HasTable("HD_Markets")) return "";
  t.Read("HD_Markets", "SELECT MarketKey, MarketCountry, MarketTimeZone FROM HD_Markets ORDER BY rowid",
         [&](RowReader& r) {
           const std::string key = r.Text(0, "MarketKey", false);
           MarketRow m{r.at(), r.Text(1, "MarketCountry"), r.Text(2, "MarketTimeZone")};
           if (!r.ok()) return;
           Region& region = regions.RegionOf(key);
           if (region.hasMarket) return r.Report("a second market row for '" + key + "'");
           region.hasMarket = true;
           region.market = std::move(m);
         });
  if (t.HasTable("HD_Sessions")) {
    t.Read("HD_Sessions",
           "SELECT SessionMarket, SessionFrom, SessionTo, SessionWeekdays, SessionOpen, SessionClose,"
           " SessionBreakStart, SessionBreakEnd, SessionSource FROM HD_Sessions ORDER BY rowid",
           [&](RowReader& r) {
             const std::string key = r.Text(0, "SessionMarket", false);
             SessionRow s;
             s.at = r.at();
             s.from = r.IsNull(1) ? 0 : r.Real(1, "SessionFrom");
             s.to = r.IsNull(2) ? 0 : r.Real(2, "SessionTo");
             s.weekdays = r.Text(3, "SessionWeekdays", false);
             s.open = r.Int(4, "SessionOpen");
             s.close = r.Int(5, "SessionClose");
             s.breakStart = r.IsNull(6) ? -1 : r.Int(6, "SessionBreakStart");
             s.breakEnd = r.IsNull(7) ? -1 : r.Int(7, "SessionBreakEnd");
             s.source = r.Text(8, "SessionSource");
             if (r.ok()) regions.RegionOf(key).sessions.push_back(std::move(s));
           });
  }
  if (t.HasTable("HD_SessionDays")) {
    t.Read("HD_SessionDays",
           "SELECT DayMarket, DayDate, DayKind, DayMinutes, DayName FROM HD_SessionDays ORDER BY rowid",
           [&](RowReader& r) {
             const std::string key = r.Text(0, "DayMarket", false);
             SessionDayRow d;
             d.at = r.at();
             d.date = r.Real(1, "DayDate");
             const std::string kind = r.Text(2, "DayKind", false);
             d.lateOpen = kind == kLateOpen;
             d.minutes = r.Int(3, "DayMinutes");
             d.name = r.Text(4, "DayName");
             if (r.ok() && kind != kEarlyClose && kind != kLateOpen) {
               r.Report("DayKind '" + kind + "' is neither " + kEarlyClose + " nor " + kLateOpen);
             }
             if (r.ok() && (d.minutes < 0 || d.minutes > 24 * 60)) {
               r.Report("DayMinutes " + std::to_string(d.minutes) + " is no time of a day");
             }
             if (r.ok()) regions.RegionOf(key).sessionDays.push_back(std::move(d));
           });
  }
  if (t.HasTable("HD_TzOffsets")) {
    t.Read("HD_TzOffsets", "SELECT TzMarket, TzFrom, TzOffset FROM HD_TzOffsets ORDER BY TzMarket, TzFrom",
           [&](RowReader& r) {
             const std::string key = r.Text(0, "TzMarket", false);
             TzOffsetRow o{r.at(), r.Int64(1, "TzFrom"), r.Int(2, "TzOffset")};
             if (!r.ok()) return;
             Region& region = regions.RegionOf(key);
             region.hasTzOffsets = true;
             region.tzOffsets.push_back(std::move(o));
           });
  }
  std::string version;
  if (t.HasTable("HD_TzVersion")) {
    t.Read("HD_TzVersion", "SELECT TzVersion FROM HD_TzVersion", [&](RowReader& r) {
      version = r.Text(0, "TzVersion");
    });
  }
  return version;
}

}  // namespace hvcal::db
