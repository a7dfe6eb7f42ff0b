// hvcal db build SOURCE... -o FILE: a holiday database from text sources.
#include <iostream>

#include "cli_common.h"
#include "db_commands.h"
#include "db_io.h"
#include "password.h"
#include "source_io.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

struct BuildArgs {
  std::vector<std::string> sources;
  std::string output;
  PasswordArgs password;
  std::string cipher = "sqlcipher3";
};

void Run(const BuildArgs& args, const CLI::App& command) {
  std::string password = ResolvePassword(args.password, command);
  if (command.count("--cipher") && password.empty()) {
    throw cli::UsageError("--cipher: a plain database has no cipher; give a password");
  }
  const Cipher cipher = args.cipher == "sqlcipher4" ? Cipher::SqlCipher4 : Cipher::SqlCipher3;
  Problems problems;
  Source source = ReadSources(args.sources, problems);
  ValidateSource(source, problems);
  FailOnProblems(problems, "no database written");
  WriteDatabase(source, args.output, password, cipher);
  size_t holidays = 0, exceptions = 0;
  for (const auto& r : source.regions) {
    holidays += r.holidays.size();
    exceptions += r.exceptions.size();
  }
  std::cout << args.output << ": " << source.regions.size() << " countries and regions, "
            << holidays << " holidays, " << exceptions << " exceptions"
            << (password.empty() ? "" : ", encrypted") << "\n";
}

}  // namespace

void AddBuildCommand(CLI::App& db) {
  auto args = std::make_shared<BuildArgs>();
  CLI::App* cmd = db.add_subcommand("build", "Build holidays.hdb from text sources");
  cmd->add_option("SOURCE", args->sources, "Source directories (docs/holiday-source.md)")
      ->required();
  cmd->add_option("-o,--output", args->output, "The database file to write")->required();
  AddPasswordOptions(*cmd, args->password, true);
  cmd->add_option("--cipher", args->cipher,
                  "Format of an encrypted database: sqlcipher3 (the default; SQLCipher 3 and "
                  "later read it) or sqlcipher4 (SQLCipher 4 and this library only)")
      ->check(CLI::IsMember({"sqlcipher3", "sqlcipher4"}));
  cmd->callback(DataCommand([args, cmd] { Run(*args, *cmd); }));
}

}  // namespace hvcal::db
