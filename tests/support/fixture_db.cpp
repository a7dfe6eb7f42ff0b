#include "fixture_db.h"

#include "hvcalendar/hvcalendar.hpp"

#include <sqlite3.h>
#ifdef _WIN32
#include <process.h>

#include <atomic>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace hvtest {
namespace {

namespace fs = std::filesystem;

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error("fixture SQL failed: " + message + " in: " + sql);
  }
}

struct Cleanup {
  std::vector<fs::path> dirs;
  std::mutex lock;
  ~Cleanup() {
    std::error_code ec;
    for (const auto& d : dirs) fs::remove_all(d, ec);
  }
};

Cleanup& Dirs() {
  static Cleanup cleanup;
  return cleanup;
}

#ifdef _WIN32
// Windows has no mkdtemp: a name of the process and a counter, made only when it is new.
fs::path FreshDir() {
  static std::atomic<unsigned> next{0};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const fs::path dir = fs::temp_directory_path() /
                         ("hvfixture_" + std::to_string(_getpid()) + "_" + std::to_string(next++));
    if (fs::create_directory(dir)) {
      std::lock_guard<std::mutex> guard(Dirs().lock);
      Dirs().dirs.emplace_back(dir.string());
      return dir;
    }
  }
  throw std::runtime_error("no fresh temporary directory");
}
#else
fs::path FreshDir() {
  std::string pattern = (fs::temp_directory_path() / "hvfixture_XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  std::lock_guard<std::mutex> guard(Dirs().lock);
  Dirs().dirs.emplace_back(pattern);
  return pattern;
}
#endif

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("prepare failed: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement& Text(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.c_str(), -1, SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Int(int i, long long v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& Real(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
    return *this;
  }
  void Run() {
    if (sqlite3_step(stmt_) != SQLITE_DONE) throw std::runtime_error("insert failed");
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// As the builder writes it, but without NOT NULL, so that fixtures can hold nulls.
const char* StandardSchema() {
  return R"(
CREATE TABLE Country (Sguid TEXT, CountryName TEXT, CounrtyRefGuid TEXT,
                      CountryFirstDayInWeek INTEGER, CountryWorkDayShifr TEXT);
CREATE TABLE HD_Holidays (guid TEXT, HolidaysDay INTEGER, HolidaysMonth INTEGER,
                          HolidaysCountry TEXT, HolidaysStartYear INTEGER,
                          HolidaysEndYear INTEGER, HolidaysType TEXT);
CREATE TABLE HD_ExceptionsDay (guid TEXT, ExcepDay REAL, ExceptTypeDay INTEGER,
                               ExceptCountry TEXT);
CREATE TABLE HD_HolidaysNotes (ref_other TEXT, Lang TEXT, Caption TEXT);
CREATE INDEX HD_Holidays_Country ON HD_Holidays (HolidaysCountry);
CREATE INDEX HD_Holidays_Day ON HD_Holidays (HolidaysCountry, HolidaysMonth, HolidaysDay);
CREATE INDEX HD_ExceptionsDay_Country ON HD_ExceptionsDay (ExceptCountry, ExceptTypeDay, ExcepDay, guid);
CREATE INDEX HD_HolidaysNotes_Ref ON HD_HolidaysNotes (ref_other, Lang);
)";
}

FixtureDb& FixtureDb::Holiday(std::string guid, int day, int month, int from, int to,
                              std::string type) {
  holidays.push_back({std::move(guid), day, month, from, to, country_, std::move(type)});
  return *this;
}

FixtureDb& FixtureDb::Exception(std::string guid, double day, bool work) {
  exceptions.push_back({std::move(guid), day, work, country_});
  return *this;
}

FixtureDb& FixtureDb::Note(std::string ref, std::string lang, std::string caption) {
  notes.push_back({std::move(ref), std::move(lang), std::move(caption)});
  return *this;
}

FixtureDb& FixtureDb::Coverage(int first, int last, int provisionalFrom) {
  coverage.push_back({country_, first, last, provisionalFrom});
  return *this;
}

FixtureDb& FixtureDb::PaidDay(std::string guid, double day) {
  paidDays.push_back({std::move(guid), day, country_});
  return *this;
}

FixtureDb& FixtureDb::Country(std::string key, std::string name, std::string parent,
                              int firstDay, std::string pattern) {
  countries.push_back(
      {std::move(key), std::move(name), std::move(parent), firstDay, std::move(pattern)});
  return *this;
}

FixtureDb& FixtureDb::Sql(std::string statement) {
  sql_.push_back(std::move(statement));
  return *this;
}

FixtureDb& FixtureDb::CustomSchema(std::string createStatements) {
  schema_ = std::move(createStatements);
  return *this;
}

std::string FixtureDb::Write(const std::string& password) const {
  fs::path dir = FreshDir();
  std::string path = (dir / "holidays.hdb").string();
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open failed");
  try {
    if (!password.empty()) sqlite3_key(db, password.data(), static_cast<int>(password.size()));
    Exec(db, schema_.empty() ? StandardSchema() : schema_);
    Exec(db, "BEGIN");
    if (schema_.empty()) {
      Statement h(db, "INSERT INTO HD_Holidays VALUES (?,?,?,?,?,?,?)");
      for (const auto& r : holidays) {
        h.Text(1, r.guid).Int(2, r.day).Int(3, r.month).Text(4, r.country).Int(5, r.from)
            .Int(6, r.to).Text(7, r.type).Run();
      }
      Statement x(db, "INSERT INTO HD_ExceptionsDay VALUES (?,?,?,?)");
      for (const auto& r : exceptions) {
        x.Text(1, r.guid).Real(2, r.day).Int(3, r.work ? 1 : 0).Text(4, r.country).Run();
      }
      Statement n(db, "INSERT INTO HD_HolidaysNotes VALUES (?,?,?)");
      for (const auto& r : notes) n.Text(1, r.ref).Text(2, r.lang).Text(3, r.caption).Run();
      if (!coverage.empty()) {
        Exec(db, "CREATE TABLE HD_Coverage (CoverCountry TEXT NOT NULL, CoverFirstYear INTEGER,"
                 " CoverLastYear INTEGER, CoverProvisionalFrom INTEGER)");
        Statement y(db, "INSERT INTO HD_Coverage VALUES (?,?,?,?)");
        for (const auto& r : coverage) {
          y.Text(1, r.country).Int(2, r.first).Int(3, r.last).Int(4, r.provisionalFrom).Run();
        }
      }
      if (!paidDays.empty()) {
        Exec(db, "CREATE TABLE HD_PaidDays (guid TEXT NOT NULL, PaidDay REAL, PaidCountry TEXT)");
        Statement p(db, "INSERT INTO HD_PaidDays VALUES (?,?,?)");
        for (const auto& r : paidDays) p.Text(1, r.guid).Real(2, r.day).Text(3, r.country).Run();
      }
      Statement c(db, "INSERT INTO Country VALUES (?,?,?,?,?)");
      for (const auto& r : countries) {
        c.Text(1, r.key).Text(2, r.name).Text(3, r.parent).Int(4, r.firstDay)
            .Text(5, r.pattern).Run();
      }
    }
    for (const auto& s : sql_) Exec(db, s);
    Exec(db, "COMMIT");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
  return dir.string() + "/";
}

std::u16string U16(const std::string& utf8) { return hvcal::ToUtf16(utf8); }

double MakeDay(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return static_cast<double>(
      (sys_days{year{y} / month{m} / day{d}} - sys_days{year{1899} / December / 30}).count());
}

}  // namespace hvtest
