// GuardedTempFile on Linux: SIGINT and SIGTERM remove the file, then end the process.
#include "guarded_temp_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace hvcal::db {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// What the handler may touch: a path written before it is armed, and flags.
char gPath[PATH_MAX];
volatile sig_atomic_t gArmed = 0;
bool gInUse = false;
struct sigaction gPrevious[2];
bool gInstalled[2];

int SlotOf(int signal) { return signal == SIGINT ? 0 : 1; }

// Async-signal-safe: unlink, sigaction and raise only.
void RemoveAndResignal(int signal) {
  if (gArmed) unlink(gPath);
  gArmed = 0;
  sigaction(signal, &gPrevious[SlotOf(signal)], nullptr);
  raise(signal);  // delivered when this handler returns, to the previous disposition
}

class BlockedSignals {
 public:
  BlockedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

// The files named like `pattern` (its XXXXXX any six letters or digits) that no live
// process holds.
void RemoveStaleFiles(const std::string& pattern) {
  std::string::size_type slash = pattern.rfind('/');
  std::string dir = slash == std::string::npos ? "." : pattern.substr(0, slash);
  if (dir.empty()) dir = "/";
  std::string stem = pattern.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string prefix = stem.substr(0, stem.size() - 6);
  ForEachStaleTemporary(
      dir, false, [&](const std::string& name) { return IsTempName(name, prefix); },
      [](const std::string& path) { unlink(path.c_str()); });
}

void Restore() {
  for (int s : kSignals) {
    if (gInstalled[SlotOf(s)]) sigaction(s, &gPrevious[SlotOf(s)], nullptr);
    gInstalled[SlotOf(s)] = false;
  }
}

}  // namespace

GuardedTempFile::GuardedTempFile(const std::string& pattern) {
  if (gInUse) throw std::logic_error("one guarded temporary file at a time");
  if (pattern.size() >= sizeof gPath) throw std::runtime_error(pattern + ": the path is too long");
  if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) {
    throw std::logic_error(pattern + ": a temporary's pattern ends in XXXXXX");
  }
  RemoveStaleFiles(pattern);
  // Blocked while the file is made and the handlers go in, so that no signal falls
  // between the two.
  BlockedSignals blocked;
  mode_t mask = umask(0);
  umask(mask);
  for (int attempt = 0;; ++attempt) {
    std::memcpy(gPath, pattern.c_str(), pattern.size() + 1);
    int fd = mkstemp(gPath);
    if (fd < 0) throw std::runtime_error(pattern + ": cannot be made: " + std::strerror(errno));
    fchmod(fd, 0666 & ~mask);  // as a plainly created file would be, not mkstemp's 0600
    // Another run's sweep may have taken the file in the moment before it was locked:
    // that run removes it, and this one makes another. Where the file system keeps no
    // locks, the file goes unlocked, and no sweep there takes it for stale.
    TempLock::Outcome outcome = lock_.Take(fd, gPath);
    if (outcome != TempLock::kBusy) break;
    if (attempt == 100) throw std::runtime_error(pattern + ": cannot be made: always taken");
  }
  path_ = gPath;
  gInUse = true;
  gArmed = 1;
  struct sigaction action = {};
  action.sa_handler = RemoveAndResignal;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) {
    struct sigaction& previous = gPrevious[SlotOf(s)];
    sigaction(s, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // as nohup asked
    gInstalled[SlotOf(s)] = sigaction(s, &action, nullptr) == 0;
  }
}

GuardedTempFile::~GuardedTempFile() {
  BlockedSignals blocked;
  if (!renamed_) unlink(path_.c_str());
  gArmed = 0;
  Restore();
  gInUse = false;
}

// A signal ends the process at once here, after removing the file: nothing is left to ask.
void GuardedTempFile::ThrowIfInterrupted() const {}

void GuardedTempFile::Flush() {
  int fd = open(path_.c_str(), O_RDONLY);
  if (fd < 0 || fsync(fd) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error(path_ + ": cannot be flushed to disk");
  }
  close(fd);
}

void GuardedTempFile::RenameTo(const std::string& target) {
  BlockedSignals blocked;
  if (rename(path_.c_str(), target.c_str()) != 0) {
    throw std::runtime_error(target + ": cannot be replaced: " + std::strerror(errno));
  }
  renamed_ = true;
  gArmed = 0;
}

}  // namespace hvcal::db
