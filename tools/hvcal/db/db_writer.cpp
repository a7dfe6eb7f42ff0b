#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "db_io.h"
#include "db_schema.h"
#include "day_math.h"
#include "guarded_temp_file.h"
#include "sqlite_handle.h"
#include "tz_offsets.h"

namespace hvcal::db {
namespace fs = std::filesystem;
namespace {

// Hours that hold while another zone keeps daylight saving (or standard) time, as rows by
// date over the years firstYear .. lastYear: the library reads no tz database.
std::vector<SessionRow> Dated(const std::vector<SessionRow>& sessions, int firstYear, int lastYear) {
  constexpr double kTDateTime1970 = 25569;  // 1970-01-01 as a TDateTime
  std::vector<SessionRow> out;
  for (const SessionRow& s : sessions) {
    if (s.whenZone.empty()) {
      out.push_back(s);
      continue;
    }
    const double from = s.from ? s.from : DayValue(firstYear, 1, 1);
    const double to = s.to ? s.to : DayValue(lastYear, 12, 31);
    for (const DayRange& r : SeasonDays(s.whenZone, s.whenDst, static_cast<int64_t>(from - kTDateTime1970),
                                        static_cast<int64_t>(to - kTDateTime1970))) {
      SessionRow dated = s;
      dated.whenZone.clear();
      dated.from = static_cast<double>(r.first) + kTDateTime1970;
      dated.to = static_cast<double>(r.last) + kTDateTime1970;
      out.push_back(std::move(dated));
    }
  }
  return out;
}

class Inserter {
  // The texts of one name in every language, in the order names.csv gives them.
  using Texts = std::vector<std::pair<std::string, std::string>>;
  struct Name {
    Texts texts;
    int textId = 0;  // 0 until a row of the region refers to it
  };

