#include "figures.h"

#include <iostream>

namespace hvcal::cli {
namespace {

std::string SnakeCase(std::string label) {
  for (char& c : label) {
    if (c == ' ' || c == '-') c = '_';
  }
  return label;
}

std::string NameOf(const Figure& f) { return f.name.empty() ? SnakeCase(f.label) : f.name; }

std::string Text(const nlohmann::ordered_json& value, bool csv) {
  if (value.is_boolean()) return csv ? (value.get<bool>() ? "1" : "0") : (value.get<bool>() ? "yes" : "no");
  if (value.is_string()) return csv ? CsvField(value.get<std::string>()) : value.get<std::string>();
  return value.dump();
}

}  // namespace

void PrintFigures(const Figures& figures, Format format) {
  if (format == Format::Json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    bool ofCountry = false;
    for (const Figure& f : figures) {
      out[NameOf(f)] = f.value;
      ofCountry = ofCountry || f.label == "country";
    }
    if (ofCountry) out["provisional"] = AnsweredProvisional();
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (format == Format::Csv) {
    std::string header, values;
    for (const Figure& f : figures) {
      header += (header.empty() ? "" : ",") + NameOf(f);
      values += (values.empty() ? "" : ",") + Text(f.value, true);
    }
    std::cout << header << "\n" << values << "\n";
    return;
  }
  size_t width = 0;
  for (const Figure& f : figures) width = std::max(width, f.label.size());
  for (const Figure& f : figures) {
    std::cout << f.label << std::string(width + 2 - f.label.size(), ' ') << Text(f.value, false)
              << "\n";
  }
}

Figures CountFigures(const Country& country, hv_day first, hv_day last) {
  const hvcalendar::Counts c = country.calendar->Count(AsDay(first), AsDay(last));
  return {{"calendar days", c.calendar_days},
          {"working days", c.working_days},
          {"days off", c.days_off},
          {"days off for holidays", c.holidays, "holidays"},
          {"weeks", c.weeks}};
}

Figure HolidaysInAll(const Country& country, hv_day first, hv_day last) {
  int64_t holidays = 0;
  // A year at a time, so that a period of centuries holds no more than a year's list.
  for (hv_day a = first; a <= last;) {
    const hv_day b = last - a < 366 ? last : a + 365;
    for (const hvcalendar::DayInfo& d : country.Special(a, b)) {
      holidays += d.kind == hvcalendar::DayKind::holiday;
    }
    if (b == last) break;
    a = b + 1;
  }
  return {"holidays in all", holidays};
}

}  // namespace hvcal::cli
