// hvcalendar for C++: working days and holidays in std::chrono terms, over the hv_* C
// interface of calendar.h. Header-only; it calls only the C exports.
//
// The classic questions first:
//
//   #include <hvcalendar/calendar.hpp>
//   using namespace std::chrono;
//   hvcalendar::Database db(hvcalendar::DefaultDatabasePath());   // the installed one
//   hvcalendar::Calendar ru(db, "RU");                  // keys are case-insensitive
//
//   // Is this a working day?
//   ru.IsWorkingDay(2024y / May / 1);                   // false: Labour Day
//   ru.IsWorkingDay(2024y / April / 27);                // true: a Saturday worked by transfer
//
//   // How many working days in this period? Both ends count, as NETWORKDAYS.
//   ru.Count(2024y / January / 1, 2024y / December / 31).working_days;   // 248
//
//   // 20 working days from now; one working day back (always a working day).
//   const sys_days today = floor<days>(system_clock::now());
//   sys_days due = ru.AddWorkingDays(today, 20);
//   ru.AddWorkingDays(2025y / January / 1, -1);          // 2024-12-28, a working Saturday
//
//   // The holidays of 2025, named in Russian where the data has it.
//   for (const hvcalendar::DayInfo& d : ru.Holidays(2025, "ru"))
//     std::cout << hvcalendar::IsoDate(d.day) << " " << d.name << "\n";
//
//   // The working-time norm of a year, for a 40-hour week.
//   ru.YearNorm(2024, 40).hours;                              // 1979
//
// Days are std::chrono::sys_days; a year_month_day converts to one on its own. Texts are
// UTF-8. Handles are move-only and close themselves; a Calendar keeps its database open, so
// it may outlive the Database object it was opened from. Both may be shared by threads.
//
// Keys are found as a user types them: "de-by", "DE_BY" or "Bayern" opens DE-BY
// (Database::FindKey). Conventions and day kinds have one set of names in every host:
//   hvcalendar::ParseConvention("Modified-Following");  // Convention::modified_following
//   std::cout << hvcalendar::Name(hvcalendar::DayKind::transferred_off) << "\n";  // "transferred_off"
//
// Errors throw hvcalendar::Error, which carries the interface's status (Status::not_found
// for an unknown key, its message naming the closest keys). An answer that reaches outside
// the years the key's data covers is still given (only the week counts there): counts,
// norms and day lists say so in `outside_data`, Calendar::Covers tells it for any period,
// and a Calendar opened with OutsideData::raise throws Error{Status::outside_data} instead.
// Calendar::OnOutsideData hands the library's notice of each such answer to the host (a
// command-line tool prints a warning, Python warns). An answer that touches a provisional
// year (projected from rules, not yet decreed: RU from 2027) says so in `provisional`, and
// Calendar::OnProvisional hands its notice over; it is never an error, whatever the mode.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hvcalendar/calendar.h"

