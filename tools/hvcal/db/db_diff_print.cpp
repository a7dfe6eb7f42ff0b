#include "db_diff_print.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hvcal::db {
namespace {

using Json = nlohmann::ordered_json;

const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

std::string DateText(hv_day d) {
  int32_t y = 0, m = 0, day = 0;
  hv_day_to_ymd(d, &y, &m, &day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(y), static_cast<int>(m),
                static_cast<int>(day));
  return text;
}

const char* WeekdayText(hv_day d) { return kWeekdays[hv_weekday(d) - 1]; }

const char* DayName(int firstDayOfWeek) {
  return firstDayOfWeek >= 1 && firstDayOfWeek <= 7 ? kDayNames[firstDayOfWeek - 1] : "unknown";
}

// 1, 1.5, 0.25: as short as the value allows.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

const char* KindName(hv_day_kind kind) {
  const char* name = hv_day_kind_name(kind);
  return name ? name : "unknown";
}

// "holiday", "working, shortened by 1 h", "holiday (working)".
std::string StatusText(const DayState& s) {
  std::string out = KindName(s.kind);
  const bool workingKind = s.kind == HV_KIND_WORKING || s.kind == HV_KIND_TRANSFERRED_WORK;
  if (s.working != workingKind) out += s.working ? " (working)" : " (day off)";
  if (s.shortened) out += ", shortened by " + Number(s.hoursCut) + " h";
  if (s.partDay > 0) out += ", part day " + Number(s.partDay);
  return out;
}

std::string Quoted(const std::optional<std::string>& text) {
  return text ? "\"" + *text + "\"" : "(none)";
}

std::string YearsText(const KeyState& k) {
  return k.lastYear < k.firstYear
             ? "none"
             : std::to_string(k.firstYear) + " to " + std::to_string(k.lastYear);
}

std::string Provisional(int year) { return year ? std::to_string(year) : "(none)"; }

void PrintFields(std::ostream& out, const KeyState& a, const KeyState& b,
                 const std::vector<std::string>& fields) {
  auto has = [&](const char* field) {
    return std::find(fields.begin(), fields.end(), field) != fields.end();
  };
  auto line = [&](const std::string& what, const std::string& before, const std::string& after) {
    out << "  " << what << ": " << before << " -> " << after << "\n";
  };
  if (has("name")) line("name", Quoted(a.name), Quoted(b.name));
  if (has("parent")) {
    line("part of", a.parent.empty() ? "(none)" : a.parent, b.parent.empty() ? "(none)" : b.parent);
  }
  if (has("first_day_of_week")) line("first day of week", DayName(a.firstDayOfWeek), DayName(b.firstDayOfWeek));
  if (has("week")) line("week (Monday first)", a.week, b.week);
  if (has("first_year") || has("last_year")) line("years of data", YearsText(a), YearsText(b));
  if (has("provisional_from")) {
    line("provisional from", Provisional(a.provisionalFrom), Provisional(b.provisionalFrom));
  }
  if (has("weeks")) {
    line("weeks by date", a.weeks.empty() ? "(none)" : a.weeks, b.weeks.empty() ? "(none)" : b.weeks);
  }
  if (has("time_zone")) {
    line("time zone", a.timeZone.empty() ? "(none)" : a.timeZone, b.timeZone.empty() ? "(none)" : b.timeZone);
  }
  // A list's rows that only one side has, each on a line: "- " the old side's, "+ " the new's.
  auto rows = [&](const char* field, const char* what, const std::vector<std::string>& x,
                  const std::vector<std::string>& y) {
    if (!has(field)) return;
    out << "  " << what << ":\n";
    for (const std::string& r : x) {
      if (std::find(y.begin(), y.end(), r) == y.end()) out << "    - " << r << "\n";
    }
    for (const std::string& r : y) {
      if (std::find(x.begin(), x.end(), r) == x.end()) out << "    + " << r << "\n";
    }
  };
  rows("hours", "hours", a.hours, b.hours);
  rows("session_days", "days with other hours", a.sessionDays, b.sessionDays);
  rows("utc_offsets", "UTC offsets", a.utcOffsets, b.utcOffsets);
}

std::string NameText(const std::string& name) { return name.empty() ? "(no name)" : "\"" + name + "\""; }

// A day whose kind changed shows its names in the language shown; one that kept its kind
// shows each language whose name changed on a line of its own.
void PrintDay(std::ostream& out, const DayChange& d) {
  out << "  " << DateText(d.day) << " " << WeekdayText(d.day) << "  " << StatusText(d.before);
  const bool sameStatus = d.before.SameStatus(d.after);
  if (!sameStatus) out << " -> " << StatusText(d.after);
  const std::string& a = d.before.name;
  const std::string& b = d.after.name;
  if (a == b || (sameStatus && !d.names.empty()) || (!sameStatus && a.empty())) {
    if (!b.empty()) out << "  " << NameText(b);
  } else if (!sameStatus && b.empty()) {
    out << "  " << NameText(a);
  } else {
    out << "  " << NameText(a) << " -> " << NameText(b);
  }
  out << "\n";
  if (!sameStatus) return;
  for (const NameChange& n : d.names) {
    out << "      " << n.lang << ": " << Quoted(n.before) << " -> " << Quoted(n.after) << "\n";
  }
}

Json StateJson(const std::optional<KeyState>& k) {
  if (!k) return nullptr;
  const bool covered = k->lastYear >= k->firstYear;
  Json state = {{"name", k->name},
          {"parent", k->parent},
          {"first_day_of_week", DayName(k->firstDayOfWeek)},
          {"week", k->week},
          {"first_year", covered ? Json(k->firstYear) : Json(nullptr)},
          {"last_year", covered ? Json(k->lastYear) : Json(nullptr)},
          {"provisional_from", k->provisionalFrom ? Json(k->provisionalFrom) : Json(nullptr)},
          {"weeks", k->weeks}};
  // A market's hours, only for a market.
  if (!k->timeZone.empty()) {
    state["time_zone"] = k->timeZone;
    state["hours"] = k->hours;
    state["session_days"] = k->sessionDays;
    state["utc_offsets"] = k->utcOffsets;
  }
  return state;
}

Json DayJson(const DayState& s) {
  return {{"kind", KindName(s.kind)}, {"working", s.working}, {"shortened", s.shortened},
          {"hours_cut", s.hoursCut},  {"part_day", s.partDay}, {"name", s.name}};
}

Json Optional(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

}  // namespace

void PrintDiffTable(std::ostream& out, const DbDiff& diff) {
  for (const KeyDiff& k : diff.keys) {
    const KeyState& shown = k.after ? *k.after : *k.before;
    out << k.key << "  " << shown.name;
    if (!k.before) {
      const KeyState& a = *k.after;
      out << ": added, " << (a.lastYear < a.firstYear ? "no years of data" : "years of data " + YearsText(a)) << "\n";
      continue;
    }
    if (!k.after) {
      out << ": removed\n";
      continue;
    }
    out << "\n";
    PrintFields(out, *k.before, *k.after, k.fields);
    for (const DayChange& d : k.days) PrintDay(out, d);
  }
}

Json DiffJson(const DbDiff& diff, const DiffRequest& request) {
  Json keys = Json::array();
  for (const KeyDiff& k : diff.keys) {
    Json days = Json::array();
    for (const DayChange& d : k.days) {
      Json names = Json::object();
      for (const NameChange& n : d.names) {
        names[n.lang] = {{"old", Optional(n.before)}, {"new", Optional(n.after)}};
      }
      days.push_back({{"date", DateText(d.day)},
                      {"weekday", WeekdayText(d.day)},
                      {"old", DayJson(d.before)},
                      {"new", DayJson(d.after)},
                      {"names", names}});
    }
    keys.push_back({{"key", k.key},
                    {"change", !k.before ? "added" : !k.after ? "removed" : "changed"},
                    {"old", StateJson(k.before)},
                    {"new", StateJson(k.after)},
                    {"fields", k.fields},
                    {"days", days}});
  }
  return {{"old", request.oldFile}, {"new", request.newFile}, {"keys", keys}};
}

}  // namespace hvcal::db
