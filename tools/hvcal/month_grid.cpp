#include "month_grid.h"

#include <cstdio>
#include <iostream>

#include "day_text.h"

namespace hvcal::cli {
namespace {

struct Style {
  const char* colour;
  char mark;
  const char* legend;
};

const Style kWorking{"", ' ', "working day"};
const Style kOff{"\033[34m", '.', "day off"};
const Style kHoliday{"\033[1;31m", '*', "holiday"};
const Style kWorkTransfer{"\033[4;32m", '+', "working day by transfer"};
const Style kOffTransfer{"\033[35m", '~', "day off by transfer"};
const Style kShortened{"\033[33m", '!', "shortened day (before a holiday)"};
const Style kShortenedTransfer{"\033[4;33m", '#', "working day by transfer, shortened"};
const char* const kToday = "\033[7m";

const Style& StyleOf(const hvcalendar::DayInfo& d) {
  using hvcalendar::DayKind;
  if (d.kind == DayKind::transferred_work) return d.shortened ? kShortenedTransfer : kWorkTransfer;
  if (d.kind == DayKind::transferred_off) return kOffTransfer;
  if (d.kind == DayKind::holiday && !d.working) return kHoliday;
  if (d.shortened) return kShortened;
  return d.working ? kWorking : kOff;
}

std::string Centred(const std::string& text, size_t width) {
  const size_t left = text.size() < width ? (width - text.size()) / 2 : 0;
  std::string out = std::string(left, ' ') + text;
  return out + std::string(out.size() < width ? width - out.size() : 0, ' ');
}

// A day's four columns: its number right-aligned in three, and its mark (or a space when
// coloured). Today carries '>' just before its number, or is shown reversed in colour.
std::string Cell(const hvcalendar::DayInfo& d, bool colour, bool today) {
  const Style& style = StyleOf(d);
  char number[8];
  std::snprintf(number, sizeof number, "%3d", DayOfMonth(AsNumber(d.day)));
  std::string text = number;
  if (colour) {
    std::string codes = std::string(today ? kToday : "") + style.colour;
    return codes.empty() ? text + ' ' : codes + text + "\033[0m ";
  }
  if (today) text[text.find_first_not_of(' ') - 1] = '>';
  return text + style.mark;
}

}  // namespace

int IsoWeek(hv_day d) {
  // The week's Thursday decides its year; week 1 holds that year's first Thursday.
  const hv_day thursday = d + 4 - hv_weekday(d);
  return (thursday - DayOf(YearOf(thursday), 1, 1)) / 7 + 1;
}

std::vector<GridLine> MonthGrid(const hvcalendar::DayList& monthDays, int year, int month,
                                int firstDayOfWeek, bool colour, hv_day today) {
  std::vector<GridLine> out;
  out.push_back({Centred(std::string(MonthName(month)) + " " + std::to_string(year), kGridWidth),
                 kGridWidth});
  std::string header = " Wk";
  for (int k = 0; k < 7; ++k) {
    header += ' ' + std::string(WeekdayName((firstDayOfWeek - 1 + k) % 7 + 1)).substr(0, 2) + ' ';
  }
  out.push_back({header, kGridWidth});
  if (monthDays.size() == 0) return out;
  const hv_day first = AsNumber(monthDays[0].day);
  const size_t lead = static_cast<size_t>((hv_weekday(first) + 7 - firstDayOfWeek) % 7);
  GridLine line;
  for (size_t i = 0; i < monthDays.size(); ++i) {
    if ((lead + i) % 7 == 0 || i == 0) {
      // The row's first day, inside the month or not, and the Thursday among its seven.
      const hv_day rowStart = first - static_cast<hv_day>(lead) + static_cast<hv_day>((lead + i) / 7 * 7);
      const hv_day thursday = rowStart + (4 - hv_weekday(rowStart) + 7) % 7;
      char week[16];
      std::snprintf(week, sizeof week, "%3d", IsoWeek(thursday));
      line = {std::string(week) + std::string(i == 0 ? lead * 4 : 0, ' '), 3 + (i == 0 ? lead * 4 : 0)};
    }
    line.text += Cell(monthDays[i], colour, AsNumber(monthDays[i].day) == today);
    line.width += 4;
    if ((lead + i + 1) % 7 == 0 || i + 1 == monthDays.size()) {
      line.text += std::string(kGridWidth - line.width, ' ');
      line.width = kGridWidth;
      out.push_back(line);
    }
  }
  return out;
}

std::vector<std::string> GridLegend(bool colour) {
  std::vector<std::string> out;
  for (const Style* s : {&kWorking, &kOff, &kHoliday, &kWorkTransfer, &kOffTransfer, &kShortened,
                         &kShortenedTransfer}) {
    if (colour) {
      out.push_back("  " + std::string(s->colour) + "12" + (*s->colour ? "\033[0m" : "") + "  " +
                    s->legend);
    } else {
      out.push_back("  12" + std::string(1, s->mark) + " " + s->legend);
    }
  }
  out.push_back(colour ? std::string("  ") + kToday + "12\033[0m  today" : " >12  today");
  out.push_back("  Wk  the ISO week of the row");
  return out;
}

void PrintSpecialLines(const Country& country, const hvcalendar::DayList& days) {
  for (const hvcalendar::DayInfo& d : days) {
    if (d.kind == hvcalendar::DayKind::working || d.kind == hvcalendar::DayKind::weekend) {
      if (!d.shortened && d.part_day <= 0) continue;
    }
    const std::string name = country.NameOf(d);
    std::cout << "  " << FormatDay(d.day) << "  " << KindPhrase(d)
              << (name.empty() ? "" : "  " + name) << "\n";
  }
}

}  // namespace hvcal::cli
