#include "password.h"

#include <cstdlib>
#include <fstream>

#include "cli_common.h"

namespace hvcal::db {

void AddPasswordOptions(CLI::App& command, PasswordArgs& args, bool withNoPassword) {
  auto* inline_ = command.add_option(
      "--password", args.password,
      "Database password (least safe: visible to other users; prefer --password-file or "
      "HV_DB_PASSWORD)");
  auto* file = command.add_option("--password-file", args.passwordFile,
                                  "Read the password from the first line of this file");
  inline_->excludes(file);
  if (withNoPassword) {
    auto* none = command.add_flag("--no-password", args.noPassword,
                                  "Write a plain database, whatever HV_DB_PASSWORD holds");
    none->excludes(inline_)->excludes(file);
  }
}

std::string ResolvePassword(const PasswordArgs& args, const CLI::App& command) {
  if (args.noPassword) return "";
  if (command.count("--password")) {
    if (args.password.empty()) throw cli::UsageError("--password is empty");
    return args.password;
  }
  if (command.count("--password-file")) {
    std::ifstream in(args.passwordFile, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) {
      throw cli::UsageError("--password-file: " + args.passwordFile + " cannot be read");
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) throw cli::UsageError("--password-file: " + args.passwordFile + " is empty");
    return line;
  }
  const char* env = std::getenv("HV_DB_PASSWORD");
  return env ? env : "";
}

}  // namespace hvcal::db
