#include "day_text.h"

#include "norm_table.h"

namespace hvcal::cli {

using hvcalendar::DayKind;

const char* StatusText(const hvcalendar::DayInfo& d) {
  if (!d.working) return "day off";
  return d.shortened ? "shortened" : "working";
}

std::string WhyText(const hvcalendar::DayInfo& d) {
  std::string out = d.kind == DayKind::holiday ? (d.working ? "holiday, worked" : "holiday")
                    : d.kind == DayKind::transferred_off || d.kind == DayKind::transferred_work
                        ? "transfer"
                    : d.kind == DayKind::paid_non_working ? "paid non-working day"
                                                          : "week";
  if (d.part_day > 0) out += ", part-day holiday";
  if (d.shortened) out += ", shortened by " + HoursText(d.hours_cut) + " h";
  return out;
}

std::string KindPhrase(const hvcalendar::DayInfo& d) {
  std::string out;
  switch (d.kind) {
    case DayKind::working: out = "working day"; break;
    case DayKind::weekend: out = "day off by the week"; break;
    case DayKind::holiday: out = d.working ? "holiday, worked" : "holiday"; break;
    case DayKind::transferred_off: out = "day off by transfer"; break;
    case DayKind::transferred_work: out = "working day by transfer"; break;
    case DayKind::paid_non_working: out = "paid non-working day"; break;
    default: out = "?";
  }
  if (d.part_day > 0) out += ", part-day holiday";
  if (d.shortened) out += ", shortened by " + HoursText(d.hours_cut) + " h";
  return out;
}

nlohmann::ordered_json DayJson(const Country& country, const hvcalendar::DayInfo& d) {
  return {{"date", FormatDay(d.day)},
          {"weekday", WeekdayName(d.day)},
          {"kind", hvcalendar::Name(d.kind)},
          {"working", d.working},
          {"shortened", d.shortened},
          {"hours_cut", d.shortened ? d.hours_cut : 0.0},
          {"part_day", d.part_day > 0 ? d.part_day : 0.0},
          {"name", country.NameOf(d)},
          {"why", WhyText(d)},
          {"provisional", country.calendar->IsProvisional(
                                     static_cast<int>(std::chrono::year_month_day{d.day}.year()))}};
}

nlohmann::ordered_json DayListJson(const Country& country, const hvcalendar::DayList& list) {
  int64_t working = 0, shortened = 0;
  nlohmann::ordered_json days = nlohmann::ordered_json::array();
  for (const hvcalendar::DayInfo& d : list) {
    working += d.working;
    shortened += d.shortened;
    days.push_back(DayJson(country, d));
  }
  const int64_t n = static_cast<int64_t>(list.size());
  return {{"country", country.info.key},
          {"days", n},
          {"working_days", working},
          {"days_off", n - working},
          {"shortened_days", shortened},
          {"list", days},
          {"provisional", list.provisional}};
}

const char* const kDayCsvHeader = "date,weekday,kind,working,shortened,name\n";

void PrintDayCsv(std::ostream& out, const Country& country, const hvcalendar::DayInfo& d) {
  out << FormatDay(d.day) << ',' << WeekdayName(d.day) << ',' << hvcalendar::Name(d.kind) << ','
      << (d.working ? 1 : 0) << ',' << (d.shortened ? 1 : 0) << ',' << CsvField(country.NameOf(d))
      << "\n";
}

void PrintDayListCsv(std::ostream& out, const Country& country, const hvcalendar::DayList& list) {
  out << kDayCsvHeader;
  for (const hvcalendar::DayInfo& d : list) PrintDayCsv(out, country, d);
}

}  // namespace hvcal::cli
