#include "db_diff.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <tuple>
#include <set>

#include "cli_common.h"
#include "db_commands.h"
#include "db_io.h"
#include "day_math.h"
#include "hvcalendar/calendar.hpp"

namespace hvcal::db {
namespace {

using hvcalendar::Day;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The names of each row of a database, by language, read from its tables: the library
// gives a day's name in one language only.
class RowTexts {
 public:
  using Texts = std::map<std::string, std::string>;

  void Add(const Source& source) {
    for (const Region& region : source.regions) {
      const std::string key = Upper(region.key);
      std::map<std::string, Texts>& byName = names_[key];
      for (const NameRow& n : region.names) byName[n.name][n.lang] = n.text;
      std::map<std::string, const Texts*>& own = rows_[key];
      auto take = [&](const std::string& id, const std::string& name) {
        auto found = byName.find(name);
        if (found == byName.end()) return;
        own[id] = &found->second;
        anyKey_.emplace(id, &found->second);
      };
      for (const auto& h : region.holidays) take(h.id, h.name);
      for (const auto& e : region.exceptions) take(e.id, e.name);
      for (const auto& s : region.shortDays) take(s.id, s.name);
      if (region.hasCoverage) provisional_[key] = region.coverage.provisionalFrom;
      if (!region.weeks.empty()) weeks_[key] = region.weeks;
      if (region.hasMarket) markets_[key] = MarketOf(region);
    }
  }

  // A market's zone, hours, days with other hours and offsets, as KeyState holds them.
  struct Market {
    std::string timeZone;
    std::vector<std::string> hours, sessionDays, utcOffsets;
  };
  const Market* MarketState(const std::string& key) const {
    auto m = markets_.find(key);
    return m == markets_.end() ? nullptr : &m->second;
  }

  // The weeks by date of a key, sorted; empty for none.
  std::vector<WeekRow> Weeks(const std::string& key) const {
    auto w = weeks_.find(key);
    if (w == weeks_.end()) return {};
    std::vector<WeekRow> sorted = w->second;
    std::sort(sorted.begin(), sorted.end(), [](const WeekRow& a, const WeekRow& b) { return a.from < b.from; });
    return sorted;
  }

  // The row's names: the key's own row first, else a row of that id in another key
  // (a region may answer with its country's rows).
  // Valid as long as this object; null for a row without names.
  const Texts* Of(const std::string& key, const std::string& rowId) const {
    if (rowId.empty()) return nullptr;
    if (auto k = rows_.find(key); k != rows_.end()) {
      if (auto r = k->second.find(rowId); r != k->second.end()) return r->second;
    }
    auto r = anyKey_.find(rowId);
    return r == anyKey_.end() ? nullptr : r->second;
  }

  int ProvisionalFrom(const std::string& key) const {
    auto p = provisional_.find(key);
    return p == provisional_.end() ? 0 : p->second;
  }

 private:
  std::map<std::string, std::map<std::string, Texts>> names_;  // key -> name -> texts
  std::map<std::string, std::map<std::string, const Texts*>> rows_;  // key -> row id -> texts
  std::map<std::string, const Texts*> anyKey_;
  std::map<std::string, int> provisional_;
  std::map<std::string, std::vector<WeekRow>> weeks_;
  std::map<std::string, Market> markets_;

