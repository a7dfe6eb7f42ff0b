// hvcal db: build, check, compare and import holiday databases.
#include <iostream>
#include <stdexcept>

#include "cli_common.h"
#include "commands.h"
#include "db_commands.h"
#include "source_validate.h"

namespace hvcal::db {

std::function<void()> DataCommand(std::function<void()> run) {
  // hvcal's main turns what a command throws into its exit status: a usage error 2,
  // anything else (bad data, a source, a database, the store) 3.
  return run;
}

void CheckKeyArgument(const std::string& option, const std::string& key, bool rootToo) {
  if (rootToo && key == "root") return;
  if (std::string fault = CountryKeyFault(key); !fault.empty()) {
    throw cli::UsageError(option + ": " + Shown(key) + " " + fault);
  }
}

void FailOnProblems(const Problems& problems, const std::string& outcome) {
  if (problems.empty()) return;
  Print(problems, std::cerr);
  throw std::runtime_error(std::to_string(problems.size()) +
                           (problems.size() == 1 ? " problem; " : " problems; ") + outcome);
}

}  // namespace hvcal::db

namespace hvcal::cli {

void AddDbCommand(CLI::App& app) {
  CLI::App* db = app.add_subcommand("db", "Build, check, compare and import holiday databases");
  db->require_subcommand(1);
  hvcal::db::AddBuildCommand(*db);
  hvcal::db::AddCheckCommand(*db);
  hvcal::db::AddDiffCommand(*db);
#ifdef HV_HAVE_DB_PUSH
  hvcal::db::AddPushCommand(*db);
#endif
  CLI::App* import = db->add_subcommand("import", "Turn other calendar formats into a source");
  import->require_subcommand(1);
  hvcal::db::AddImportXmlCalendarCommand(*import);
  hvcal::db::AddImportIcsCommand(*import);
}

}  // namespace hvcal::cli