namespace hvcalendar {

using Day = std::chrono::sys_days;

// ---- Errors ----------------------------------------------------------------------------

enum class Status : int32_t {
  ok = HV_OK,
  outside_data = HV_OUTSIDE_DATA,
  provisional = HV_PROVISIONAL,
  argument = HV_E_ARGUMENT,  // a bad argument: a day outside 0100-01-01 .. 9999-12-31, ...
  not_found = HV_E_NOT_FOUND,  // an unknown key or file
  store = HV_E_STORE,          // the database cannot be opened or read, a wrong password
  data = HV_E_DATA,
  limit = HV_E_LIMIT,  // no working day within reach
  no_memory = HV_E_NOMEM,
  internal = HV_E_INTERNAL
};

class Error : public std::runtime_error {
 public:
  Error(Status status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  Status status() const { return status_; }

 private:
  Status status_;
};

// What a Calendar does with an answer that reaches outside the key's data.
enum class OutsideData { answer, raise };

namespace detail {

// Throws the thread's last error for a failing status, and for an answer outside the data
// when the mode raises; else the answer's notice flags (HV_OUTSIDE_DATA, HV_PROVISIONAL).
inline hv_status Check(hv_status s, OutsideData mode = OutsideData::answer) {
  if (s == HV_OK) return HV_OK;
  if (s > HV_OK) {
    if ((s & HV_OUTSIDE_DATA) && mode == OutsideData::raise) {
      throw Error(Status::outside_data, hv_last_notice(HV_OUTSIDE_DATA));
    }
    return s;
  }
  throw Error(static_cast<Status>(s), hv_last_error());
}

inline hv_day ToC(Day d) {
  const auto n = d.time_since_epoch().count();
  if (n < HV_DAY_MIN || n > HV_DAY_MAX) {
    throw Error(Status::argument, "the day lies outside 0100-01-01 .. 9999-12-31");
  }
  return static_cast<hv_day>(n);
}

inline Day FromC(hv_day d) { return Day{std::chrono::days{d}}; }

inline std::string Text(const char* s) { return s ? s : ""; }

inline std::array<bool, 7> Week(const uint8_t w[7]) {
  std::array<bool, 7> out{};
  for (int i = 0; i < 7; ++i) out[i] = w[i] != 0;
  return out;
}

}  // namespace detail

// ---- Results -----------------------------------------------------------------------------

// A period's days, both ends included.
struct Counts {
  int64_t calendar_days = 0, working_days = 0, days_off = 0;
  int64_t holidays = 0;  // holidays and transferred days off on days the week works
  int64_t weeks = 0;     // whole weeks
  bool outside_data = false;
  bool provisional = false;  // the period touches a provisional year
};

enum class DayKind {
  working = HV_KIND_WORKING,
  weekend = HV_KIND_WEEKEND,
  holiday = HV_KIND_HOLIDAY,
  transferred_off = HV_KIND_TRANSFERRED_OFF,
  transferred_work = HV_KIND_TRANSFERRED_WORK,
  paid_non_working = HV_KIND_PAID_NON_WORKING  // off with pay by decree; worked for norms
};

struct DayInfo {
  Day day;
  DayKind kind = DayKind::working;
  bool working = false;
  bool shortened = false;  // an official shortened (pre-holiday) working day
  double hours_cut = 0;    // the hours a shortened day loses
  double part_day = 0;     // the share of the day a part-day holiday takes
  std::string name;        // in the language asked, its base language, the country's, English, the key
  std::string row_key;     // the database row behind it, "" when none
};

struct DayList {
  std::vector<DayInfo> days;
  bool outside_data = false;
  bool provisional = false;
  auto begin() const { return days.begin(); }
  auto end() const { return days.end(); }
  size_t size() const { return days.size(); }
  const DayInfo& operator[](size_t i) const { return days[i]; }
};

struct Norm {
  int64_t working_days = 0, shortened_days = 0;
  double hours = 0;
  bool without_short_days = false;  // the database has no shortened days to subtract
  bool outside_data = false;
  bool provisional = false;
};

enum class Convention {
  unadjusted = HV_UNADJUSTED,
  following = HV_FOLLOWING,
  modified_following = HV_MODIFIED_FOLLOWING,
  preceding = HV_PRECEDING,
  modified_preceding = HV_MODIFIED_PRECEDING,
  nearest = HV_NEAREST
};

// ---- Names ----------------------------------------------------------------------------------

// The canonical snake_case name ("modified_following", "transferred_off"); "" for a value
// that names nothing.
inline std::string_view Name(Convention convention) {
  const char* name = hv_convention_name(static_cast<hv_convention>(convention));
  return name ? name : "";
}
inline std::string_view Name(DayKind kind) {
  const char* name = hv_day_kind_name(static_cast<hv_day_kind>(kind));
  return name ? name : "";
}

// A name in any case, with '-', '_' or ' ' between its words; conventions also take
// forward, backward, modifiedfollowing and modifiedpreceding. Throws Error{Status::argument}
// naming the choices for an unknown one.
inline Convention ParseConvention(std::string_view name) {
  const std::string text(name);
  hv_convention out = 0;
  detail::Check(hv_convention_from_name(text.c_str(), &out));
  return static_cast<Convention>(out);
}
inline DayKind ParseDayKind(std::string_view name) {
  const std::string text(name);
  hv_day_kind out = 0;
  detail::Check(hv_day_kind_from_name(text.c_str(), &out));
  return static_cast<DayKind>(out);
}

// Every convention and every day kind, in the order of their values.
inline std::vector<Convention> Conventions() {
  std::vector<Convention> out;
  for (hv_convention c = 0; hv_convention_name(c); ++c) out.push_back(static_cast<Convention>(c));
  return out;
}
inline std::vector<DayKind> DayKinds() {
  std::vector<DayKind> out;
  for (hv_day_kind k = 0; hv_day_kind_name(k); ++k) out.push_back(static_cast<DayKind>(k));
  return out;
}

// A Day as the C interface's day number, and back; Error{Status::argument} for a day
// outside 0100-01-01 .. 9999-12-31.
inline hv_day DayNumber(Day d) { return detail::ToC(d); }
inline Day FromDayNumber(hv_day d) { return detail::FromC(d); }

// ---- Markets -------------------------------------------------------------------------------
//
// A market (a key named by its MIC: "XNYS") answers every day question as any key does,
// and has sessions: instants are std::chrono::sys_seconds (UTC), local times minutes from
// the trading day's local midnight.
//
//   using namespace std::chrono;
//   hvcalendar::Database db(hvcalendar::DefaultDatabasePath());
//   hvcalendar::Calendar nyse(db, "XNYS");
//   const hvcalendar::Session s = nyse.SessionOf(2024y / July / 3);   // s.early_close
//   nyse.IsOpen(sys_days{2024y / July / 3} + 17h);                    // false: closed at 13:00 New York
//   const auto week = nyse.TradingTime(sys_days{2024y / July / 1}, sys_days{2024y / July / 6});
//   std::cout << s.early_close << " " << duration_cast<minutes>(week).count() << "\n";  // 1 1380

using Instant = std::chrono::sys_seconds;

struct MarketInfo {
  std::string key, name, country, time_zone;  // "XNYS", ..., "US", "America/New_York"
};

struct Session {
  Day day;
  bool trading = false, early_close = false, late_open = false, has_break = false;
  Instant open, close, break_start, break_end;  // UTC; break_* = close without a break
  std::chrono::seconds open_offset{0}, close_offset{0};  // east of UTC, at open and close
  std::chrono::minutes local_open{0}, local_close{0}, local_break_start{-1}, local_break_end{-1};
};

enum class MarketState : int32_t {
  open = HV_MARKET_OPEN,
  in_break = HV_MARKET_BREAK,
  before_open = HV_MARKET_BEFORE_OPEN,
  after_close = HV_MARKET_AFTER_CLOSE,
  closed_day = HV_MARKET_CLOSED_DAY,
  outside_data = HV_MARKET_OUTSIDE_DATA
};
// "open", "break", "before_open", ...
inline std::string Name(MarketState state) {
  const char* name = hv_market_state_name(static_cast<hv_market_state>(state));
  return name ? name : "";
}

struct KeyInfo {
  std::string key, name, parent;  // parent "" for a country, "market" for a market
  int first_day_of_week = 1;      // 1 Monday .. 7 Sunday
  std::array<bool, 7> week{};     // [0] Monday; true = a working day
};

struct CalendarInfo {
  std::string key, name;
  int first_year = 0, last_year = -1;  // the years the data covers; none when last < first
  int first_day_of_week = 1;
  std::array<bool, 7> week{};
  bool has_short_days = false;
  int provisional_from = 0;  // the first provisional year; 0 when none is
};

// A week in force from `first` to `last`, both included (see hv_calendar_weeks).
struct WeekSpan {
  Day first, last;
  std::array<bool, 7> week{};  // [0] Monday; true = a working day
};

// ---- Databases -----------------------------------------------------------------------------

class Database {
 public:
  // Opens a holiday database read-only; `password` for an encrypted one; `check` runs the
  // integrity check first. Throws Status::not_found for a missing file, store for the rest.
  // A postgresql:// URI opens the tables hvcal db push copied there (see hv_db_open).
  explicit Database(const std::string& path, const std::string& password = {},
                    bool check = false) {
    detail::Check(hv_db_open(path.c_str(), password.empty() ? nullptr : password.c_str(),
                             check ? HV_OPEN_CHECK : 0u, &db_));
  }
  // Databases as an ordered list, later over earlier (see hv_db_open_list): a company's
  // layer over the shipped data is {DefaultDatabasePath(), "acme/holidays.hdb"}.
  explicit Database(const std::vector<std::string>& paths, const std::string& password = {},
                    bool check = false) {
    std::vector<const char*> list;
    for (const std::string& p : paths) list.push_back(p.c_str());
    detail::Check(hv_db_open_list(list.data(), list.size(),
                                  password.empty() ? nullptr : password.c_str(),
                                  check ? HV_OPEN_CHECK : 0u, &db_));
  }
  Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Database& operator=(Database&& other) noexcept {
    if (this != &other) {
      hv_db_close(db_);
      db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { hv_db_close(db_); }

  // A pushed database: loads a newer push; true when it did (see hv_db_refresh).
  bool Refresh() {
    int32_t changed = 0;
    detail::Check(hv_db_refresh(db_, &changed));
    return changed != 0;
  }

  // The key `text` means: a key in any case ("de-by"), or a country's or region's name
  // ("Bayern"), as the database writes it ("DE-BY"). Error{Status::not_found} naming the
  // closest keys when none matches, or the keys a name shared by several belongs to.
  std::string FindKey(std::string_view text) const {
    const std::string typed(text);
    const char* key = nullptr;
    detail::Check(hv_db_find_key(db_, typed.c_str(), &key));
    return detail::Text(key);
  }

  // Every key, sorted.
  std::vector<KeyInfo> Keys() const {
    size_t n = 0;
    detail::Check(hv_db_key_count(db_, &n));
    std::vector<KeyInfo> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      hv_key_info k{};
      detail::Check(hv_db_key_at(db_, i, &k));
      keys.push_back({detail::Text(k.key), detail::Text(k.name), detail::Text(k.parent),
                      k.first_day_of_week, detail::Week(k.week)});
    }
    return keys;
  }

  // The language codes of the names, sorted.
  std::vector<std::string> Languages() const {
    size_t n = 0;
    detail::Check(hv_db_language_count(db_, &n));
    std::vector<std::string> codes;
    for (size_t i = 0; i < n; ++i) {
      const char* code = nullptr;
      detail::Check(hv_db_language_at(db_, i, &code));
      codes.push_back(detail::Text(code));
    }
    return codes;
  }

  // Every market, sorted by key.
  std::vector<MarketInfo> Markets() const {
    size_t n = 0;
    detail::Check(hv_db_market_count(db_, &n));
    std::vector<MarketInfo> out;
    for (size_t i = 0; i < n; ++i) {
      hv_market_info m{};
      detail::Check(hv_db_market_at(db_, i, &m));
      out.push_back({detail::Text(m.key), detail::Text(m.name), detail::Text(m.country),
                     detail::Text(m.time_zone)});
    }
    return out;
  }
  // The tz database version the markets' offsets come from ("2025b"); "" without markets.
  std::string TzdataVersion() const {
    const char* version = nullptr;
    detail::Check(hv_db_tzdata_version(db_, &version));
    return detail::Text(version);
  }

  hv_db* get() const { return db_; }

 private:
  hv_db* db_ = nullptr;
};

// ---- Calendars -----------------------------------------------------------------------------

class Calendar {
 public:
  // The calendar of a key ("RU", "de-by") or of a name ("Germany"; see Database::FindKey),
  // with its own week or `week` (Monday first).
  Calendar(const Database& db, std::string_view key, OutsideData mode = OutsideData::answer)
      : mode_(mode) {
    Open(db, key, nullptr);
  }
  Calendar(const Database& db, std::string_view key, const std::array<bool, 7>& week,
           OutsideData mode = OutsideData::answer)
      : mode_(mode) {
    uint8_t flags[7];
    for (int i = 0; i < 7; ++i) flags[i] = week[i] ? 1 : 0;
    Open(db, key, flags);
  }
  Calendar(Calendar&& other) noexcept
      : cal_(std::exchange(other.cal_, nullptr)),
        mode_(other.mode_),
        info_(other.info_),
        notice_(std::move(other.notice_)),
        provisionalNotice_(std::move(other.provisionalNotice_)),
        provisionalFrom_(other.provisionalFrom_) {}
  Calendar& operator=(Calendar&& other) noexcept {
    if (this != &other) {
      hv_calendar_close(cal_);
      cal_ = std::exchange(other.cal_, nullptr);
      mode_ = other.mode_;
      info_ = other.info_;
      notice_ = std::move(other.notice_);
      provisionalNotice_ = std::move(other.provisionalNotice_);
      provisionalFrom_ = other.provisionalFrom_;
    }
    return *this;
  }
  Calendar(const Calendar&) = delete;
  Calendar& operator=(const Calendar&) = delete;
  ~Calendar() { hv_calendar_close(cal_); }

