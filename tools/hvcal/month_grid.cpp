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

const Style& StyleOf(const hvcalendar::DayInfo& d) {
  using hvcalendar::DayKind;
  if (d.kind == DayKind::transferred_work) return d.shortened ? kShortened : kWorkTransfer;
  if (d.kind == DayKind::transferred_off) return kOffTransfer;
  if (d.kind == DayKind::holiday && !d.working) return kHoliday;
  if (d.shortened) return kShortened;
  return d.working ? kWorking : kOff;
}

}  // namespace

std::vector<GridLine> MonthGrid(const hvcalendar::DayList& monthDays, int year, int month,
                                int firstDayOfWeek, bool colour) {
  std::vector<GridLine> out;
  const std::string title = std::string(MonthName(month)) + " " + std::to_string(year);
  const size_t left = (kGridWidth - title.size()) / 2;
  out.push_back({std::string(left, ' ') + title + std::string(kGridWidth - left - title.size(), ' '),
                 kGridWidth});
  std::string header;
  for (int k = 0; k < 7; ++k) {
    header += ' ' + std::string(WeekdayName((firstDayOfWeek - 1 + k) % 7 + 1)).substr(0, 2) + ' ';
  }
  out.push_back({header, kGridWidth});
  if (monthDays.size() == 0) return out;
  const size_t lead =
      static_cast<size_t>((hv_weekday(AsNumber(monthDays[0].day)) + 7 - firstDayOfWeek) % 7);
  GridLine line{std::string(lead * 4, ' '), lead * 4};
  for (size_t i = 0; i < monthDays.size(); ++i) {
    const Style& style = StyleOf(monthDays[i]);
    char number[8];
    std::snprintf(number, sizeof number, "%3d", DayOfMonth(AsNumber(monthDays[i].day)));
    if (colour && *style.colour) {
      line.text += std::string(style.colour) + number + "\033[0m ";
    } else {
      line.text += std::string(number) + (colour ? ' ' : style.mark);
    }
    line.width += 4;
    if ((lead + i + 1) % 7 == 0 || i + 1 == monthDays.size()) {
      line.text += std::string(kGridWidth - line.width, ' ');
      line.width = kGridWidth;
      out.push_back(line);
      line = {"", 0};
    }
  }
  return out;
}

std::vector<std::string> GridLegend(bool colour) {
  std::vector<std::string> out;
  for (const Style* s : {&kWorking, &kOff, &kHoliday, &kWorkTransfer, &kOffTransfer, &kShortened}) {
    if (colour) {
      out.push_back("  " + std::string(s->colour) + "12" + (*s->colour ? "\033[0m" : "") + "  " +
                    s->legend);
    } else {
      out.push_back("  12" + std::string(1, s->mark) + " " + s->legend);
    }
  }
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
