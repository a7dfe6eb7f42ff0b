// Files named by UTF-8 paths, on every platform: on Windows a path goes through the wide
// (UTF-16) file functions, so that drive letters, backslashes and names outside the ANSI
// code page reach the file system as the host wrote them.
#pragma once

#include <cstdio>
#include <string>

namespace hv {

enum class PathKind { Missing, File, Directory };

// What is at `utf8`: nothing (or nothing the process may look at), a directory, a file.
PathKind KindOfPath(const std::string& utf8);

// std::fopen with a UTF-8 path; NULL with errno set when it fails.
std::FILE* OpenFile(const std::string& utf8, const char* mode);

// Removes the file at `utf8`; false (errno set) when it cannot.
bool RemoveFile(const std::string& utf8);

}  // namespace hv
