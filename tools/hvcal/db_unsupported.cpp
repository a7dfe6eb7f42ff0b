// hvcal db on Windows: the database tools (their importers need libxml2 and libical, their
// files POSIX locks and signals) are Linux's; databases built there open here unchanged.
// Each command of Linux's is named, so that hvcal db lists them and any of them answers why not.
#include "cli_common.h"
#include "commands.h"

namespace hvcal::cli {

void AddDbCommand(CLI::App& app) {
  CLI::App* db = app.add_subcommand("db", "Build, check, compare and import holiday databases "
                                          "(not supported on Windows)");
  db->require_subcommand(1);
  db->allow_extras();
  for (const char* name : {"build", "check", "diff", "push", "import"}) {
    CLI::App* command = db->add_subcommand(name, "Not supported on Windows");
    // Whatever follows is taken, not parsed: the answer is the same for every line.
    command->prefix_command();
    command->allow_extras();
    command->fallthrough(false);
    command->callback([name] {
      throw UsageError(std::string("hvcal db ") + name +
                       " is not supported on Windows: build, check and import holiday databases "
                       "with hvcal on Linux; the files open here unchanged");
    });
  }
}

}  // namespace hvcal::cli
