// hvcal db check FILE: the rules of the source format, applied to a built database.
#include <iostream>

#include "db_commands.h"
#include "db_io.h"
#include "market_validate.h"
#include "password.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

struct CheckArgs {
  std::string file;
  PasswordArgs password;
};

void Run(const CheckArgs& args, const CLI::App& command) {
  std::string password = ResolvePassword(args.password, command);
  Problems problems;
  Source source = ReadDatabase(args.file, password, problems);
  ValidateSource(source, problems);
  ValidateTzOffsets(source, problems);
  FailOnProblems(problems, args.file + " is not sound");
  std::cout << args.file << ": " << source.regions.size() << " countries and regions, sound\n";
}

}  // namespace

void AddCheckCommand(CLI::App& db) {
  auto args = std::make_shared<CheckArgs>();
  CLI::App* cmd = db.add_subcommand("check", "Check an existing holiday database");
  cmd->add_option("FILE", args->file, "The database file")->required()->check(CLI::ExistingFile);
  AddPasswordOptions(*cmd, args->password, false);
  cmd->callback(DataCommand([args, cmd] { Run(*args, *cmd); }));
}

}  // namespace hvcal::db