  static Market MarketOf(const Region& region) {
    Market m;
    m.timeZone = region.market.timeZone;
    std::vector<SessionRow> hours = region.sessions;
    std::sort(hours.begin(), hours.end(), [](const SessionRow& a, const SessionRow& b) {
      return std::tie(a.from, a.weekdays) < std::tie(b.from, b.weekdays);
    });
    for (const SessionRow& h : hours) {
      std::string text = (h.from ? FormatDateTime(h.from).substr(0, 10) : "") + ".." +
                         (h.to ? FormatDateTime(h.to).substr(0, 10) : "") + " " + h.weekdays + " " +
                         Clock(h.open) + "-" + Clock(h.close);
      if (h.breakStart >= 0) text += ", break " + Clock(h.breakStart) + "-" + Clock(h.breakEnd);
      m.hours.push_back(std::move(text));
    }
    std::vector<SessionDayRow> days = region.sessionDays;
    std::sort(days.begin(), days.end(), [](const SessionDayRow& a, const SessionDayRow& b) {
      return std::tie(a.date, a.lateOpen) < std::tie(b.date, b.lateOpen);
    });
    for (const SessionDayRow& d : days) {
      m.sessionDays.push_back(FormatDateTime(d.date).substr(0, 10) + " " + (d.lateOpen ? kLateOpen : kEarlyClose) +
                              " " + Clock(d.minutes));
    }
    for (const TzOffsetRow& o : region.tzOffsets) {
      const int64_t days = o.from >= 0 ? o.from / 86400 : (o.from - 86399) / 86400;
      const int64_t second = o.from - days * 86400;
      const int32_t east = o.offset < 0 ? -o.offset : o.offset;
      char text[64];
      std::snprintf(text, sizeof text, "%sT%02d:%02d:%02dZ %c%02d:%02d",
                    FormatDateTime(static_cast<double>(days) + 25569.0).substr(0, 10).c_str(),
                    static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                    static_cast<int>(second % 60), o.offset < 0 ? '-' : '+', east / 3600, east / 60 % 60);
      m.utcOffsets.push_back(text);
    }
    return m;
  }