  // Called with the library's message ("the holiday data of RU covers 2000 to 2026; ...")
  // for every answer that reaches outside the key's data, when the mode is
  // OutsideData::answer. An empty function stops it.
  void OnOutsideData(std::function<void(const std::string& message)> notice) {
    notice_ = std::move(notice);
  }
  // Called with the library's message ("the holiday data of RU is provisional from 2027: ...")
  // for every answer that touches a provisional year. An empty function stops it.
  void OnProvisional(std::function<void(const std::string& message)> notice) {
    provisionalNotice_ = std::move(notice);
  }

  CalendarInfo Info() const {
    return {detail::Text(info_.key), detail::Text(info_.name), info_.first_year, info_.last_year,
            info_.first_day_of_week, detail::Week(info_.week), info_.has_short_days != 0,
            provisionalFrom_};
  }

  // The weeks the calendar answers by, in order of date, from 0100-01-01 to 9999-12-31:
  // one span for a key whose week never changed (see hv_calendar_weeks).
  std::vector<WeekSpan> Weeks() const {
    size_t n = 0;
    detail::Check(hv_calendar_weeks(cal_, nullptr, 0, &n));
    std::vector<hv_week_span> raw(n);
    detail::Check(hv_calendar_weeks(cal_, raw.data(), raw.size(), &n));
    std::vector<WeekSpan> out;
    for (size_t i = 0; i < n && i < raw.size(); ++i) {
      out.push_back({detail::FromC(raw[i].first), detail::FromC(raw[i].last), detail::Week(raw[i].week)});
    }
    return out;
  }

