// hvcal count: the period statistics of CalcTwoDays.
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"

namespace hvcal::cli {
namespace {

struct CountArgs {
  std::vector<std::string> positionals;
  std::string mode = "30360";
  bool excludeFirst = false;
  Format format = Format::Table;
};

int ModeOf(const std::string& mode) {
  static const std::map<std::string, int> modes{{"30360", HV_CALC_30360},
                                                {"30360e", HV_CALC_30E360}};
  auto it = modes.find(mode);
  if (it == modes.end()) throw UsageError("--mode: '" + mode + "' is not 30360 or 30360e");
  return it->second;
}

void Print(const HVRResultCalc& r, Format format) {
  const std::vector<std::pair<const char*, int>> fields{
      {"InPerDays", r.InPerDays},         {"InPerWeak", r.InPerWeak},
      {"InPerFullWeak", r.InPerFullWeak}, {"InPerMonth", r.InPerMonth},
      {"InPerYear", r.InPerYear},         {"InPerWorkDays", r.InPerWorkDays},
      {"InPerHoliDays", r.InPerHoliDays}};
  if (format == Format::Json) {
    nlohmann::ordered_json out;
    for (const auto& [name, value] : fields) out[name] = value;
    std::cout << out.dump(2) << "\n";
    return;
  }
  for (const auto& [name, value] : fields) {
    std::cout << name << std::string(16 - std::string(name).size(), ' ') << value << "\n";
  }
}

void Run(const CountArgs& args) {
  if (args.positionals.size() != 2) throw UsageError("count: give FROM and TO");
  Options options;
  options.CalcType = ModeOf(args.mode);
  options.CalcFirstDay = !args.excludeFirst;
  TDateTime from = ParseDate(args.positionals[0], "FROM");
  TDateTime to = ParseDate(args.positionals[1], "TO");
  ResultCalc res = CalcTwoDays(options, Week("1111100"), from, to);
  Print(*res.get(), args.format);
}

}  // namespace

void AddCountCommand(CLI::App& app) {
  auto args = std::make_shared<CountArgs>();
  CLI::App* cmd = app.add_subcommand("count", "Count the days of a period");
  cmd->add_option("FROM TO", args->positionals, "First and last date (YYYY-MM-DD)")
      ->required();
  cmd->add_option("--mode", args->mode, "30360 (30/360) or 30360e (30E/360)")
      ->capture_default_str();
  cmd->add_flag("--exclude-first", args->excludeFirst, "Leave the first date out");
  AddFormatOption(*cmd, args->format, false);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
