#include <filesystem>
#include <map>
#include <optional>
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

// A value for a parameter of a statement, by its type; an empty optional is NULL.
void Bind(Statement& s, int index, const std::string& value) { s.Text(index, value); }
void Bind(Statement& s, int index, const char* value) { s.Text(index, value); }
void Bind(Statement& s, int index, int value) { s.Int(index, value); }
void Bind(Statement& s, int index, int64_t value) { s.Int64(index, value); }
void Bind(Statement& s, int index, double value) { s.Real(index, value); }
template <typename T>
void Bind(Statement& s, int index, const std::optional<T>& value) {
  if (value) {
    Bind(s, index, *value);
  } else {
    s.Null(index);
  }
}

// One row: the values in the order of the table's columns.
template <typename... Values>
void Insert(Statement& s, const Values&... values) {
  int index = 0;
  (Bind(s, ++index, values), ...);
  s.Run();
}

template <typename T>
std::optional<T> Unless(bool null, T value) {
  return null ? std::nullopt : std::optional<T>(value);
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
    Insert(country_, c.key, c.name, c.parent, c.firstDay, c.week);
    std::map<std::string, Name> names;
    for (const auto& n : region.names) names[n.name].texts.emplace_back(n.lang, n.text);
    for (const auto& h : region.holidays) {
      Insert(holiday_, h.id, h.day, h.month, c.key, h.from, h.to, h.type);
      Refer(names, h.id, h.name);
    }
    for (const auto& e : region.exceptions) {
      if (e.paid) {
        // Apart from the transfers, so that the compatibility queries never see them.
        Insert(paidDay_, e.id, e.date, c.key);
        Refer(names, e.id, e.name);
        continue;
      }
      Insert(exception_, e.id, e.date, e.work ? 1 : 0, c.key);
      Refer(names, e.id, e.name);
    }
    for (const auto& s : region.shortDays) {
      // A shortened day's measure is its hours, a part-day's its fraction; the other is NULL.
      Insert(shortDay_, s.id, s.date, c.key, s.partDay ? kPartDay : kShortened,
             Unless(s.partDay, s.hours), Unless(!s.partDay, s.fraction));
      Refer(names, s.id, s.name);
    }
    for (const WeekRow& w : region.weeks) {
      Insert(week_, c.key, w.from, w.to, w.week);
    }
    for (const KeyNameRow& k : region.keyNames) {
      Insert(keyName_, c.key, k.lang, k.text, k.own);
    }
    if (region.hasMarket) Market(region);
    if (!region.layerBase.empty()) {
      Insert(layer_, c.key, region.layerBase);
    }
    if (region.hasCoverage) {
      const CoverageRow& v = region.coverage;
      Insert(coverage_, c.key, v.first, v.last, Unless(v.provisionalFrom == 0, v.provisionalFrom));
    }
  }

 private:
  // The market's rows, and its zone's offsets over its covered years and one on each side
  // (a session may open the evening before a year starts).
  void Market(const hvcal::db::Region& region) {
    const std::string& key = region.country.key;
    Insert(market_, key, region.market.country, region.market.timeZone);
    const int first = region.hasCoverage ? region.coverage.first : 2000;
    const int last = region.hasCoverage ? region.coverage.last : 2040;
    for (const SessionRow& s : Dated(region.sessions, first - 1, last + 1)) {
      Insert(session_, key, s.from, s.to, s.weekdays, s.open, s.close, s.breakStart, s.breakEnd,
             s.source);
    }
    for (const SessionDayRow& d : region.sessionDays) {
      Insert(sessionDay_, key, d.date, d.lateOpen ? kLateOpen : kEarlyClose, d.minutes, d.name);
    }
    for (const OffsetFrom& o : ZoneOffsets(region.market.timeZone, first - 1, last + 1)) {
      Insert(offset_, key, o.from, o.offset);
    }
  }

  void Refer(std::map<std::string, Name>& names, const std::string& rowId,
             const std::string& name) {
    if (name.empty()) return;
    Name& n = names.at(name);
    if (n.textId == 0) n.textId = TextId(n.texts);
    Insert(ref_, rowId, n.textId);
  }

  // Names with the same texts, in any country, share one text id.
  int TextId(const Texts& texts) {
    auto [it, fresh] = textIds_.emplace(texts, static_cast<int>(textIds_.size()) + 1);
    if (fresh) {
      for (const auto& [lang, caption] : texts) {
        Insert(text_, it->second, lang, caption);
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
        Insert(version, TzdataVersion());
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
