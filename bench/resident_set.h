// The resident set of this process, as Linux reports it.
#pragma once

#include <fstream>
#include <string>

namespace hvbench {

// VmRSS of /proc/self/status in KiB; -1 where there is none.
inline long RssKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 20, '\n');
  }
  return -1;
}

}  // namespace hvbench