  // Whether the key's data covers every year of [first, last].
  bool Covers(Day first, Day last) const {
    if (info_.last_year < info_.first_year) return false;
    const int a = static_cast<int>(std::chrono::year_month_day{first}.year());
    const int b = static_cast<int>(std::chrono::year_month_day{last}.year());
    return a >= info_.first_year && b <= info_.last_year;
  }
  bool Covers(Day d) const { return Covers(d, d); }
  // Whether the key's data of `year` is provisional (projected, not yet decreed).
  bool IsProvisional(int year) const {
    return provisionalFrom_ != 0 && year >= provisionalFrom_ && year <= info_.last_year;
  }

  bool IsWorkingDay(Day d) const {
    int32_t working = 0;
    Checked(hv_is_working_day(cal_, detail::ToC(d), &working));
    return working != 0;
  }

  // [first, last], both included; all zero when last < first.
  Counts Count(Day first, Day last) const {
    hv_counts c{};
    const hv_status notes = Checked(hv_count(cal_, detail::ToC(first), detail::ToC(last), &c));
    return {c.calendar_days, c.working_days, c.days_off, c.holidays, c.weeks,
            (notes & HV_OUTSIDE_DATA) != 0, (notes & HV_PROVISIONAL) != 0};
  }
  Counts CountYear(int year) const { return Count(YearStart(year), YearEnd(year)); }

