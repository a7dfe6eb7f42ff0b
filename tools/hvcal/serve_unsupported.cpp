// hvcal serve on Windows: the HTTP server is Linux's (Debian builds no cpp-httplib for
// Windows). The command is there so that it answers why not, whatever follows it.
#include "cli_common.h"
#include "commands.h"

namespace hvcal::cli {

void AddServeCommand(CLI::App& app) {
  CLI::App* serve = app.add_subcommand("serve", "Answer working-day and holiday questions "
                                                "over HTTP (not supported on Windows)");
  serve->prefix_command();
  serve->allow_extras();
  serve->fallthrough(false);
  serve->callback([] {
    throw UsageError("hvcal serve is not supported on Windows: run it on Linux; the library, "
                     "hvcal.exe's other commands and the database work here");
  });
}

}  // namespace hvcal::cli
