#include "ics_text.h"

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

}  // namespace

std::string IcsStampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::string IcsFeed(const std::string& key, const std::string& lang,
                    const hvcalendar::DayList& days, const std::string& stamp) {
  std::string out;
  Line(out, "BEGIN:VCALENDAR");
  Line(out, "VERSION:2.0");
  Line(out, "PRODID:-//hvcalendar//hvcal " + std::string(hv_version()) + "//EN");
  Line(out, "CALSCALE:GREGORIAN");
  Line(out, "X-WR-CALNAME:" + Escaped(key + " days off"));
  for (const hvcalendar::DayInfo& d : days) {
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
