// What temp_lock.h's locks are on every system; the locks themselves are
// temp_lock_posix.cpp's and temp_lock_windows.cpp's.
#include "temp_lock.h"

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

}  // namespace hvcal::db
