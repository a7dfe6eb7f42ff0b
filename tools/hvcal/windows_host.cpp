#include "windows_host.h"

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <shellapi.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace hvcal::cli {

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

#ifdef _WIN32
namespace {

std::string Utf8(const wchar_t* text, int units) {
  if (units == 0) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text, units, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int, char**) {
  // The console shows what hvcal prints, UTF-8, as it is.
  SetConsoleOutputCP(CP_UTF8);
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  for (int i = 0; wide && i < count; ++i) out.push_back(Utf8(wide[i], static_cast<int>(wcslen(wide[i]))));
  if (wide) LocalFree(wide);
  return out;
}

std::string ProgramName(const std::string& argv0) {
  std::string name = argv0.substr(argv0.find_last_of("\\/:") + 1);
  if (name.size() > 4) {
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    if (tail == ".exe") name.resize(name.size() - 4);
  }
  return name.empty() ? "hvcal" : name;
}

std::optional<std::string> Utf8Environment(const char* name) {
  const wchar_t* value = _wgetenv(Wide(name).c_str());
  if (!value) return std::nullopt;
  return Utf8(value, static_cast<int>(wcslen(value)));
}

std::string ProgramDirectory() {
  std::wstring name(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  if (n == 0 || n >= name.size()) return {};
  name.resize(n);
  return Utf8FromPath(std::filesystem::path(name).parent_path());
}

namespace {

std::string LastErrorText() {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = text ? Utf8FromPath(std::filesystem::path(text)) : "error";
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
  return out;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const std::string& content, std::string& why) {
  const std::filesystem::path target = PathFromUtf8(path);
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  HANDLE file = INVALID_HANDLE_VALUE;
  std::filesystem::path temp;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    temp = dir / (L"." + target.filename().wstring() + L"." +
                  std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt));
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    why = LastErrorText();
    return false;
  }
  size_t done = 0;
  while (done < content.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
    if (!WriteFile(file, content.data() + done, chunk, &written, nullptr) || written == 0) break;
    done += written;
  }
  const bool whole = done == content.size();
  why = whole ? "" : LastErrorText();
  const bool closed = CloseHandle(file) != 0;
  if (whole && closed &&
      MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  if (why.empty()) why = LastErrorText();
  DeleteFileW(temp.c_str());
  return false;
}

bool OutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

int TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!OutputIsTerminal() || !GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    return 0;
  }
  return info.srWindow.Right - info.srWindow.Left + 1;
}
#else
std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

std::string ProgramName(const std::string& argv0) { return argv0; }

std::optional<std::string> Utf8Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string ProgramDirectory() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

int TerminalColumns() {
  winsize size{};
  if (!OutputIsTerminal() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}
#endif

}  // namespace hvcal::cli
