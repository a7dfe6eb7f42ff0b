#include "day_text.h"

#include "norm_table.h"

namespace hvcal::cli {

const char* KindText(const hv_day_info& d) {
  if (!d.working) return "day off";
  return d.shortened ? "shortened" : "working";
}

const char* ReasonText(hv_day_kind kind) {
  switch (kind) {
    case HV_KIND_WORKING:
    case HV_KIND_WEEKEND: return "week";
    case HV_KIND_HOLIDAY: return "holiday";
    case HV_KIND_TRANSFERRED_OFF: return "transfer-off";
    case HV_KIND_TRANSFERRED_WORK: return "transfer-work";
  }
  return "?";
}

std::string WhyText(const hv_day_info& d) {
  std::string out = d.kind == HV_KIND_HOLIDAY ? (d.working ? "holiday, worked" : "holiday")
                    : d.kind == HV_KIND_TRANSFERRED_OFF || d.kind == HV_KIND_TRANSFERRED_WORK
                        ? "transfer"
                        : "week";
  if (d.part_day > 0) out += ", part-day holiday";
  if (d.shortened) out += ", shortened by " + HoursText(d.hours_cut) + " h";
  return out;
}

std::string KindPhrase(const hv_day_info& d) {
  std::string out;
  switch (d.kind) {
    case HV_KIND_WORKING: out = "working day"; break;
    case HV_KIND_WEEKEND: out = "day off by the week"; break;
    case HV_KIND_HOLIDAY: out = d.working ? "holiday, worked" : "holiday"; break;
    case HV_KIND_TRANSFERRED_OFF: out = "day off by transfer"; break;
    case HV_KIND_TRANSFERRED_WORK: out = "working day by transfer"; break;
    default: out = "?";
  }
  if (d.part_day > 0) out += ", part-day holiday";
  if (d.shortened) out += ", shortened by " + HoursText(d.hours_cut) + " h";
  return out;
}

nlohmann::ordered_json DayJson(const Country& country, const hv_day_info& d) {
  return {{"date", FormatDay(d.day)},
          {"weekday", WeekdayName(hv_weekday(d.day))},
          {"kind", KindText(d)},
          {"reason", ReasonText(d.kind)},
          {"working", d.working != 0},
          {"shortened", d.shortened != 0},
          {"name", country.NameOf(d)}};
}

nlohmann::ordered_json DayListJson(const Country& country, const hv_day_list& list) {
  int64_t working = 0, shortened = 0;
  nlohmann::ordered_json days = nlohmann::ordered_json::array();
  for (size_t i = 0; i < list.count; ++i) {
    working += list.days[i].working;
    shortened += list.days[i].shortened;
    days.push_back(DayJson(country, list.days[i]));
  }
  const int64_t n = static_cast<int64_t>(list.count);
  return {{"days", n},
          {"working_days", working},
          {"days_off", n - working},
          {"shortened_days", shortened},
          {"list", days}};
}

void PrintDayListCsv(std::ostream& out, const Country& country, const hv_day_list& list) {
  out << "date,weekday,kind,reason,name\n";
  for (size_t i = 0; i < list.count; ++i) {
    const hv_day_info& d = list.days[i];
    out << FormatDay(d.day) << ',' << WeekdayName(hv_weekday(d.day)) << ',' << KindText(d) << ','
        << ReasonText(d.kind) << ',' << CsvField(country.NameOf(d)) << "\n";
  }
}

}  // namespace hvcal::cli
