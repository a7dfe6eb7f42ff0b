// hvcal: working days and holidays from the command line.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli_common.h"
#include "commands.h"

int main(int argc, char** argv) {
  CLI::App app{"hvcal: working days, days off and holidays of a country"};
  app.require_subcommand(1);
  hvcal::cli::AddCountCommand(app);
  hvcal::cli::AddDaysCommand(app);
  hvcal::cli::AddMonthCommand(app);
  hvcal::cli::AddDbCommand(app);
  hvcal::cli::AddCatalogCommands(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const hvcal::cli::UsageError& e) {
    std::cerr << "hvcal: " << e.what() << "\n";
    return 2;
  } catch (const hvcal::Error& e) {
    std::cerr << "hvcal: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "hvcal: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
