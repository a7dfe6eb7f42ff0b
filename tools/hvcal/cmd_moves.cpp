// hvcal next, prev and adjust: a date moved onto a working day.
//   hvcal next RU 2024-03-09T15:30      -> 2024-03-11T15:30  Mon  (strictly after; the time kept)
//   hvcal prev RU 2025-01-01            -> 2024-12-28  Sat        (strictly before)
//   hvcal adjust RU 2024-03-31 --convention modified-following
#include <iostream>
#include <string>
#include <vector>

#include "cli_country.h"
#include "commands.h"
#include "figures.h"

namespace hvcal::cli {
namespace {

struct MoveArgs {
  std::vector<std::string> positionals;
  bool after = false;  // accepted for one release: next is strictly after by default now
  std::string convention = "following";
  CountryArgs country;
  Format format = Format::Table;
};

enum class Move { Next, Prev, Adjust };

hvcalendar::Convention ConventionOf(const std::string& name) {
  try {
    return hvcalendar::ParseConvention(name);
  } catch (const hvcalendar::Error& e) {
    throw UsageError(std::string("--convention: ") + e.what());
  }
}

// The conventions by name, for the help: "unadjusted, following, ... or nearest".
std::string ConventionList() {
  std::string out;
  const std::vector<hvcalendar::Convention> all = hvcalendar::Conventions();
  for (size_t i = 0; i < all.size(); ++i) {
    if (i) out += i + 1 == all.size() ? " or " : ", ";
    out += hvcalendar::Name(all[i]);
  }
  return out;
}

void Run(Move move, const MoveArgs& args, const char* name) {
  if (args.positionals.size() != 2) throw UsageError(std::string(name) + ": give COUNTRY and DATE");
  const Date from = ParseDate(args.positionals[1], "DATE");
  const hvcalendar::Convention convention =
      move == Move::Adjust ? ConventionOf(args.convention) : hvcalendar::Convention::unadjusted;
  const Country country = OpenCountry(args.positionals[0], args.country);
  const hvcalendar::Calendar& cal = *country.calendar;
  Date to = from;
  const hvcalendar::Day day = AsDay(from.day);
  if (move == Move::Next) to.day = AsNumber(cal.NextWorkingDay(day));
  if (move == Move::Prev) to.day = AsNumber(cal.PrevWorkingDay(day));
  if (move == Move::Adjust) to.day = AsNumber(cal.Adjust(day, convention));
  const char* weekday = WeekdayName(hv_weekday(to.day));
  if (args.format == Format::Table) {
    std::cout << FormatDate(to) << "  " << weekday << "\n";
    return;
  }
  // The fields of every moved date (shift's too): country, from, result, weekday, moved.
  // next and prev keep their own name for the result where it always stood, and the fields
  // that came later follow the older ones, so that CSV columns keep their places.
  Figures figures{{"from", FormatDate(from)}};
  if (move == Move::Adjust) figures.push_back({"convention", hvcalendar::Name(convention)});
  figures.push_back({move == Move::Adjust ? "result" : name, FormatDate(to)});
  figures.push_back({"weekday", weekday});
  figures.push_back({"moved", to.day != from.day});
  figures.push_back({"country", country.info.key});
  if (move != Move::Adjust) figures.push_back({"result", FormatDate(to)});
  PrintFigures(figures, args.format);
}

CLI::App* AddMove(CLI::App& app, Move move, const char* name, const char* help) {
  auto args = std::make_shared<MoveArgs>();
  CLI::App* cmd = app.add_subcommand(name, help);
  cmd->add_option("COUNTRY DATE", args->positionals,
                  "Key and date (YYYY-MM-DD or today; YYYY-MM-DDTHH:MM keeps the time)")
      ->required();
  if (move == Move::Next) {
    cmd->add_flag("--after", args->after,
                  "Strictly after DATE: the default now, accepted for one release (on or "
                  "after: hvcal adjust)");
  }
  if (move == Move::Adjust) {
    cmd->add_option("--convention", args->convention,
                    ConventionList() + " (any case; -, _ or a space between words; forward and "
                                       "backward for following and preceding; default "
                                       "following)")
        ->type_name("NAME");
  }
  AddCountryOptions(*cmd, args->country, false);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([move, args, name] { Run(move, *args, name); });
  return cmd;
}

}  // namespace

void AddMoveCommands(CLI::App& app) {
  AddMove(app, Move::Next, "next",
          "The first working day after a date (on or after: adjust --convention following)");
  AddMove(app, Move::Prev, "prev", "The last working day before a date");
  AddMove(app, Move::Adjust, "adjust", "A date moved onto a working day by a convention");
}

}  // namespace hvcal::cli
