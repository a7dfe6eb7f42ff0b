// A temporary file that SIGINT and SIGTERM do not leave behind, and that a later run
// removes when a harder end (SIGKILL, a crash, a power cut) left it.
#pragma once

#include <string>

#include "temp_lock.h"

namespace hvcal::db {

// Makes a file from `pattern` (ending in XXXXXX, as mkstemp takes it), with the mode a
// plainly created file gets. Until it is renamed or the object ends, SIGINT or SIGTERM
// first remove the file and then end the process as they would have; signals that the
// process ignores stay ignored. One at a time in a process.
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
  // Renames the file to `target`, replacing it; throws std::runtime_error on failure.
  void RenameTo(const std::string& target);

 private:
  std::string path_;
  TempLock lock_;
  bool renamed_ = false;
};

}  // namespace hvcal::db
