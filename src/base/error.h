// Errors raised inside the library. Every export catches them at its edge
// (error_boundary.h) and records them for the calling thread.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace hv {

enum class ErrorKind : int32_t {
  Store = 1,
  Convert = 2,
  DateEncode = 3,
  Range = 4,
  IO = 5,
  NoModule = 6,
  Argument = 7,
  Limit = 8,
  Internal = 9,
  // Raised only by the hv_* interface: an unknown key or file.
  NotFound = 10,
};

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

[[noreturn]] inline void Fail(ErrorKind kind, const std::string& message) {
  throw Error(kind, message);
}

}  // namespace hv
