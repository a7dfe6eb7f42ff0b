// hvcal: working days and holidays from the command line.
// Exit statuses: 0 done, 1 a "no" answer (hvcal is), 2 usage, 3 bad data or store.
#include <CLI/CLI.hpp>
#include <iostream>
#include <regex>

#include <sqlite3.h>

#include "cli_common.h"
#include "cli_help.h"
#include "color.h"
#include "commands.h"
#include "completion.h"
#include "hide_password.h"
#include "suggest.h"
#include "windows_host.h"

namespace {

using namespace hvcal::cli;

// "hvcal db build", as the user would type it before --help.
std::string PathOf(const CLI::App* app) {
  std::string out;
  for (; app; app = app->get_parent()) {
    const std::string name = app->get_parent() ? app->get_name() : "hvcal";
    out = name + (out.empty() ? "" : " " + out);
  }
  return out;
}

std::vector<std::string> CommandNames(const CLI::App* app) {
  std::vector<std::string> out;
  for (const CLI::App* sub : const_cast<CLI::App*>(app)->get_subcommands({})) {
    if (!sub->get_group().empty()) out.push_back(sub->get_name());
  }
  return out;
}

// The command words of the line, walked down the commands before anything is parsed, so
// that a missing or misspelt one is answered plainly: the commands there are, or the one
// meant. Returns the command the words reach.
const CLI::App* CheckCommands(CLI::App& app, const std::vector<std::string>& args) {
  CLI::App* at = &app;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& w = args[i];
    if (w == "--help" || w == "-h" || w == "--version") return nullptr;
    if (w.size() > 1 && w[0] == '-') {
      const size_t eq = w.find('=');
      CLI::Option* o = nullptr;
      for (CLI::App* a = at; a && !o; a = a->get_parent()) {
        for (CLI::Option* c : a->get_options()) {
          if (c->nonpositional() && c->check_name(w.substr(0, eq))) o = c;
        }
      }
      if (o && o->get_type_size() != 0 && eq == std::string::npos) ++i;  // its value
      continue;
    }
    const std::vector<std::string> names = CommandNames(at);
    if (names.empty()) return at;
    CLI::App* next = nullptr;
    for (CLI::App* sub : at->get_subcommands({})) {
      if (sub->check_name(w)) next = sub;
    }
    if (!next) {
      const std::string meant = Closest(w, names);
      throw UsageError("'" + w + "' is not a command of " + PathOf(at) +
                       (meant.empty() ? "" : "; did you mean " + meant + "?") + " (" +
                       PathOf(at) + " --help lists them)");
    }
    at = next;
  }
  return at;
}

// The commands of `app`, a line each: what a bare "hvcal" (or "hvcal db") prints.
std::string CommandList(const CLI::App* app) {
  std::string out = PathOf(app) + ": give a command:\n";
  size_t width = 0;
  for (const std::string& n : CommandNames(app)) width = std::max(width, n.size());
  for (const CLI::App* sub : const_cast<CLI::App*>(app)->get_subcommands({})) {
    if (sub->get_group().empty()) continue;
    out += "  " + sub->get_name() + std::string(width + 2 - sub->get_name().size(), ' ') +
           sub->get_description() + "\n";
  }
  return out + PathOf(app) + " COMMAND --help tells more about one.\n";
}

// The command the parser had reached when it failed.
const CLI::App* Reached(CLI::App& app) {
  CLI::App* at = &app;
  for (;;) {
    const std::vector<CLI::App*> parsed = at->get_subcommands();
    if (parsed.empty()) return at;
    at = parsed.front();
  }
}

