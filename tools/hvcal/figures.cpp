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

std::string Text(const nlohmann::ordered_json& value, bool csv) {
  if (value.is_boolean()) return csv ? (value.get<bool>() ? "1" : "0") : (value.get<bool>() ? "yes" : "no");
  if (value.is_string()) return csv ? CsvField(value.get<std::string>()) : value.get<std::string>();
  return value.dump();
}

}  // namespace

void PrintFigures(const Figures& figures, Format format) {
  if (format == Format::Json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const Figure& f : figures) out[SnakeCase(f.label)] = f.value;
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (format == Format::Csv) {
    std::string header, values;
    for (const Figure& f : figures) {
      header += (header.empty() ? "" : ",") + SnakeCase(f.label);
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

Figures CountFigures(const hvcalendar::Counts& c) {
  return {{"calendar days", c.calendar_days},
          {"working days", c.working_days},
          {"days off", c.days_off},
          {"holidays", c.holidays},
          {"weeks", c.weeks}};
}

}  // namespace hvcal::cli
