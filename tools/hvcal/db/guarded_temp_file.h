// A temporary file that SIGINT and SIGTERM do not leave behind.
#pragma once

#include <string>

namespace hvcal::db {

// Makes a file from `pattern` (ending in XXXXXX, as mkstemp takes it), with the mode a
// plainly created file gets. Until it is renamed or the object ends, SIGINT or SIGTERM
// first remove the file and then end the process as they would have; signals that the
// process ignores stay ignored. One at a time in a process.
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
  bool renamed_ = false;
};

}  // namespace hvcal::db
