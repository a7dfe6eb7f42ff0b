// hvcal db on Windows: the database tools (their importers need libxml2 and libical, their
// files POSIX locks and signals) are Linux's; databases built there open here unchanged.
#include "cli_common.h"
#include "commands.h"

namespace hvcal::cli {

void AddDbCommand(CLI::App& app) {
  CLI::App* db = app.add_subcommand("db", "Build, check, compare and import holiday databases "
                                          "(not supported on Windows)");
  db->allow_extras();
  db->callback([] {
    throw UsageError("hvcal db is not supported on Windows: build, check and import holiday "
                     "databases with hvcal on Linux; the files open here unchanged");
  });
}

}  // namespace hvcal::cli
