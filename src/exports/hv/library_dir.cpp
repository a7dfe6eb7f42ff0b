#include "exports/hv/library_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <string>

namespace hv::exports {

std::filesystem::path LibraryDir() {
  namespace fs = std::filesystem;
  // An address inside the library: this function's own.
  const auto* self_address = reinterpret_cast<const void*>(&LibraryDir);
#ifdef _WIN32
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(self_address), &self)) {
    return {};
  }
  std::wstring name(32768, L'\0');
  const DWORD n = GetModuleFileNameW(self, name.data(), static_cast<DWORD>(name.size()));
  if (n == 0 || n >= name.size()) return {};
  name.resize(n);
  return fs::path(name).parent_path();
#else
  Dl_info info{};
  if (!dladdr(self_address, &info) || !info.dli_fname) return {};
  std::error_code ec;
  const fs::path file = fs::canonical(info.dli_fname, ec);
  return ec ? fs::path(info.dli_fname).parent_path() : file.parent_path();
#endif
}

}  // namespace hv::exports
