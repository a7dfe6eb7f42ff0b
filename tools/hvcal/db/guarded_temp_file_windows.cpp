// GuardedTempFile on Windows. The console's signals (Ctrl+C, Ctrl+Break, its window
// closing, a logoff or shutdown) reach a handler on a thread of their own while the work
// goes on: the handler only notes it, and the work stops at its next ThrowIfInterrupted or
// RenameTo, after which the object removes the file on the work's own thread (SQLite's
// handle on the file, which shares no deletion, is closed by then).
#include "guarded_temp_file.h"

#include <windows.h>
#include <io.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace hvcal::db {
namespace fs = std::filesystem;
namespace {

std::atomic<bool> gInterrupted{false};
bool gInUse = false;
// Signalled once the file is gone or kept: a closing console ends the process as soon as
// the handler returns, so the handler waits for it (the system allows some seconds).
HANDLE gSettled = nullptr;

BOOL WINAPI OnConsoleSignal(DWORD signal) {
  gInterrupted = true;
  if (signal == CTRL_CLOSE_EVENT || signal == CTRL_LOGOFF_EVENT || signal == CTRL_SHUTDOWN_EVENT) {
    WaitForSingleObject(gSettled, 4000);
  }
  return TRUE;
}

std::string Utf8Text(const std::string& what, DWORD error) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = what;
  if (text) {
    std::string reason = fs::path(text).string();
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
      reason.pop_back();
    }
    out += ": " + reason;
  }
  return out;
}

// The files named like `pattern` (its XXXXXX any six letters or digits) that no live
// process holds.
void RemoveStaleFiles(const fs::path& pattern) {
  const fs::path dir = pattern.has_parent_path() ? pattern.parent_path() : fs::path(".");
  const std::string stem = pattern.filename().string();
  const std::string prefix = stem.substr(0, stem.size() - 6);
  ForEachStaleTemporary(
      dir.string(), false, [&](const std::string& name) { return IsTempName(name, prefix); },
      [](const std::string& path) { DeleteFileW(fs::path(path).c_str()); });
}

}  // namespace

GuardedTempFile::GuardedTempFile(const std::string& pattern) {
  if (gInUse) throw std::logic_error("one guarded temporary file at a time");
  if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) {
    throw std::logic_error(pattern + ": a temporary's pattern ends in XXXXXX");
  }
  RemoveStaleFiles(fs::path(pattern));
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<int> letter(0, sizeof kLetters - 2);
  for (int attempt = 0;; ++attempt) {
    if (attempt == 100) throw std::runtime_error(pattern + ": cannot be made: always taken");
    std::string path = pattern.substr(0, pattern.size() - 6);
    for (int i = 0; i < 6; ++i) path += kLetters[letter(pick)];
    // Shared wholly: SQLite opens it too, and a later run's sweep may look at it.
    HANDLE file = CreateFileW(fs::path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;
      throw std::runtime_error(Utf8Text(pattern + ": cannot be made", error));
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
    if (fd < 0) {
      CloseHandle(file);
      DeleteFileW(fs::path(path).c_str());
      throw std::runtime_error(pattern + ": cannot be made");
    }
    // As on Linux: another run's sweep may have taken the file in the moment before it was
    // locked; that run removes it, and this one makes another.
    path_ = path;
    if (lock_.Take(fd, path) != TempLock::kBusy) break;
  }
  gInUse = true;
  gInterrupted = false;
  gSettled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleSignal, TRUE);
}

GuardedTempFile::~GuardedTempFile() {
  if (!renamed_) DeleteFileW(fs::path(path_).c_str());  // gone once the lock's handle closes
  lock_.Release();
  SetConsoleCtrlHandler(OnConsoleSignal, FALSE);
  if (gSettled) {
    SetEvent(gSettled);
    CloseHandle(gSettled);
    gSettled = nullptr;
  }
  gInUse = false;
}

void GuardedTempFile::ThrowIfInterrupted() const {
  if (gInterrupted) throw std::runtime_error("interrupted; " + path_ + " removed");
}

void GuardedTempFile::Flush() {
  HANDLE file = CreateFileW(fs::path(path_).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool flushed = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
  const DWORD error = GetLastError();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!flushed) throw std::runtime_error(Utf8Text(path_ + ": cannot be flushed to disk", error));
}

void GuardedTempFile::RenameTo(const std::string& target) {
  ThrowIfInterrupted();
  if (!MoveFileExW(fs::path(path_).c_str(), fs::path(target).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    throw std::runtime_error(Utf8Text(target + ": cannot be replaced", GetLastError()));
  }
  renamed_ = true;
}

}  // namespace hvcal::db
