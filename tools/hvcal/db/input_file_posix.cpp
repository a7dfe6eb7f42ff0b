// ReadInputFile on Linux: the kind and the size are read from the open descriptor.
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hvcal::db {
namespace {

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

bool ReadInputFile(const std::string& path, std::string& text, std::string& why) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer. The kind is checked on the
  // descriptor, so a file swapped after a check by name changes nothing.
  Fd file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) {
    why = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(file.fd, &st) != 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxInputBytes) {
    why = "is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB";
    return false;
  }
  text.assign(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  // One byte more than the size, to see a file that grows while it is read.
  char extra;
  for (;;) {
    char* into = got < text.size() ? text.data() + got : &extra;
    size_t room = got < text.size() ? text.size() - got : 1;
    ssize_t n = read(file.fd, into, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    if (got >= text.size()) {
      why = "changed while it was read";
      return false;
    }
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  return true;
}

}  // namespace hvcal::db
