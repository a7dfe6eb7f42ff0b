#include "year_html.h"

#include <sstream>

#include "day_text.h"
#include "norm_table.h"

namespace hvcal::cli {
namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

const char* kStyle = R"(
@page { size: A4 portrait; margin: 10mm; }
* { box-sizing: border-box; }
@media screen { body { margin: 10mm; } }
body { font: 8.5pt/1.25 "DejaVu Sans", Arial, sans-serif; color: #222; }
h1 { font-size: 15pt; margin: 0 0 2mm; }
.sub { color: #555; margin-bottom: 3mm; }
.months { display: grid; grid-template-columns: repeat(4, 1fr); gap: 3mm 4mm; }
.month h2 { font-size: 9.5pt; margin: 0 0 1mm; text-align: center; }
.month table { width: 100%; border-collapse: collapse; }
.month th { font-weight: normal; color: #777; font-size: 7.5pt; }
.month td { text-align: center; padding: 0.3mm 0; }
.off { color: #c0392b; }
.holiday { color: #fff; background: #c0392b; font-weight: bold; border-radius: 2px; }
.tr-off { color: #fff; background: #e67e22; border-radius: 2px; }
.tr-work { color: #1e8449; font-weight: bold; text-decoration: underline; }
.short { color: #1f618d; font-weight: bold; }
.short::after { content: "*"; }
.month .sum { font-size: 7.5pt; color: #555; text-align: center; }
.legend { margin: 3mm 0; font-size: 7.5pt; }
.legend span { margin-right: 4mm; padding: 0 1mm; }
.lower { display: grid; grid-template-columns: 1.1fr 1fr; gap: 5mm; }
table.norms { border-collapse: collapse; width: 100%; font-size: 7.5pt; }
table.norms th, table.norms td { border: 1px solid #bbb; padding: 0.4mm 1.2mm; text-align: right; }
table.norms th:first-child, table.norms td:first-child { text-align: left; }
table.norms tr.sum td { font-weight: bold; background: #f2f2f2; }
ul.days { margin: 0; padding: 0; list-style: none; font-size: 7.5pt; columns: 1; }
ul.days li { break-inside: avoid; }
.note { font-size: 7pt; color: #777; margin-top: 2mm; }
)";

const char* ClassOf(const hvcalendar::DayInfo& d) {
  using hvcalendar::DayKind;
  if (d.kind == DayKind::transferred_work) return d.shortened ? "short" : "tr-work";
  if (d.kind == DayKind::transferred_off) return "tr-off";
  if (d.kind == DayKind::holiday && !d.working) return "holiday";
  if (d.shortened) return "short";
  return d.working ? "" : "off";
}

void Month(std::ostream& out, const Country& country, int year, int month) {
  const hvcalendar::Calendar& cal = *country.calendar;
  const hv_day first = DayOf(year, month, 1);
  const hv_day last = MonthEnd(year, month);
  const hvcalendar::DayList days = country.All(first, last);
  out << "<div class=\"month\"><h2>" << MonthName(month) << "</h2><table><tr>";
  for (int k = 0; k < 7; ++k) {
    out << "<th>" << std::string(WeekdayName((country.firstDayOfWeek - 1 + k) % 7 + 1)).substr(0, 2)
        << "</th>";
  }
  out << "</tr><tr>";
  const int lead = (hv_weekday(first) + 7 - country.firstDayOfWeek) % 7;
  for (int k = 0; k < lead; ++k) out << "<td></td>";
  for (size_t i = 0; i < days.size(); ++i) {
    const hvcalendar::DayInfo& d = days[i];
    if (i > 0 && (lead + i) % 7 == 0) out << "</tr><tr>";
    const std::string name = country.NameOf(d);
    out << "<td class=\"" << ClassOf(d) << "\"" << (name.empty() ? "" : " title=\"" + Escaped(name) + "\"")
        << ">" << DayOfMonth(AsNumber(d.day)) << "</td>";
  }
  out << "</tr></table>";
  const hvcalendar::Counts c = cal.Count(AsDay(first), AsDay(last));
  out << "<div class=\"sum\">" << c.working_days << " working · " << c.days_off << " off</div></div>\n";
}

void Norms(std::ostream& out, const hvcalendar::Calendar& cal, int year, bool& withoutShort) {
  const double weeks[] = {40, 36, 24};
  std::vector<NormRow> byWeek[3];
  for (int w = 0; w < 3; ++w) byWeek[w] = YearNorms(cal, year, weeks[w]);
  withoutShort = byWeek[0].back().norm.without_short_days != 0;
  out << "<table class=\"norms\"><tr><th>period</th><th>calendar days</th><th>working days</th>"
         "<th>days off</th><th>40 h</th><th>36 h</th><th>24 h</th></tr>\n";
  for (size_t i = 0; i < byWeek[0].size(); ++i) {
    const NormRow& r = byWeek[0][i];
    out << "<tr" << (i >= 12 ? " class=\"sum\"" : "")  // the quarters, halves and year << "><td>" << r.period
        << "</td><td>" << r.counts.calendar_days << "</td><td>" << r.counts.working_days
        << "</td><td>" << r.counts.days_off << "</td>";
    for (int w = 0; w < 3; ++w) out << "<td>" << HoursText(byWeek[w][i].norm.hours) << "</td>";
    out << "</tr>\n";
  }
  out << "</table>\n";
}

}  // namespace

std::string YearHtml(const Country& country, int year) {
  const hvcalendar::Calendar& cal = *country.calendar;
  const hvcalendar::CalendarInfo& info = country.info;
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"" << Escaped(country.lang.empty() ? "en" : country.lang)
      << "\"><head><meta charset=\"utf-8\"><title>" << Escaped(info.name) << " " << year
      << "</title><style>" << kStyle << "</style></head><body>\n";
  out << "<h1>" << Escaped(info.name) << " (" << Escaped(info.key) << ") " << year << "</h1>\n";
  const hvcalendar::Counts total = cal.Count(AsDay(DayOf(year, 1, 1)), AsDay(DayOf(year, 12, 31)));
  out << "<div class=\"sub\">" << total.calendar_days << " calendar days, " << total.working_days
      << " working days, " << total.days_off << " days off</div>\n<div class=\"months\">\n";
  for (int m = 1; m <= 12; ++m) Month(out, country, year, m);
  out << "</div>\n<div class=\"legend\"><span class=\"off\">day off</span>"
         "<span class=\"holiday\">holiday</span><span class=\"tr-off\">day off by transfer</span>"
         "<span class=\"tr-work\">working day by transfer</span>"
         "<span class=\"short\">shortened day</span></div>\n<div class=\"lower\"><div>";
  bool withoutShort = false;
  Norms(out, cal, year, withoutShort);
  if (withoutShort) {
    out << "<div class=\"note\">The database holds no shortened days: the hours are not cut "
           "before holidays.</div>";
  }
  out << "</div><ul class=\"days\">\n";
  for (const hvcalendar::DayInfo& d : country.Special(DayOf(year, 1, 1), DayOf(year, 12, 31))) {
    out << "<li><b>" << FormatDay(d.day).substr(5) << "</b> " << Escaped(country.NameOf(d))
        << " <span class=\"note\">(" << Escaped(KindPhrase(d)) << ")</span></li>\n";
  }
  out << "</ul></div>\n</body></html>\n";
  return out.str();
}

}  // namespace hvcal::cli
