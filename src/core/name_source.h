// Where a compiled calendar gets the names of its rows in a language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hv::core {

class NameSource {
 public:
  virtual ~NameSource() = default;
  // The name of every key in a language, "" where it has none. Throws what the source
  // raises (HV_ERR_STORE); nothing is kept of a load that failed.
  virtual std::vector<std::u16string> Load(const std::vector<std::u16string>& keys,
                                           std::u16string_view lang) const = 0;
};

}  // namespace hv::core
