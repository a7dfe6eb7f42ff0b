// hvcal db push FILE URI: copies a built holiday database into a schema of a PostgreSQL
// database, through the library's push (hv_db_push tells what it keeps).
#include <iostream>
#include <stdexcept>

#include "db_commands.h"
#include "hvcalendar/calendar.h"
#include "password.h"

namespace hvcal::db {
namespace {

struct PushArgs {
  std::string file, uri, schema;
  PasswordArgs password;
};

void Run(const PushArgs& args, const CLI::App& command) {
  const std::string password = ResolvePassword(args.password, command);
  hv_push_report report{};
  if (hv_db_push(args.file.c_str(), password.c_str(), args.uri.c_str(), nullptr,
                 args.schema.empty() ? nullptr : args.schema.c_str(), &report) < HV_OK) {
    throw std::runtime_error(hv_last_error());
  }
  std::cout << args.file << ": " << report.tables << " tables, " << report.rows
            << " rows pushed as version " << report.version << " of schema " << report.schema
            << "\n";
}

}  // namespace

void AddPushCommand(CLI::App& db) {
  auto args = std::make_shared<PushArgs>();
  CLI::App* cmd = db.add_subcommand("push", "Copy a holiday database into PostgreSQL tables");
  cmd->add_option("FILE", args->file, "The database file")->required()->check(CLI::ExistingFile);
  cmd->add_option("URI", args->uri, "postgresql://USER@HOST/DATABASE (libpq's URI)")->required();
  cmd->add_option("--schema", args->schema, "The schema of the tables (default hvcalendar)");
  AddPasswordOptions(*cmd, args->password, false);
  cmd->callback([args, cmd] { Run(*args, *cmd); });
}

}  // namespace hvcal::db
