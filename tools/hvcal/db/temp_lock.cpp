#include "temp_lock.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>
#include <utility>

namespace hvcal::db {

TempLock::~TempLock() { Release(); }

TempLock::TempLock(TempLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TempLock& TempLock::operator=(TempLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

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

bool IsTempName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    char c = name[i];
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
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
