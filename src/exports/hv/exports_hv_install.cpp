// hv_default_db_path: the holiday database installed with the library. Found beside the
// library's own file first, so that a prefix that was moved, an install into a scratch
// prefix and the build tree all answer with their own database.
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <filesystem>
#include <string>

#include "exports/install_paths.h"
#include "hvcalendar/calendar.h"

namespace {

namespace fs = std::filesystem;

// The directory of the file the library was loaded from; empty when the system cannot tell.
fs::path LibraryDir() {
#ifdef _WIN32
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&hv_default_db_path), &self)) {
    return {};
  }
  std::wstring name(32768, L'\0');
  const DWORD n = GetModuleFileNameW(self, name.data(), static_cast<DWORD>(name.size()));
  if (n == 0 || n >= name.size()) return {};
  name.resize(n);
  return fs::path(name).parent_path();
#else
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&hv_default_db_path), &info) || !info.dli_fname) return {};
  std::error_code ec;
  const fs::path file = fs::canonical(info.dli_fname, ec);
  return ec ? fs::path(info.dli_fname).parent_path() : file.parent_path();
#endif
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string Find() {
  const fs::path dir = LibraryDir();
  if (!dir.empty()) {
    for (const char* relative : {HV_DATA_FROM_INSTALLED_LIB, HV_DATA_FROM_BUILT_LIB}) {
      const fs::path candidate = (dir / relative / "holidays.hdb").lexically_normal();
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec)) return Utf8(candidate);
    }
  }
  return HV_INSTALLED_DB_PATH;
}

}  // namespace

extern "C" {

HV_API const char* hv_default_db_path(void) {
  static const std::string path = [] {
    try {
      return Find();
    } catch (...) {
      return std::string(HV_INSTALLED_DB_PATH);
    }
  }();
  return path.c_str();
}

}
