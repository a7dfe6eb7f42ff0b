#include "cli_stats.h"

#include <iostream>
#include <string>
#include <vector>

namespace hvcal::cli {
namespace {

const char* KindName(int32_t extype) {
  switch (extype) {
    case HV_EX_HOLIDAY: return "holiday";
    case HV_EX_WORKDAY: return "working day by transfer";
    case HV_EX_DAYOFF: return "day off by transfer";
  }
  return "?";
}

void Line(const std::string& name, const std::string& value) {
  std::cout << name << std::string(name.size() < 16 ? 16 - name.size() : 1, ' ') << value
            << "\n";
}

std::string TableText(const nlohmann::ordered_json& value) {
  if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

}  // namespace

void PrintStatistics(const ResultCalc& res, bool calendar, Format format,
                     const nlohmann::ordered_json& extra) {
  const HVRResultCalc& r = *res.operator->();
  const std::vector<std::pair<const char*, int>> fields{
      {"InPerDays", r.InPerDays},         {"InPerWeak", r.InPerWeak},
      {"InPerFullWeak", r.InPerFullWeak}, {"InPerMonth", r.InPerMonth},
      {"InPerYear", r.InPerYear},         {"InPerWorkDays", r.InPerWorkDays},
      {"InPerHoliDays", r.InPerHoliDays}};
  if (format == Format::Json) {
    nlohmann::ordered_json out;
    for (const auto& [name, value] : fields) out[name] = value;
    for (const auto& [name, value] : extra.items()) out[name] = value;
    if (calendar) {
      out["ExceptionIS"] = r.ExceptionIS != 0;
      out["exceptions"] = nlohmann::ordered_json::array();
      for (int64_t i = 0; i < res.exceptionCount(); ++i) {
        const HVExceptInfo& e = res.exception(i);
        out["exceptions"].push_back({{"date", FormatDate(e.exdate)},
                                     {"kind", KindName(e.extype)},
                                     {"name", WideToUtf8(e.exname)},
                                     {"counted", e.exconsider != 0}});
      }
    }
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (format == Format::Csv) {
    std::string header, values;
    const auto add = [&](const std::string& name, const std::string& value) {
      header += (header.empty() ? "" : ",") + name;
      values += (values.empty() ? "" : ",") + value;
    };
    for (const auto& [name, value] : fields) add(name, std::to_string(value));
    for (const auto& [name, value] : extra.items()) {
      add(name, value.is_boolean() ? (value.get<bool>() ? "1" : "0") : TableText(value));
    }
    if (calendar) add("ExceptionIS", r.ExceptionIS ? "1" : "0");
    std::cout << header << "\n" << values << "\n";
    return;
  }
  for (const auto& [name, value] : fields) Line(name, std::to_string(value));
  for (const auto& [name, value] : extra.items()) Line(name, TableText(value));
  if (!calendar) return;
  Line("ExceptionIS", r.ExceptionIS ? "yes" : "no");
  for (int64_t i = 0; i < res.exceptionCount(); ++i) {
    const HVExceptInfo& e = res.exception(i);
    std::cout << "  " << FormatDate(e.exdate) << "  " << KindName(e.extype)
              << (e.exconsider ? "" : " (changes nothing)") << "  " << WideToUtf8(e.exname)
              << "\n";
  }
}

}  // namespace hvcal::cli
