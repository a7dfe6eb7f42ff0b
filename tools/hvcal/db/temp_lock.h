// Temporaries that a later run can tell apart: each is held under an exclusive lock by
// the process writing it (flock on Linux, LockFileEx on Windows), and the system drops the
// lock when that process ends, however it ends (SIGKILL, TerminateProcess and a power cut
// included). A temporary whose lock can be taken was left by a process that is gone.
#pragma once

#include <functional>
#include <string>

namespace hvcal::db {

// An exclusive lock on one file or directory (on Windows files only: a directory answers
// kUnavailable), released when the object ends. Descriptors are the C runtime's (on
// Windows, _open_osfhandle's).
class TempLock {
 public:
  TempLock() = default;
  ~TempLock();
  TempLock(TempLock&& other) noexcept;
  TempLock& operator=(TempLock&& other) noexcept;
  TempLock(const TempLock&) = delete;
  TempLock& operator=(const TempLock&) = delete;

  enum Outcome {
    kTaken,
    kBusy,         // another holds the lock, or `path` was removed or replaced meanwhile
    kUnavailable,  // the file system keeps no such locks (or `path` cannot be opened)
  };
  // Locks `fd` without waiting; the lock then owns it, else it is closed. `path` must
  // still name the file `fd` is open on once it is locked.
  Outcome Take(int fd, const std::string& path);
  // Opens `path` (a file or a directory, never through a symbolic link) and locks it.
  Outcome Take(const std::string& path);
  bool held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

// Whether `name` is `prefix` followed by the six letters or digits that mkstemp and
// mkdtemp put for XXXXXX.
bool IsTempName(const std::string& name, const std::string& prefix);

// The entries of `dir` that `isOurs` accepts by name, that are of this user, of the kind
// asked (a directory or a regular file), and whose lock can be taken: each is handed to
// `clear` while the lock is held. The entries that live processes hold are left alone.
void ForEachStaleTemporary(const std::string& dir, bool directories,
                           const std::function<bool(const std::string& name)>& isOurs,
                           const std::function<void(const std::string& path)>& clear);

}  // namespace hvcal::db
