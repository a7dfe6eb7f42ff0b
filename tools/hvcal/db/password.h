// Where the database password comes from. The command line is the least safe place
// (other users see it in ps), a file or HV_DB_PASSWORD keep it out of sight.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace hvcal::db {

struct PasswordArgs {
  std::string password;
  std::string passwordFile;
  bool noPassword = false;
};

// Adds --password and --password-file (and --no-password when `withNoPassword`).
void AddPasswordOptions(CLI::App& command, PasswordArgs& args, bool withNoPassword);

// --no-password, else --password, else --password-file (its first line), else
// HV_DB_PASSWORD, else none. The empty text means no password.
std::string ResolvePassword(const PasswordArgs& args, const CLI::App& command);

}  // namespace hvcal::db
