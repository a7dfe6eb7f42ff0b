#include "ics_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace hvcal::cli {
namespace {

// TEXT values escape backslash, semicolon, comma and line breaks.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

// A content line folded so that no line exceeds 75 octets, never inside a UTF-8 sequence.
void Line(std::string& out, const std::string& line) {
  size_t at = 0, limit = 75;
  while (line.size() - at > limit) {
    size_t cut = at + limit;
    while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line, at, cut - at);
    out += "\r\n ";
    at = cut;
    limit = 74;  // the leading space takes one octet of the next line
  }
  out.append(line, at, std::string::npos);
  out += "\r\n";
}

std::string Compact(hvcalendar::Day d) {
  std::string iso = hvcalendar::IsoDate(d);
  iso.erase(7, 1);
  iso.erase(4, 1);
  return iso;
}

// A working day's time off: its clock time as a floating local DATE-TIME, 20241231T160000.
std::string LocalTime(hvcalendar::Day d, int minute) {
  char clock[32];
  std::snprintf(clock, sizeof clock, "T%02d%02d00", minute / 60, minute % 60);
  return Compact(d) + clock;
}

// "16:00"
std::string Clock(int minute) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minute / 60, minute % 60);
  return text;
}

// "1", "0.5"
std::string Number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}

constexpr int kDayStart = 9 * 60;  // minutes after midnight
constexpr double kWeekHours = 40;

}  // namespace

std::string IcsStampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::string IcsFeed(const std::string& key, const std::string& lang,
                    const hvcalendar::DayList& days, const std::string& stamp,
                    int workingDaysPerWeek) {
  std::string out;
  Line(out, "BEGIN:VCALENDAR");
  Line(out, "VERSION:2.0");
  Line(out, "PRODID:-//hvcalendar//hvcal " + std::string(hv_version()) + "//EN");
  Line(out, "CALSCALE:GREGORIAN");
  Line(out, "X-WR-CALNAME:" + Escaped(key + " days off"));
  const int dayMinutes = static_cast<int>(
      std::lround(kWeekHours * 60 / std::clamp(workingDaysPerWeek, 1, 7)));
  for (const hvcalendar::DayInfo& d : days) {
    const bool cut = d.working && (d.shortened || d.part_day > 0);
    if (cut) {
      // The hours off at the end of the day; the working hours before them.
      const double share = d.part_day > 0 ? d.part_day : std::min(1.0, d.hours_cut * 60 / dayMinutes);
      const int end = kDayStart + dayMinutes;
      const int off = std::max(1, static_cast<int>(std::lround(dayMinutes * share)));
      const int from = end - std::min(off, dayMinutes);
      const std::string kind = d.part_day > 0 ? "part_day" : "shortened";
      Line(out, "BEGIN:VEVENT");
      Line(out, "UID:" + Compact(d.day) + "-" + kind + "-" + key + "@hvcalendar");
      Line(out, "DTSTAMP:" + stamp);
      Line(out, "DTSTART:" + LocalTime(d.day, from));
      Line(out, "DTEND:" + LocalTime(d.day, end));
      Line(out, "SUMMARY" + (lang.empty() ? "" : ";LANGUAGE=" + lang) + ":" +
                    Escaped(d.name.empty() ? kind : d.name));
      Line(out, "DESCRIPTION:" + Escaped(
                    (d.part_day > 0 ? "part-day: " + Number(d.part_day) + " of the working day off"
                                    : "shortened by " + Number(d.hours_cut) + " h") +
                    "; working hours " + Clock(kDayStart) + "-" + Clock(from) + " of a day " +
                    Clock(kDayStart) + "-" + Clock(end)));
      Line(out, "CATEGORIES:" + kind);
      Line(out, d.part_day > 0 ? "X-HVCAL-PART-DAY:" + Number(d.part_day)
                               : "X-HVCAL-HOURS-CUT:" + Number(d.hours_cut));
      Line(out, "TRANSP:TRANSPARENT");
      Line(out, "END:VEVENT");
      continue;
    }
    if (d.working) continue;
    const std::string day = Compact(d.day);
    Line(out, "BEGIN:VEVENT");
    Line(out, "UID:" + day + "-" + key + "@hvcalendar");
    Line(out, "DTSTAMP:" + stamp);
    Line(out, "DTSTART;VALUE=DATE:" + day);
    Line(out, "DTEND;VALUE=DATE:" + Compact(d.day + std::chrono::days{1}));
    Line(out, "SUMMARY" + (lang.empty() ? "" : ";LANGUAGE=" + lang) + ":" +
                  Escaped(d.name.empty() ? std::string(hvcalendar::Name(d.kind)) : d.name));
    Line(out, "CATEGORIES:" + std::string(hvcalendar::Name(d.kind)));
    Line(out, "TRANSP:TRANSPARENT");
    Line(out, "END:VEVENT");
  }
  Line(out, "END:VCALENDAR");
  return out;
}

}  // namespace hvcal::cli
