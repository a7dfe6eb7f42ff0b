#include "year_html.h"

#include <sstream>

#include "calendar_words.h"
#include "norm_table.h"
#include "page_labels.h"
#include "year_page_style.h"

namespace hvcal::cli {
namespace {

using hvcalendar::DayInfo;
using hvcalendar::DayKind;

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

// What the page says, in one language: ICU's names of months and weekdays, the page's own
// labels, and the language each is in (English where the chosen one has none).
struct Words {
  CalendarWords names;
  bool labelsFound = false;
  const PageLabels& labels;
  explicit Words(const std::string& lang)
      : names(lang), labels(LabelsFor(lang, labelsFound)) {}
  // lang="en" on an element whose words fell back to English.
  std::string LabelLang() const {
    return labelsFound ? "" : " lang=\"en\"";
  }
};

// The classes of a day's cell: its kind, then what marks it besides. Each kind differs from
// the others in shape as well as colour (a solid fill, a light fill, stripes, a frame), and
// a shortened or part-day day carries a sign, so that a black-and-white print tells them
// apart.
std::string ClassOf(const DayInfo& d) {
  std::string out;
  switch (d.kind) {
    case DayKind::weekend: out = "we"; break;
    case DayKind::holiday: out = d.working ? "wk" : "ho"; break;
    case DayKind::transferred_off: out = "to"; break;
    case DayKind::transferred_work: out = "tw"; break;
    case DayKind::paid_non_working: out = "to"; break;  // off by decree, as a moved day off
    default: out = "wk";
  }
  if (d.shortened) out += " sh";
  if (d.part_day > 0) out += " pd";
  return out;
}

// The kind of a listed day in words.
std::string KindWords(const DayInfo& d, const PageLabels& l) {
  std::string out;
  switch (d.kind) {
    case DayKind::holiday: out = d.working ? "" : l.holiday; break;
    case DayKind::transferred_off: out = l.transferredOff; break;
    case DayKind::transferred_work: out = l.transferredWork; break;
    default: break;
  }
  auto add = [&](const char* what) { out += (out.empty() ? "" : ", ") + std::string(what); };
  if (d.part_day > 0) add(l.partDay);
  if (d.shortened) add(l.shortened);
  return out;
}

// A month: its name, the weekdays, and always six weeks of seven cells, so that every
// month of a row of the page stands as high as the others.
void Month(std::ostream& out, const Country& country, const Words& words, int year, int month) {
  const hvcalendar::DayList days = country.All(DayOf(year, month, 1), MonthEnd(year, month));
  out << "<section class=\"month\"><h2>" << Escaped(words.names.Month(month))
      << "</h2><table><thead><tr>";
  for (int k = 0; k < 7; ++k) {
    const int weekday = (country.firstDayOfWeek - 1 + k) % 7 + 1;
    out << "<th>" << Escaped(words.names.WeekdayShort(weekday)) << "</th>";
  }
  out << "</tr></thead><tbody>\n";
  const int lead = (hv_weekday(DayOf(year, month, 1)) + 7 - country.firstDayOfWeek) % 7;
  for (int cell = 0; cell < 42; ++cell) {
    if (cell % 7 == 0) out << "<tr>";
    const int index = cell - lead;
    if (index < 0 || index >= static_cast<int>(days.size())) {
      out << "<td></td>";
    } else {
      const DayInfo& d = days[static_cast<size_t>(index)];
      const std::string name = d.kind == DayKind::working && !d.shortened ? "" : country.NameOf(d);
      out << "<td class=\"" << ClassOf(d) << "\"" << (name.empty() ? "" : " title=\"" + Escaped(name) + "\"")
          << ">" << index + 1 << "</td>";
    }
    if (cell % 7 == 6) out << "</tr>\n";
  }
  out << "</tbody></table></section>\n";
}

void Legend(std::ostream& out, const Words& words) {
  const PageLabels& l = words.labels;
  const std::pair<const char*, const char*> entries[] = {
      {"we", l.dayOff}, {"ho", l.holiday}, {"to", l.transferredOff},
      {"tw", l.transferredWork}, {"wk sh", l.shortened}, {"wk pd", l.partDay}};
  out << "<ul class=\"legend\"" << words.LabelLang() << ">\n";
  for (size_t i = 0; i < std::size(entries); ++i) {
    out << "<li><span class=\"" << entries[i].first << "\">" << 7 + i << "</span>"
        << Escaped(entries[i].second) << "</li>\n";
  }
  out << "</ul>\n";
}

// The norms by period across: the months, the quarters, the halves and the year in the
// columns, the counts and the hours of three weeks in the rows.
void Norms(std::ostream& out, const hvcalendar::Calendar& cal, const Words& words, int year,
           bool& withoutShort) {
  const PageLabels& l = words.labels;
  const double weeks[] = {40, 36, 24};
  std::vector<NormRow> byWeek[3];
  for (int w = 0; w < 3; ++w) byWeek[w] = YearNorms(cal, year, weeks[w]);
  withoutShort = byWeek[0].back().norm.without_short_days;
  const std::vector<NormRow>& rows = byWeek[0];
  auto columnName = [&](size_t i) {
    if (i < 12) return words.names.MonthShort(static_cast<int>(i) + 1);
    if (i < 16) return WithNumber(l.quarter, std::to_string(i - 11));
    if (i < 18) return WithNumber(l.half, std::to_string(i - 15));
    return std::string(l.year);
  };
  auto cellClass = [](size_t i) { return i < 12 ? "" : i == 18 ? " class=\"sum year\"" : " class=\"sum\""; };
  out << "<h3" << words.LabelLang() << ">" << Escaped(l.norms)
      << "</h3><table class=\"norms\"><thead><tr><th></th>";
  for (size_t i = 0; i < rows.size(); ++i) {
    out << "<th" << cellClass(i) << ">" << Escaped(columnName(i)) << "</th>";
  }
  out << "</tr></thead><tbody>\n";
  auto countRow = [&](const char* label, auto value) {
    out << "<tr><th" << words.LabelLang() << ">" << Escaped(label) << "</th>";
    for (size_t i = 0; i < rows.size(); ++i) out << "<td" << cellClass(i) << ">" << value(rows[i]) << "</td>";
    out << "</tr>\n";
  };
  countRow(l.calendarDays, [](const NormRow& r) { return r.counts.calendar_days; });
  countRow(l.workingDays, [](const NormRow& r) { return r.counts.working_days; });
  countRow(l.daysOff, [](const NormRow& r) { return r.counts.days_off; });
  for (int w = 0; w < 3; ++w) {
    out << "<tr class=\"hours\"><th" << words.LabelLang() << ">"
        << Escaped(WithNumber(l.weekHours, HoursText(weeks[w]))) << "</th>";
    for (size_t i = 0; i < rows.size(); ++i) {
      out << "<td" << cellClass(i) << ">" << HoursText(byWeek[w][i].norm.hours) << "</td>";
    }
    out << "</tr>\n";
  }
  out << "</tbody></table>\n";
}

// The holidays, transfers and shortened days with their names, each after a square in the
// style of its cell; the more there are, the more columns they take, so that the page stays
// one page.
void SpecialDays(std::ostream& out, const Country& country, const Words& words, int year) {
  const hvcalendar::DayList days = country.Special(DayOf(year, 1, 1), DayOf(year, 12, 31));
  const size_t n = days.size();
  const char* size = n <= 12 ? "few" : n <= 27 ? "some" : n <= 48 ? "many" : "most";
  out << "<h3" << words.LabelLang() << ">" << Escaped(words.labels.specialDays)
      << "</h3><ul class=\"days " << size << "\">\n";
  for (const DayInfo& d : days) {
    const int month = MonthOf(AsNumber(d.day)), day = DayOfMonth(AsNumber(d.day));
    const std::string kind = KindWords(d, words.labels);
    out << "<li><span class=\"mark " << ClassOf(d) << "\"" << (kind.empty() ? "" : " title=\"" + Escaped(kind) + "\"")
        << "></span><b>" << Escaped(words.names.DayMonth(year, month, day)) << "</b> "
        << Escaped(country.NameOf(d)) << "</li>\n";
  }
  out << "</ul>\n";
}

// Whether the holidays of the year may still change: the data projects them from rules
// while no decree has fixed them yet.
bool ProvisionalYear(const Country& country, int year) {
  return country.calendar->IsProvisional(year);
}

}  // namespace

std::string YearHtml(const Country& country, int year, Orientation orientation) {
  const hvcalendar::Calendar& cal = *country.calendar;
  const hvcalendar::CalendarInfo& info = country.info;
  const Words words(country.lang);
  const PageLabels& l = words.labels;
  const std::string title = words.names.Country(info.key, info.name);
  const bool landscape = orientation == Orientation::Landscape;
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"" << Escaped(words.names.tag()) << "\"><head><meta charset=\"utf-8\"><title>"
      << Escaped(title) << " " << year << "</title><style>" << YearPageStyle(landscape)
      << "</style></head>\n<body class=\"" << (landscape ? "landscape" : "portrait") << "\"><div class=\"page\">\n";

  const hvcalendar::Counts total = cal.Count(AsDay(DayOf(year, 1, 1)), AsDay(DayOf(year, 12, 31)));
  out << "<header><div class=\"title\"><h1>" << Escaped(title) << " <span class=\"year\">" << year
      << "</span></h1><div class=\"sub\"" << words.LabelLang() << "><span>" << Escaped(l.calendarDays)
      << " <b>" << total.calendar_days << "</b></span> · <span>" << Escaped(l.workingDays) << " <b>"
      << total.working_days << "</b></span> · <span>" << Escaped(l.daysOff) << " <b>" << total.days_off
      << "</b></span></div>\n";
  if (!cal.Covers(AsDay(DayOf(year, 1, 1)))) {
    const std::string years = info.last_year >= info.first_year
                                  ? std::to_string(info.first_year) + "–" + std::to_string(info.last_year)
                                  : "–";
    out << "<div class=\"status outside\"" << words.LabelLang() << ">"
        << Escaped(WithNumber(l.outsideData, years)) << "</div>\n";
  } else if (ProvisionalYear(country, year)) {
    out << "<div class=\"status provisional\"" << words.LabelLang() << ">" << Escaped(l.provisional) << "</div>\n";
  }
  out << "</div>\n";
  Legend(out, words);
  out << "</header>\n<main class=\"months\">\n";
  for (int m = 1; m <= 12; ++m) Month(out, country, words, year, m);
  out << "</main>\n<div class=\"lower\"><section class=\"norms\">\n";
  bool withoutShort = false;
  Norms(out, cal, words, year, withoutShort);
  if (withoutShort) out << "<p class=\"note\"" << words.LabelLang() << ">" << Escaped(l.noShortDays) << "</p>\n";
  out << "</section><section class=\"special\">\n";
  SpecialDays(out, country, words, year);
  out << "</section></div>\n</div></body></html>\n";
  return out.str();
}

}  // namespace hvcal::cli
