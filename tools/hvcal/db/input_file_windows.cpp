// ReadInputFile on Windows: the kind and the size are read from the open handle, so a file
// swapped after a check by name changes nothing. Only disk files are read: a pipe, a
// console or a device is refused.
#include "input_file.h"

#include <windows.h>

#include <filesystem>

namespace hvcal::db {
namespace {

std::string Reason(DWORD error) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (!text) return "error " + std::to_string(error);
  std::string out = std::filesystem::path(text).string();
  LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
  return out;
}

struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

}  // namespace

bool ReadInputFile(const std::string& path, std::string& text, std::string& why) {
  Handle file{CreateFileW(std::filesystem::path(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) {
    why = "cannot be opened: " + Reason(GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file.h) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    why = "is not a regular file";
    return false;
  }
  const unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > kMaxInputBytes) {
    why = "is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB";
    return false;
  }
  text.assign(static_cast<size_t>(size), '\0');
  size_t got = 0;
  // One byte more than the size, to see a file that grows while it is read.
  char extra;
  for (;;) {
    char* into = got < text.size() ? text.data() + got : &extra;
    const DWORD room = static_cast<DWORD>(got < text.size() ? text.size() - got : 1);
    DWORD n = 0;
    if (!ReadFile(file.h, into, room, &n, nullptr)) {
      why = "cannot be read: " + Reason(GetLastError());
      return false;
    }
    if (n == 0) break;
    if (got >= text.size()) {
      why = "changed while it was read";
      return false;
    }
    got += n;
  }
  text.resize(got);
  return true;
}

}  // namespace hvcal::db