// The parser's message in plain words, with the nearest option for a misspelt one.
std::string PlainMessage(const CLI::ParseError& e, const CLI::App* at) {
  const std::string what = e.what();
  static const std::regex missingValue(R"(^(\S+): \d+ required .* missing$)");
  std::smatch m;
  if (std::regex_match(what, m, missingValue)) return std::string(m[1]) + " needs a value";
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    const std::string list = what.substr(what.find(": ") + 2);
    const std::string first = list.substr(0, list.find(' '));
    if (first.size() > 1 && first[0] == '-') {
      std::vector<std::string> names;
      for (const CLI::App* a = at; a; a = a->get_parent()) {
        for (const CLI::Option* o : a->get_options()) {
          for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
        }
      }
      const std::string name = first.substr(0, first.find('='));
      const std::string meant = Closest(name, names);
      return "unknown option " + name + (meant.empty() ? "" : "; did you mean " + meant + "?");
    }
    return "unexpected argument" + std::string(list.find(' ') == std::string::npos ? " " : "s ") + list;
  }
  return what;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"hvcal: working days, days off and holidays of a country", "hvcal"};
  app.formatter(std::make_shared<PlainFormatter>());
  app.add_flag_callback("--version", [] {
    // The engine is the one the library and the db tools are built with.
    std::cout << "hvcal " << hv_version() << "\nSQLite " << sqlite3_libversion() << " ("
              << sqlite3mc_version() << ")\n";
    throw CLI::Success();
  }, "Print the versions of hvcal's library and of its SQLite engine, and exit");
  app.require_subcommand(1);
  // --color may stand before or after the command.
  app.fallthrough();
  AddColorOption(app);
  AddCountCommand(app);
  AddDaysCommand(app);
  AddIsCommand(app);
  AddHolidaysCommand(app);
  AddMonthCommand(app);
  AddYearCommand(app);
  AddNormCommand(app);
  AddMoveCommands(app);
  AddShiftCommand(app);
  AddPeriodCommand(app);
  AddCatalogCommands(app);
  AddMarketCommands(app);
  AddDbCommand(app);
#if defined(HV_HAVE_SERVE) || defined(_WIN32)
  AddServeCommand(app);
#endif
#ifdef _WIN32
  // The arguments in UTF-8, from the UTF-16 command line (argv is in the ANSI code page).
  std::vector<std::string> utf8Args = Utf8Arguments(argc, argv);
  std::vector<char*> argPointers;
  for (std::string& a : utf8Args) argPointers.push_back(a.data());
  argPointers.push_back(nullptr);
  std::vector<std::string> args =
      TakeArgumentsHidingPasswords(static_cast<int>(utf8Args.size()), argPointers.data());
#else
  std::vector<std::string> args = TakeArgumentsHidingPasswords(argc, argv);
#endif
  app.name(ProgramName(argc > 0 && argv[0] ? argv[0] : "hvcal"));
  const std::vector<std::string> typed(args.rbegin(), args.rend());
  if (!typed.empty() && typed[0] == "__complete") {
    for (const std::string& c : Candidates(app, {typed.begin() + 1, typed.end()})) {
      std::cout << c << "\n";
    }
    return kDone;
  }
  try {
    const CLI::App* reached = CheckCommands(app, typed);
    if (reached && !CommandNames(reached).empty()) {
      std::cerr << CommandList(reached);
      return kUsage;
    }
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with status 0.
    if (e.get_exit_code() == 0) return app.exit(e);
    const CLI::App* at = Reached(app);
    std::cerr << "hvcal: " << PlainMessage(e, at) << " (" << PathOf(at) << " --help tells more)\n";
    return kUsage;
  } catch (const NoAnswer&) {
    return kNo;
  } catch (const UsageError& e) {
    std::cerr << "hvcal: " << e.what() << "\n";
    return kUsage;
  } catch (const hvcalendar::Error& e) {
    // A bad argument (a day the library cannot compute with) is the user's; the rest the data's.
    std::cerr << "hvcal: " << e.what() << "\n";
    return e.status() == hvcalendar::Status::argument ? kUsage : kData;
  } catch (const std::exception& e) {
    // A data error, a database or store fault, a bad source.
    std::cerr << "hvcal: " << e.what() << "\n";
    return kData;
  }
  return kDone;
}
