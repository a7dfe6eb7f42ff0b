// The locks of temp_lock.h on Linux: flock, which the kernel drops with the process.
#include "temp_lock.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace hvcal::db {

void TempLock::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

TempLock::Outcome TempLock::Take(int fd, const std::string& path) {
  Release();
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    Outcome outcome = errno == EWOULDBLOCK ? kBusy : kUnavailable;
    close(fd);
    return outcome;
  }
  // The lock first, then the name: a file that still bears its name once it is locked
  // cannot be taken for stale by a later run any more.
  struct stat opened, named;
  if (fstat(fd, &opened) != 0 || lstat(path.c_str(), &named) != 0 ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    close(fd);
    return kBusy;
  }
  fd_ = fd;
  return kTaken;
}

TempLock::Outcome TempLock::Take(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  return fd < 0 ? kUnavailable : Take(fd, path);
}

void ForEachStaleTemporary(const std::string& dir, bool directories,
                           const std::function<bool(const std::string& name)>& isOurs,
                           const std::function<void(const std::string& path)>& clear) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
  if (!listing) return;  // the caller's own write reports a directory it cannot use
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing.get())) {
    if (isOurs(entry->d_name)) names.push_back(entry->d_name);
  }
  for (const std::string& name : names) {
    std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || st.st_uid != geteuid()) continue;
    if (directories ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
    TempLock lock;
    if (lock.Take(path) == TempLock::kTaken) clear(path);
  }
}

}  // namespace hvcal::db
