// The hvcal db commands that Windows lacks: the importers need libxml2 and libical, the
// push libpq, and Debian builds none of them for Windows. Each is named all the same, so
// that hvcal db lists it and any use of it answers why not.
#include <string>

#include "cli_common.h"
#include "db_commands.h"

namespace hvcal::db {
namespace {

void AddUnsupported(CLI::App& parent, const std::string& name, const std::string& path,
                    const std::string& needs) {
  CLI::App* command = parent.add_subcommand(name, "Not supported on Windows");
  // Whatever follows is taken, not parsed: the answer is the same for every line.
  command->prefix_command();
  command->allow_extras();
  command->fallthrough(false);
  command->callback([path, needs] {
    throw cli::UsageError(path + " is not supported on Windows (it needs " + needs +
                          "): use hvcal on Linux; the files it makes open here unchanged");
  });
}

}  // namespace

void AddPushCommand(CLI::App& db) { AddUnsupported(db, "push", "hvcal db push", "libpq"); }

void AddImportXmlCalendarCommand(CLI::App& import) {
  AddUnsupported(import, "xmlcalendar", "hvcal db import xmlcalendar", "libxml2");
}

void AddImportIcsCommand(CLI::App& import) {
  AddUnsupported(import, "ics", "hvcal db import ics", "libical");
}

}  // namespace hvcal::db
