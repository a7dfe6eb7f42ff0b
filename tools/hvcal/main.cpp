// hvcal: working days and holidays from the command line.
// Exit statuses: 0 done, 1 a "no" answer (hvcal is), 2 usage, 3 bad data or store.
#include <CLI/CLI.hpp>
#include <iostream>

#include <sqlite3.h>

#include "cli_common.h"
#include "color.h"
#include "commands.h"
#include "hide_password.h"

int main(int argc, char** argv) {
  using namespace hvcal::cli;
  CLI::App app{"hvcal: working days, days off and holidays of a country"};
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
  AddDbCommand(app);
  std::vector<std::string> args = TakeArgumentsHidingPasswords(argc, argv);
  app.name(argv[0]);
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with status 0.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "hvcal: " << e.what() << " (hvcal --help tells more)\n";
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
