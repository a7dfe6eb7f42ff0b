#include "base/file_path.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <wchar.h>

#include "base/text.h"
#endif

namespace hv {

#ifdef _WIN32
namespace {

// Windows' wchar_t is a UTF-16 code unit.
std::wstring Wide(const std::string& utf8) {
  const std::u16string text = FromUtf8(utf8);
  return std::wstring(text.begin(), text.end());
}

}  // namespace

PathKind KindOfPath(const std::string& utf8) {
  struct _stat64 st;
  if (utf8.empty() || _wstat64(Wide(utf8).c_str(), &st) != 0) return PathKind::Missing;
  return (st.st_mode & _S_IFDIR) ? PathKind::Directory : PathKind::File;
}

std::FILE* OpenFile(const std::string& utf8, const char* mode) {
  return _wfopen(Wide(utf8).c_str(), Wide(mode).c_str());
}

bool RemoveFile(const std::string& utf8) { return _wremove(Wide(utf8).c_str()) == 0; }
#else
PathKind KindOfPath(const std::string& utf8) {
  struct stat st;
  if (utf8.empty() || stat(utf8.c_str(), &st) != 0) return PathKind::Missing;
  return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::File;
}

std::FILE* OpenFile(const std::string& utf8, const char* mode) { return std::fopen(utf8.c_str(), mode); }

bool RemoveFile(const std::string& utf8) { return std::remove(utf8.c_str()) == 0; }
#endif

}  // namespace hv