  // n working days after `from` (n > 0) or before it (n < 0), always a working day; n = 0
  // gives `from` adjusted by following.
  Day AddWorkingDays(Day from, int64_t n) const {
    hv_day out = 0;
    Checked(hv_add_working_days(cal_, detail::ToC(from), n, &out));
    return detail::FromC(out);
  }

  Day Adjust(Day d, Convention convention) const {
    hv_day out = 0;
    Checked(hv_adjust(cal_, detail::ToC(d), static_cast<hv_convention>(convention), &out));
    return detail::FromC(out);
  }

  // The first working day strictly after, the last strictly before.
  Day NextWorkingDay(Day d) const {
    hv_day out = 0;
    Checked(hv_next_working_day(cal_, detail::ToC(d), &out));
    return detail::FromC(out);
  }
  Day PrevWorkingDay(Day d) const {
    hv_day out = 0;
    Checked(hv_prev_working_day(cal_, detail::ToC(d), &out));
    return detail::FromC(out);
  }

  // Working days of first[i] .. last[i] (0 when reversed). Arrays of hv_day run in one call
  // without copies:  cal.CountMany(std::span<const hv_day>(f), std::span<const hv_day>(l)).
  std::vector<int64_t> CountMany(std::span<const hv_day> first, std::span<const hv_day> last) const {
    if (first.size() != last.size()) throw Error(Status::argument, "first and last differ in length");
    std::vector<int64_t> working(first.size());
    Checked(hv_count_many(cal_, first.data(), last.data(), first.size(), working.data()));
    return working;
  }
  std::vector<int64_t> CountMany(std::span<const Day> first, std::span<const Day> last) const {
    return CountMany(std::span<const hv_day>(ToC(first)), std::span<const hv_day>(ToC(last)));
  }

