#include "write_file.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli_common.h"
#include "windows_host.h"

namespace hvcal::cli {

#ifdef _WIN32
void WriteWholeFile(const std::string& path, const std::string& content) {
  std::string why;
  if (!WriteFileReplacing(path, content, why)) throw DataError(path + ": cannot be written: " + why);
}
#else

void WriteWholeFile(const std::string& path, const std::string& content) {
  const std::filesystem::path target(path);
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) throw DataError(path + ": cannot be written: " + std::strerror(errno));
  // mkstemp makes the file readable by its owner only; a page is for everyone to read.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const int error = done == content.size() ? 0 : errno;
  if (close(fd) != 0 || error != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(error ? error : errno);
    std::remove(temp.c_str());
    throw DataError(path + ": cannot be written: " + why);
  }
}

#endif

}  // namespace hvcal::cli
