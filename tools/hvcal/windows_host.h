// What hvcal needs of Windows to treat texts as UTF-8 everywhere: its arguments and
// environment arrive in UTF-16 and are handed on in UTF-8, and the console shows UTF-8.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hvcal::cli {

// The program's arguments (its name first) in UTF-8; on Linux argv as it is.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// The name the usage lines show for the program typed as `argv0` (argv[0]): on Windows the
// file's name without its directory and ".exe" ("hvcal", as on Linux, not
// C:\...\hvcal.exe); on Linux argv[0] as it is.
std::string ProgramName(const std::string& argv0);

// An environment variable in UTF-8; nothing when unset.
std::optional<std::string> Utf8Environment(const char* name);

// The directory of the running program, in UTF-8; "" when the system cannot tell.
std::string ProgramDirectory();

// A path from UTF-8 text and back (on Windows std::filesystem reads narrow texts in the
// ANSI code page).
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

#ifdef _WIN32
// `content` written beside `path` under a name no other file has, then moved over it; false
// with the system's reason when any step fails (nothing is left behind then).
bool WriteFileReplacing(const std::string& path, const std::string& content, std::string& why);
#endif

// Whether standard output is a terminal, and how many columns it has (0: unknown).
bool OutputIsTerminal();
int TerminalColumns();

}  // namespace hvcal::cli
