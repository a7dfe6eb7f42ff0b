// Passwords out of hvcal's visible command line: ps and /proc/PID/cmdline show any user the
// arguments a program was started with, so hvcal blanks the passwords there once it holds a
// copy of its arguments.
#pragma once

#include <string>
#include <vector>

namespace hvcal::cli {

// The arguments after the program's name, last first (as CLI11 parses them), copied before
// the passwords in argv are overwritten with '*': those of database URIs
// (postgresql://user:PASSWORD@host, ?password=PASSWORD) and of --password.
std::vector<std::string> TakeArgumentsHidingPasswords(int argc, char** argv);

}  // namespace hvcal::cli
