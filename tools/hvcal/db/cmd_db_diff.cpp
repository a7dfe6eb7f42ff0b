// hvcal db diff OLD NEW: what changed between two holiday databases. Like diff, the exit
// status says whether they differ: 0 no differences, 1 differences, 2 usage, 3 a database
// that cannot be read.
#include <iostream>

#include "cli_common.h"
#include "db_commands.h"
#include "db_diff.h"
#include "db_diff_print.h"
#include "password.h"

namespace hvcal::db {
namespace {

struct DiffArgs {
  DiffRequest request;
  std::string format = "table";
  PasswordArgs password;
};

void Run(DiffArgs& args, const CLI::App& command) {
  DiffRequest& r = args.request;
  r.password = ResolvePassword(args.password, command);
  if (r.fromYear && r.toYear && r.toYear < r.fromYear) {
    throw cli::UsageError("--to " + std::to_string(r.toYear) + " is before --from " +
                          std::to_string(r.fromYear));
  }
  const DbDiff diff = DiffDatabases(r);
  if (args.format == "json") {
    std::cout << DiffJson(diff, r).dump(2) << "\n";
  } else {
    PrintDiffTable(std::cout, diff);
  }
  std::cout.flush();
  if (!diff.empty()) throw cli::NoAnswer{};
}

}  // namespace

void AddDiffCommand(CLI::App& db) {
  auto args = std::make_shared<DiffArgs>();
  CLI::App* cmd = db.add_subcommand(
      "diff", "What changed between two databases, key by key and day by day "
              "(exit status 0 none, 1 differences)");
  cmd->add_option("OLD", args->request.oldFile, "The database installed now")->required();
  cmd->add_option("NEW", args->request.newFile, "The database to compare with it")->required();
  // One value each, so that OLD and NEW after them stay positionals.
  cmd->add_option("--key", args->request.keys, "Compare only this key (repeatable)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  cmd->add_option("--from", args->request.fromYear, "Compare days from this year")
      ->check(CLI::Range(100, 9999));
  cmd->add_option("--to", args->request.toYear, "Compare days up to this year")
      ->check(CLI::Range(100, 9999));
  cmd->add_option("--lang", args->request.langs,
                  "Compare names in this language (repeatable; default every language); "
                  "names are shown in the first (default English)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  cmd->add_option("--format", args->format, "table or json")
      ->check(CLI::IsMember({"table", "json"}));
  AddPasswordOptions(*cmd, args->password, false);
  cmd->callback(DataCommand([args, cmd] { Run(*args, *cmd); }));
}

}  // namespace hvcal::db
