// hv_default_db_path: the holiday database installed with the library. Found beside the
// library's own file first, so that a prefix that was moved, an install into a scratch
// prefix and the build tree all answer with their own database.
#include <filesystem>
#include <string>

#include "exports/hv/library_dir.h"
#include "exports/install_paths.h"
#include "hvcalendar/calendar.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string Find() {
  const fs::path dir = hv::exports::LibraryDir();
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
