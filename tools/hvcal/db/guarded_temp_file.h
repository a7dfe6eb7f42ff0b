// A temporary file that an interruption (SIGINT and SIGTERM; on Windows Ctrl+C, Ctrl+Break
// and the console closing) does not leave behind, and that a later run removes when a
// harder end (SIGKILL, a crash, a power cut) left it.
#pragma once

#include <string>

#include "temp_lock.h"

namespace hvcal::db {

// Makes a file from `pattern` (ending in XXXXXX, as mkstemp takes it), with the mode a
// plainly created file gets. Until it is renamed or the object ends, SIGINT or SIGTERM
// first remove the file and then end the process as they would have; signals that the
// process ignores stay ignored. On Windows the console's signal instead stops the work at
// its next ThrowIfInterrupted or RenameTo, which throw, and the file goes with the object.
// One at a time in a process.
//
// The file is locked (temp_lock.h) while the object lives. Before making it, the
// constructor removes the files of the same pattern whose lock it can take: those that
// a process that has ended left behind. A live process's file stays.
class GuardedTempFile {
 public:
  explicit GuardedTempFile(const std::string& pattern);  // throws std::runtime_error
  ~GuardedTempFile();  // removes the file unless it was renamed
  GuardedTempFile(const GuardedTempFile&) = delete;
  GuardedTempFile& operator=(const GuardedTempFile&) = delete;

  const std::string& path() const { return path_; }
  // Throws std::runtime_error once the console asked the process to stop (on Windows; on
  // Linux the signal has ended it already).
  void ThrowIfInterrupted() const;
  // Flushes the file to disk; throws std::runtime_error on failure.
  void Flush();
  // Renames the file to `target`, replacing it, unless the console asked the process to
  // stop; throws std::runtime_error on failure.
  void RenameTo(const std::string& target);

 private:
  std::string path_;
  TempLock lock_;
  bool renamed_ = false;
};

}  // namespace hvcal::db
