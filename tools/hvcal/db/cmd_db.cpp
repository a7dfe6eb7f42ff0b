// hvcal db: build, check and import holiday databases.
#include <iostream>
#include <stdexcept>

#include "commands.h"
#include "db_commands.h"

namespace hvcal::db {

void FailOnProblems(const Problems& problems, const std::string& outcome) {
  if (problems.empty()) return;
  Print(problems, std::cerr);
  throw std::runtime_error(std::to_string(problems.size()) +
                           (problems.size() == 1 ? " problem; " : " problems; ") + outcome);
}

}  // namespace hvcal::db

namespace hvcal::cli {

void AddDbCommand(CLI::App& app) {
  CLI::App* db = app.add_subcommand("db", "Build, check and import holiday databases");
  db->require_subcommand(1);
  hvcal::db::AddBuildCommand(*db);
  hvcal::db::AddCheckCommand(*db);
#ifdef HV_HAVE_LIBPQ
  hvcal::db::AddPushCommand(*db);
#endif
  CLI::App* import = db->add_subcommand("import", "Turn other calendar formats into a source");
  import->require_subcommand(1);
  hvcal::db::AddImportXmlCalendarCommand(*import);
  hvcal::db::AddImportIcsCommand(*import);
}

}  // namespace hvcal::cli
