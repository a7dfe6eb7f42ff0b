// What the fuzzers share: a scratch directory of their own and files written into it.
// The tools read files by name, so each input is written out first (to memory, under
// /dev/shm where there is one).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace hvfuzz {

inline const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "hvfuzz.XXXXXX").string();
    std::filesystem::path made = mkdtemp(pattern.data());
    // Removed at exit; a crash leaves it for the one who looks at the crash.
    atexit([] { std::filesystem::remove_all(ScratchDir()); });
    return made;
  }();
  return dir;
}

inline std::string WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
  return path.string();
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace hvfuzz