  // from[i] adjusted by `roll`, then moved by offsets[i] working days.
  std::vector<Day> AddMany(std::span<const Day> from, std::span<const int64_t> offsets,
                           Convention roll = Convention::unadjusted) const {
    const std::vector<hv_day> out = AddMany(std::span<const hv_day>(ToC(from)), offsets, roll);
    std::vector<Day> result;
    result.reserve(out.size());
    for (hv_day d : out) result.push_back(detail::FromC(d));
    return result;
  }
  // The same over arrays of hv_day, in one call without copies.
  std::vector<hv_day> AddMany(std::span<const hv_day> from, std::span<const int64_t> offsets,
                              Convention roll = Convention::unadjusted) const {
    if (from.size() != offsets.size()) throw Error(Status::argument, "from and offsets differ in length");
    std::vector<hv_day> out(from.size());
    Checked(hv_add_many(cal_, from.data(), offsets.data(), from.size(),
                        static_cast<hv_convention>(roll), out.data()));
    return out;
  }

  // The holidays, transfers and shortened or part-day days of [first, last]; names in
  // `lang` ("" asks for English) with the fallback of DayInfo::name.
  DayList SpecialDays(Day first, Day last, std::string_view lang = {}) const {
    return List(&hv_special_days, first, last, lang);
  }
  DayList Holidays(int year, std::string_view lang = {}) const {
    return SpecialDays(YearStart(year), YearEnd(year), lang);
  }
  // Every day of [first, last].
  DayList AllDays(Day first, Day last, std::string_view lang = {}) const {
    return List(&hv_all_days, first, last, lang);
  }

  // The working-time norm of [first, last] for a week of week_hours.
  Norm NormOf(Day first, Day last, double week_hours = 40) const {
    hv_norm n{};
    const hv_status notes =
        Checked(hv_norm_get(cal_, detail::ToC(first), detail::ToC(last), week_hours, &n));
    return {n.working_days, n.shortened_days, n.hours, n.without_short_days != 0,
            (notes & HV_OUTSIDE_DATA) != 0, (notes & HV_PROVISIONAL) != 0};
  }
  Norm YearNorm(int year, double week_hours = 40) const {
    return NormOf(YearStart(year), YearEnd(year), week_hours);
  }

  // ---- A market's sessions (Error{Status::argument} for a key that is no market) ----

