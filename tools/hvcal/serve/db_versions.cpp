#include "db_versions.h"

#include <cstdio>
#include <fstream>

#include "cli_common.h"
#include "hvcalendar/calendar.h"

namespace hvcal::serve {

std::string DatabaseVersions(const std::vector<std::string>& paths) {
  std::string out;
  for (const std::string& path : paths) {
    if (!out.empty()) out += ";";
    // A URI is never part of the text: it may carry a password.
    if (hv_db_is_uri(path.c_str())) {
      out += "pushed";
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw cli::DataError("cannot read " + path);
    uint64_t h = 1469598103934665603ULL, size = 0;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
      const std::streamsize n = in.gcount();
      for (std::streamsize i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(block[i]);
        h *= 1099511628211ULL;
      }
      size += static_cast<uint64_t>(n);
    }
    char text[64];
    std::snprintf(text, sizeof text, "file:%llu:%016llx", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(h));
    out += text;
  }
  return out;
}

}  // namespace hvcal::serve