  // "09:30", "17:00-1" (the evening before) for minutes from the day's local midnight.
  static std::string Clock(int minutes) {
    const bool before = minutes < 0;
    if (before) minutes += 24 * 60;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d%s", minutes / 60, minutes % 60, before ? "-1" : "");
    return text;
  }
};

// One side of the comparison: the library's answers and the rows' names.
struct Side {
  std::string file;
  hvcalendar::Database db;
  std::map<std::string, hvcalendar::KeyInfo> keys;  // by the key in upper case
  RowTexts texts;
};

Side Open(const std::string& file, const std::string& password) {
  Problems problems;
  Source source = ReadDatabase(file, password, problems);
  FailOnProblems(problems, file + " cannot be compared");
  try {
    Side side{file, hvcalendar::Database(file, password), {}, {}};
    for (hvcalendar::KeyInfo& k : side.db.Keys()) {
      std::string key = Upper(k.key);
      side.keys.emplace(std::move(key), std::move(k));
    }
    side.texts.Add(source);
    return side;
  } catch (const hvcalendar::Error& e) {
    throw std::runtime_error(file + ": " + e.what());
  }
}

std::string WeekText(const std::array<bool, 7>& week) {
  std::string text;
  for (bool working : week) text += working ? '1' : '0';
  return text;
}

// "2000-01-01..2021-12-31 1111001; ...": the weeks by date as a text.
std::string WeeksText(const std::vector<WeekRow>& weeks) {
  std::string text;
  for (const WeekRow& w : weeks) {
    text += (text.empty() ? "" : "; ") + FormatDateTime(w.from).substr(0, 10) + ".." +
            FormatDateTime(w.to).substr(0, 10) + " " + w.week;
  }
  return text;
}

KeyState StateOf(const Side& side, const std::string& key, const hvcalendar::Calendar& cal) {
  const hvcalendar::KeyInfo& k = side.keys.at(key);
  const hvcalendar::CalendarInfo info = cal.Info();
  KeyState state;
  state.name = k.name;
  state.parent = k.parent;
  state.firstDayOfWeek = k.first_day_of_week;
  state.week = WeekText(k.week);
  state.firstYear = info.first_year;
  state.lastYear = info.last_year;
  state.provisionalFrom = side.texts.ProvisionalFrom(key);
  state.weeks = WeeksText(side.texts.Weeks(key));
  if (const RowTexts::Market* m = side.texts.MarketState(key)) {
    state.timeZone = m->timeZone;
    state.hours = m->hours;
    state.sessionDays = m->sessionDays;
    state.utcOffsets = m->utcOffsets;
  }
  return state;
}

std::vector<std::string> ChangedFields(const KeyState& a, const KeyState& b) {
  std::vector<std::string> fields;
  if (a.name != b.name) fields.push_back("name");
  if (a.parent != b.parent) fields.push_back("parent");
  if (a.firstDayOfWeek != b.firstDayOfWeek) fields.push_back("first_day_of_week");
  if (a.week != b.week) fields.push_back("week");
  const bool aCovers = a.lastYear >= a.firstYear, bCovers = b.lastYear >= b.firstYear;
  if (aCovers != bCovers || (aCovers && a.firstYear != b.firstYear)) fields.push_back("first_year");
  if (aCovers != bCovers || (aCovers && a.lastYear != b.lastYear)) fields.push_back("last_year");
  if (a.provisionalFrom != b.provisionalFrom) fields.push_back("provisional_from");
  if (a.weeks != b.weeks) fields.push_back("weeks");
  if (a.timeZone != b.timeZone) fields.push_back("time_zone");
  if (a.hours != b.hours) fields.push_back("hours");
  if (a.sessionDays != b.sessionDays) fields.push_back("session_days");
  if (a.utcOffsets != b.utcOffsets) fields.push_back("utc_offsets");
  return fields;
}

Day YearStart(int year) { return Day{std::chrono::year{year} / std::chrono::January / 1}; }
Day YearEnd(int year) { return Day{std::chrono::year{year} / std::chrono::December / 31}; }

// One day as one database answers it, with the names of the row behind it.
struct Answer {
  DayState state;
  const RowTexts::Texts* texts = nullptr;
};

// A day that is special in neither list: the plain day of the week in force on it.
Answer PlainDay(const std::string& week, const std::vector<WeekRow>& weeks, hv_day d) {
  Answer a;
  const double serial = d + 25569.0;  // the TDateTime of the day
  std::string inForce = week;
  for (const WeekRow& w : weeks) {
    if (serial >= w.from && serial < w.to + 1) inForce = w.week;
  }
  a.state.working = inForce[hv_weekday(d) - 1] == '1';
  a.state.kind = a.state.working ? HV_KIND_WORKING : HV_KIND_WEEKEND;
  return a;
}

Answer AnswerOf(const hvcalendar::DayInfo& d, const RowTexts& texts, const std::string& key) {
  Answer a;
  a.state.kind = static_cast<hv_day_kind>(d.kind);
  a.state.working = d.working;
  a.state.shortened = d.shortened;
  a.state.hoursCut = d.hours_cut;
  a.state.partDay = d.part_day;
  a.state.name = d.name;
  a.texts = texts.Of(key, d.row_key);
  return a;
}

// The compared languages (all when `langs` is empty) in which the two rows' names differ.
std::vector<NameChange> NameChanges(const Answer& a, const Answer& b,
                                    const std::set<std::string>& langs) {
  static const RowTexts::Texts kNone;
  const RowTexts::Texts& ta = a.texts ? *a.texts : kNone;
  const RowTexts::Texts& tb = b.texts ? *b.texts : kNone;
  std::vector<NameChange> changes;
  if (a.texts == b.texts || ta == tb) return changes;
  std::set<std::string> both;
  for (const auto& [lang, text] : ta) both.insert(lang);
  for (const auto& [lang, text] : tb) both.insert(lang);
  for (const std::string& lang : both) {
    if (!langs.empty() && !langs.count(lang)) continue;
    auto x = ta.find(lang), y = tb.find(lang);
    std::optional<std::string> before, after;
    if (x != ta.end()) before = x->second;
    if (y != tb.end()) after = y->second;
    if (before != after) changes.push_back({lang, before, after});
  }
  return changes;
}

struct Compared {
  const DiffRequest& request;
  std::set<std::string> langs;  // the languages compared; empty for all
  std::string shownLang;        // "" for English
};

std::vector<DayChange> DayChanges(const Side& a, const Side& b, const std::string& key,
                                  const KeyState& before, const KeyState& after,
                                  const hvcalendar::Calendar& calA,
                                  const hvcalendar::Calendar& calB, const Compared& how) {
  int first = 0, last = -1;
  for (const KeyState* s : {&before, &after}) {
    if (s->lastYear < s->firstYear) continue;
    first = last < first ? s->firstYear : std::min(first, s->firstYear);
    last = std::max(last, s->lastYear);
  }
  if (how.request.fromYear) first = std::max(first, how.request.fromYear);
  if (how.request.toYear) last = std::min(last, how.request.toYear);
  if (last < first) return {};
  std::map<hv_day, std::pair<Answer, Answer>> days;
  const std::vector<WeekRow> weeksA = a.texts.Weeks(key), weeksB = b.texts.Weeks(key);
  for (const hvcalendar::DayInfo& d : calA.SpecialDays(YearStart(first), YearEnd(last), how.shownLang)) {
    hv_day n = hvcalendar::DayNumber(d.day);
    days[n] = {AnswerOf(d, a.texts, key), PlainDay(after.week, weeksB, n)};
  }
  for (const hvcalendar::DayInfo& d : calB.SpecialDays(YearStart(first), YearEnd(last), how.shownLang)) {
    hv_day n = hvcalendar::DayNumber(d.day);
    auto [it, fresh] = days.try_emplace(n, PlainDay(before.week, weeksA, n), Answer{});
    it->second.second = AnswerOf(d, b.texts, key);
  }
  std::vector<DayChange> changes;
  for (auto& [day, answers] : days) {
    auto& [x, y] = answers;
    std::vector<NameChange> names = NameChanges(x, y, how.langs);
    if (x.state.SameStatus(y.state) && names.empty() && x.state.name == y.state.name) continue;
    changes.push_back({day, std::move(x.state), std::move(y.state), std::move(names)});
  }
  return changes;
}

}  // namespace

bool DayState::SameStatus(const DayState& other) const {
  return kind == other.kind && working == other.working && shortened == other.shortened &&
         hoursCut == other.hoursCut && partDay == other.partDay;
}

DbDiff DiffDatabases(const DiffRequest& request) {
  const Side a = Open(request.oldFile, request.password);
  const Side b = Open(request.newFile, request.password);

  std::set<std::string> keys;
  for (const auto& [key, info] : a.keys) keys.insert(key);
  for (const auto& [key, info] : b.keys) keys.insert(key);
  if (!request.keys.empty()) {
    std::set<std::string> asked;
    for (const std::string& typed : request.keys) {
      std::string key = Upper(typed);
      if (!keys.count(key)) {
        throw cli::UsageError("--key: '" + typed + "' is a key of neither database");
      }
      asked.insert(key);
    }
    keys = asked;
  }

  // No languages asked: every language of either database is compared.
  Compared how{request, {request.langs.begin(), request.langs.end()},
               request.langs.empty() ? "" : request.langs.front()};

  DbDiff diff;
  for (const std::string& key : keys) {
    KeyDiff k;
    const bool inA = a.keys.count(key) != 0, inB = b.keys.count(key) != 0;
    k.key = (inB ? b.keys.at(key) : a.keys.at(key)).key;
    std::optional<hvcalendar::Calendar> calA, calB;
    if (inA) {
      calA.emplace(a.db, a.keys.at(key).key);
      k.before = StateOf(a, key, *calA);
    }
    if (inB) {
      calB.emplace(b.db, b.keys.at(key).key);
      k.after = StateOf(b, key, *calB);
    }
    if (inA && inB) {
      k.fields = ChangedFields(*k.before, *k.after);
      k.days = DayChanges(a, b, key, *k.before, *k.after, *calA, *calB, how);
      if (k.fields.empty() && k.days.empty()) continue;
    }
    diff.keys.push_back(std::move(k));
  }
  return diff;
}

}  // namespace hvcal::db