  Session SessionOf(Day d) const {
    hv_session s{};
    Checked(hv_session_get(cal_, detail::ToC(d), &s));
    return SessionFromC(s);
  }
  // The sessions of [first, last], both included.
  std::vector<Session> Sessions(Day first, Day last) const {
    const hv_day a = detail::ToC(first), b = detail::ToC(last);
    std::vector<hv_session> raw(b >= a ? static_cast<size_t>(b - a) + 1 : 0);
    size_t n = 0;
    Checked(hv_sessions(cal_, a, b, raw.data(), raw.size(), &n));
    std::vector<Session> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(SessionFromC(raw[i]));
    return out;
  }
  bool IsOpen(Instant t) const {
    int32_t open = 0;
    Checked(hv_is_open(cal_, t.time_since_epoch().count(), &open));
    return open != 0;
  }
  // Whether open at t, and if not why; `day` gets the trading day the instant belongs to.
  MarketState StateAt(Instant t, Day* day = nullptr) const {
    hv_market_state state = 0;
    hv_day d = 0;
    Checked(hv_market_state_at(cal_, t.time_since_epoch().count(), &state, &d));
    if (day) *day = detail::FromC(d);
    return static_cast<MarketState>(state);
  }
  // Strictly after or before t; Error{Status::limit} when none lies in the covered years.
  Instant NextOpen(Instant t) const { return Step(hv_next_open, t); }
  Instant NextClose(Instant t) const { return Step(hv_next_close, t); }
  Instant PrevOpen(Instant t) const { return Step(hv_prev_open, t); }
  Instant PrevClose(Instant t) const { return Step(hv_prev_close, t); }
  // Trading time from `from` to `to`, breaks and closed days left out.
  std::chrono::seconds TradingTime(Instant from, Instant to) const {
    int64_t seconds = 0;
    Checked(hv_trading_seconds(cal_, from.time_since_epoch().count(), to.time_since_epoch().count(),
                               &seconds));
    return std::chrono::seconds{seconds};
  }
  // The market's offset from UTC at t (east positive).
  std::chrono::seconds UtcOffset(Instant t) const {
    int32_t offset = 0;
    Checked(hv_market_utc_offset(cal_, t.time_since_epoch().count(), &offset));
    return std::chrono::seconds{offset};
  }
  std::vector<Day> EarlyCloses(int year) const {
    size_t n = 0;
    Checked(hv_early_closes(cal_, year, nullptr, 0, &n));
    std::vector<hv_day> raw(n);
    Checked(hv_early_closes(cal_, year, raw.data(), raw.size(), &n));
    std::vector<Day> out;
    for (size_t i = 0; i < n && i < raw.size(); ++i) out.push_back(detail::FromC(raw[i]));
    return out;
  }

  hv_calendar* get() const { return cal_; }

 private:
  static Session SessionFromC(const hv_session& s) {
    Session out;
    out.day = detail::FromC(s.day);
    out.trading = s.flags & HV_SESSION_TRADING;
    out.early_close = s.flags & HV_SESSION_EARLY_CLOSE;
    out.late_open = s.flags & HV_SESSION_LATE_OPEN;
    out.has_break = s.flags & HV_SESSION_BREAK;
    out.open = Instant{std::chrono::seconds{s.open}};
    out.close = Instant{std::chrono::seconds{s.close}};
    out.break_start = Instant{std::chrono::seconds{s.break_start}};
    out.break_end = Instant{std::chrono::seconds{s.break_end}};
    out.open_offset = std::chrono::seconds{s.open_offset};
    out.close_offset = std::chrono::seconds{s.close_offset};
    out.local_open = std::chrono::minutes{s.local_open};
    out.local_close = std::chrono::minutes{s.local_close};
    out.local_break_start = std::chrono::minutes{s.local_break_start};
    out.local_break_end = std::chrono::minutes{s.local_break_end};
    return out;
  }
  Instant Step(hv_status (*call)(const hv_calendar*, hv_instant, hv_instant*), Instant t) const {
    hv_instant out = 0;
    Checked(call(cal_, t.time_since_epoch().count(), &out));
    return Instant{std::chrono::seconds{out}};
  }

  using ListCall = hv_status (*)(const hv_calendar*, hv_day, hv_day, const char*, hv_day_list**);

  static Day YearStart(int year) {
    return Day{std::chrono::year{year} / std::chrono::January / 1};
  }
  static Day YearEnd(int year) { return Day{std::chrono::year{year} / std::chrono::December / 31}; }

