// Where a compiled calendar gets the names of its rows in a language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/calendar_rows.h"

namespace hv::core {

// The names of a calendar's row keys in one language: each key's name, or the error that
// reading it raised. A damaged description table may fail for some keys and not for others
// (a renamed column fails only where a description exists), so a call must fail at the
// first key it names that fails, as a row-by-row reading would.
class NameTable {
 public:
  explicit NameTable(size_t keys = 0) : names_(keys) {}

  void Set(uint32_t key, std::u16string name) { names_[key] = std::move(name); }
  void SetFailure(uint32_t key, const Error& error) {
    if (failures_.empty()) failures_.resize(names_.size());
    failures_[key] = error;
  }

  // Throws the key's failure.
  std::u16string_view At(uint32_t key) const {
    if (!failures_.empty() && failures_[key]) throw *failures_[key];
    return names_[key];
  }
  bool AnyFailure() const { return !failures_.empty(); }

 private:
  std::vector<std::u16string> names_;
  std::vector<std::optional<Error>> failures_;  // empty when none fails
};

class NameSource {
 public:
  virtual ~NameSource() = default;
  // The name of every key in a language, "" where it has none, or the failure of reading
  // it. Throws what stops the whole load (HV_ERR_NO_MODULE).
  virtual NameTable Load(const KeyPool& keys,
                         std::u16string_view lang) const = 0;
};

}  // namespace hv::core