 public:
  explicit Inserter(Connection& c)
      : country_(c, "INSERT INTO Country VALUES (?, ?, ?, ?, ?)"),
        holiday_(c, "INSERT INTO HD_Holidays VALUES (?, ?, ?, ?, ?, ?, ?)"),
        exception_(c, "INSERT INTO HD_ExceptionsDay VALUES (?, ?, ?, ?)"),
        paidDay_(c, "INSERT INTO HD_PaidDays VALUES (?, ?, ?)"),
        layer_(c, "INSERT INTO HD_Layers VALUES (?, ?)"),
        shortDay_(c, "INSERT INTO HD_ShortDays VALUES (?, ?, ?, ?, ?, ?)"),
        coverage_(c, "INSERT INTO HD_Coverage VALUES (?, ?, ?, ?)"),
        week_(c, "INSERT INTO HD_Weeks VALUES (?, ?, ?, ?)"),
        keyName_(c, "INSERT INTO HD_KeyNames VALUES (?, ?, ?, ?)"),
        market_(c, "INSERT INTO HD_Markets VALUES (?, ?, ?)"),
        session_(c, "INSERT INTO HD_Sessions VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        sessionDay_(c, "INSERT INTO HD_SessionDays VALUES (?, ?, ?, ?, ?)"),
        offset_(c, "INSERT INTO HD_TzOffsets VALUES (?, ?, ?)"),
        text_(c, "INSERT INTO HD_NoteTexts VALUES (?, ?, ?)"),
        ref_(c, "INSERT INTO HD_NoteRefs VALUES (?, ?)") {}

  void Region(const hvcal::db::Region& region) {
    const CountryRow& c = region.country;
    country_.Text(1, c.key);
    country_.Text(2, c.name);
    country_.Text(3, c.parent);
    country_.Int(4, c.firstDay);
    country_.Text(5, c.week);
    country_.Run();
    std::map<std::string, Name> names;
    for (const auto& n : region.names) names[n.name].texts.emplace_back(n.lang, n.text);
    for (const auto& h : region.holidays) {
      holiday_.Text(1, h.id);
      holiday_.Int(2, h.day);
      holiday_.Int(3, h.month);
      holiday_.Text(4, c.key);
      holiday_.Int(5, h.from);
      holiday_.Int(6, h.to);
      holiday_.Text(7, h.type);
      holiday_.Run();
      Refer(names, h.id, h.name);
    }
    for (const auto& e : region.exceptions) {
      if (e.paid) {
        // Apart from the transfers, so that the compatibility queries never see them.
        paidDay_.Text(1, e.id);
        paidDay_.Real(2, e.date);
        paidDay_.Text(3, c.key);
        paidDay_.Run();
        Refer(names, e.id, e.name);
        continue;
      }
      exception_.Text(1, e.id);
      exception_.Real(2, e.date);
      exception_.Int(3, e.work ? 1 : 0);
      exception_.Text(4, c.key);
      exception_.Run();
      Refer(names, e.id, e.name);
    }
    for (const auto& s : region.shortDays) {
      shortDay_.Text(1, s.id);
      shortDay_.Real(2, s.date);
      shortDay_.Text(3, c.key);
      shortDay_.Text(4, s.partDay ? kPartDay : kShortened);
      if (s.partDay) {
        shortDay_.Null(5);
        shortDay_.Real(6, s.fraction);
      } else {
        shortDay_.Real(5, s.hours);
        shortDay_.Null(6);
      }
      shortDay_.Run();
      Refer(names, s.id, s.name);
    }
    for (const WeekRow& w : region.weeks) {
      week_.Text(1, c.key);
      week_.Real(2, w.from);
      week_.Real(3, w.to);
      week_.Text(4, w.week);
      week_.Run();
    }
    for (const KeyNameRow& k : region.keyNames) {
      keyName_.Text(1, c.key);
      keyName_.Text(2, k.lang);
      keyName_.Text(3, k.text);
      keyName_.Int(4, k.own);
      keyName_.Run();
    }
    if (region.hasMarket) Market(region);
    if (!region.layerBase.empty()) {
      layer_.Text(1, c.key);
      layer_.Text(2, region.layerBase);
      layer_.Run();
    }
    if (region.hasCoverage) {
      const CoverageRow& v = region.coverage;
      coverage_.Text(1, c.key);
      coverage_.Int(2, v.first);
      coverage_.Int(3, v.last);
      if (v.provisionalFrom) {
        coverage_.Int(4, v.provisionalFrom);
      } else {
        coverage_.Null(4);
      }
      coverage_.Run();
    }
  }

 private:
  // The market's rows, and its zone's offsets over its covered years and one on each side
  // (a session may open the evening before a year starts).
  void Market(const hvcal::db::Region& region) {
    const std::string& key = region.country.key;
    market_.Text(1, key);
    market_.Text(2, region.market.country);
    market_.Text(3, region.market.timeZone);
    market_.Run();
    const int first = region.hasCoverage ? region.coverage.first : 2000;
    const int last = region.hasCoverage ? region.coverage.last : 2040;
    for (const SessionRow& s : Dated(region.sessions, first - 1, last + 1)) {
      session_.Text(1, key);
      session_.Real(2, s.from);
      session_.Real(3, s.to);
      session_.Text(4, s.weekdays);
      session_.Int(5, s.open);
      session_.Int(6, s.close);
      session_.Int(7, s.breakStart);
      session_.Int(8, s.breakEnd);
      session_.Text(9, s.source);
      session_.Run();
    }
    for (const SessionDayRow& d : region.sessionDays) {
      sessionDay_.Text(1, key);
      sessionDay_.Real(2, d.date);
      sessionDay_.Text(3, d.lateOpen ? kLateOpen : kEarlyClose);
      sessionDay_.Int(4, d.minutes);
      sessionDay_.Text(5, d.name);
      sessionDay_.Run();
    }
    for (const OffsetFrom& o : ZoneOffsets(region.market.timeZone, first - 1, last + 1)) {
      offset_.Text(1, key);
      offset_.Int64(2, o.from);
      offset_.Int(3, o.offset);
      offset_.Run();
    }
  }

  void Refer(std::map<std::string, Name>& names, const std::string& rowId,
             const std::string& name) {
    if (name.empty()) return;
    Name& n = names.at(name);
    if (n.textId == 0) n.textId = TextId(n.texts);
    ref_.Text(1, rowId);
    ref_.Int(2, n.textId);
    ref_.Run();
  }

  // Names with the same texts, in any country, share one text id.
  int TextId(const Texts& texts) {
    auto [it, fresh] = textIds_.emplace(texts, static_cast<int>(textIds_.size()) + 1);
    if (fresh) {
      for (const auto& [lang, caption] : texts) {
        text_.Int(1, it->second);
        text_.Text(2, lang);
        text_.Text(3, caption);
        text_.Run();
      }
    }
    return it->second;
  }

  std::map<Texts, int> textIds_;
  Statement country_, holiday_, exception_, paidDay_, layer_, shortDay_, coverage_, week_, keyName_,
      market_, session_, sessionDay_, offset_, text_, ref_;
};

// Fills the temporary `file`; a failure is reported as one of `target` (a full disk as
// "TARGET: cannot be written: database or disk is full").
void Fill(const Source& source, const GuardedTempFile& file, const std::string& password,
          Cipher cipher, const std::string& target) {
  Connection c(file.path(), SQLITE_OPEN_READWRITE, password, cipher);
  try {
    // The file is thrown away on any failure, so it needs no journal while it is built.
    c.Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    c.Exec(kCreateTables);
    c.Exec("BEGIN");
    {
      Inserter insert(c);
      bool markets = false;
      for (const auto& region : source.regions) {
        file.ThrowIfInterrupted();
        insert.Region(region);
        markets = markets || region.hasMarket;
      }
      if (markets) {
        Statement version(c, "INSERT INTO HD_TzVersion VALUES (?)");
        version.Text(1, TzdataVersion());
        version.Run();
      }
    }
    c.Exec(kCreateIndexes);
    c.Exec("COMMIT");
    c.Close();
  } catch (const SqliteError&) {
    throw std::runtime_error(target + ": cannot be written: " +
                             (c.get() ? sqlite3_errmsg(c.get()) : "the file cannot be finished"));
  }
}

}  // namespace

void WriteDatabase(const Source& source, const std::string& file, const std::string& password,
                   Cipher cipher) {
  fs::path target(file);
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code madeDir;
  fs::create_directories(dir, madeDir);  // a failure shows as the temporary file's below
  GuardedTempFile temp((dir / ("." + target.filename().string() + ".XXXXXX")).string());
  Fill(source, temp, password, cipher, file);
  temp.Flush();
  temp.RenameTo(file);
}

}  // namespace hvcal::db