  static std::vector<hv_day> ToC(std::span<const Day> days) {
    std::vector<hv_day> out;
    out.reserve(days.size());
    for (Day d : days) out.push_back(detail::ToC(d));
    return out;
  }

  // A failing status throws; HV_OUTSIDE_DATA hands its notice over or throws, as the mode
  // says; HV_PROVISIONAL hands its notice over. Returns the notice flags.
  hv_status Checked(hv_status status) const {
    const hv_status notes = detail::Check(status, mode_);
    if (notes == HV_OK) [[likely]] return notes;
    if ((notes & HV_OUTSIDE_DATA) && notice_) notice_(hv_last_notice(HV_OUTSIDE_DATA));
    if ((notes & HV_PROVISIONAL) && provisionalNotice_) {
      provisionalNotice_(hv_last_notice(HV_PROVISIONAL));
    }
    return notes;
  }

  void Open(const Database& db, std::string_view key, const uint8_t* week) {
    // The key as typed first: opening asks a pushed database for a newer version, which
    // the key may be new in. Anything else is looked up as a user means it.
    const std::string typed(key);
    hv_status status = hv_calendar_open(db.get(), typed.c_str(), week, &cal_);
    if (status == HV_E_NOT_FOUND) {
      const char* found = nullptr;
      status = hv_db_find_key(db.get(), typed.c_str(), &found);
      if (status == HV_OK) status = hv_calendar_open(db.get(), found, week, &cal_);
    }
    detail::Check(status);
    if (hv_calendar_info_get(cal_, &info_) != HV_OK ||
        hv_calendar_provisional_from(cal_, &provisionalFrom_) != HV_OK) {
      const std::string message = hv_last_error();
      hv_calendar_close(cal_);
      throw Error(Status::internal, message);
    }
  }

  DayList List(ListCall call, Day first, Day last, std::string_view lang) const {
    const std::string code(lang);
    hv_day_list* list = nullptr;
    const hv_status status = call(cal_, detail::ToC(first), detail::ToC(last), code.c_str(), &list);
    struct Free {
      hv_day_list* l;
      ~Free() { hv_day_list_free(l); }
    } hold{list};  // also when OutsideData::raise throws below
    DayList out;
    const hv_status notes = Checked(status);
    out.outside_data = (notes & HV_OUTSIDE_DATA) != 0;
    out.provisional = (notes & HV_PROVISIONAL) != 0;
    out.days.reserve(list->count);
    for (size_t i = 0; i < list->count; ++i) {
      const hv_day_info& d = list->days[i];
      out.days.push_back({detail::FromC(d.day), static_cast<DayKind>(d.kind), d.working != 0,
                          d.shortened != 0, d.hours_cut, d.part_day, detail::Text(d.name),
                          detail::Text(d.row_key)});
    }
    return out;
  }

  hv_calendar* cal_ = nullptr;
  OutsideData mode_ = OutsideData::answer;
  hv_calendar_info info_{};  // its texts live as long as cal_
  std::function<void(const std::string&)> notice_;
  std::function<void(const std::string&)> provisionalNotice_;
  int32_t provisionalFrom_ = 0;
};

// ---- Helpers -------------------------------------------------------------------------------

// The holiday database installed with the library (see hv_default_db_path).
inline std::string DefaultDatabasePath() { return hv_default_db_path(); }

// "2024-03-01": a day as ISO 8601 writes it (libstdc++ before GCC 14 cannot print a
// std::chrono date).
inline std::string IsoDate(Day d) {
  const std::chrono::year_month_day ymd{d};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

// The day count of the 30/360 conventions: European (30E/360) or US; include_first adds
// the first day.  Days360(2024y / January / 31, 2024y / March / 31, true) == 60
inline int64_t Days360(Day first, Day last, bool european, bool include_first = false) {
  int64_t days = 0;
  detail::Check(hv_days360(detail::ToC(first), detail::ToC(last), european ? 1 : 0,
                           include_first ? 1 : 0, &days));
  return days;
}

}  // namespace hvcalendar
