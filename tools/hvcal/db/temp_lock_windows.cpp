// The locks of temp_lock.h on Windows: LockFileEx, which the system drops with the process.
// Windows locks are mandatory, so the lock covers one byte far beyond any database's end:
// the writer's own reads and writes (SQLite's included) never meet it.
#include "temp_lock.h"

#include <windows.h>
#include <io.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace hvcal::db {
namespace {

constexpr DWORD kLockOffsetHigh = 0x7fffffff;

struct FileId {
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const FileId&) const = default;
};

bool IdOf(HANDLE file, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return false;
  id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

// The file `path` names now (not through a link), opened for nothing but its identity.
bool IdOfName(const std::string& path, FileId& id) {
  HANDLE named = CreateFileW(std::filesystem::path(path).c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool ok = IdOf(named, id);
  CloseHandle(named);
  return ok;
}

}  // namespace

void TempLock::Release() {
  if (fd_ >= 0) _close(fd_);  // closing the handle drops its lock
  fd_ = -1;
}

TempLock::Outcome TempLock::Take(int fd, const std::string& path) {
  Release();
  HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  if (file == INVALID_HANDLE_VALUE ||
      !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    _close(fd);
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? kBusy : kUnavailable;
  }
  // The lock first, then the name, as on Linux.
  FileId opened, named;
  if (!IdOf(file, opened) || !IdOfName(path, named) || !(opened == named)) {
    _close(fd);
    return kBusy;
  }
  fd_ = fd;
  return kTaken;
}

TempLock::Outcome TempLock::Take(const std::string& path) {
  // Shared wholly, so that the file can still be removed (or its writer go on) while it
  // is open here; a directory does not open without backup semantics, and stays unlocked.
  HANDLE file = CreateFileW(std::filesystem::path(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kUnavailable;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
  if (fd < 0) {
    CloseHandle(file);
    return kUnavailable;
  }
  return Take(fd, path);
}

void ForEachStaleTemporary(const std::string& dir, bool directories,
                           const std::function<bool(const std::string& name)>& isOurs,
                           const std::function<void(const std::string& path)>& clear) {
  std::error_code ec;
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir), ec)) {
    std::error_code kind;
    // Links and junctions are never ours; Windows' rights decide whose files may go.
    if (entry.is_symlink(kind)) continue;
    if (directories ? !entry.is_directory(kind) : !entry.is_regular_file(kind)) continue;
    if (isOurs(entry.path().filename().string())) paths.push_back(entry.path().string());
  }
  for (const std::string& path : paths) {
    TempLock lock;
    if (lock.Take(path) == TempLock::kTaken) clear(path);
  }
}

}  // namespace hvcal::db
