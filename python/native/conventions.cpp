#include <cctype>
#include <stdexcept>

#include "handles.h"

namespace hvpy {

hv_convention ConventionOf(const std::string& name, bool allowRaise, bool* raise) {
  std::string folded;
  for (char c : name) {
    if (c != '-' && c != '_' && c != ' ') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  struct Entry {
    const char* name;
    hv_convention convention;
  };
  static constexpr Entry kNames[] = {
      {"unadjusted", HV_UNADJUSTED},         {"following", HV_FOLLOWING},
      {"forward", HV_FOLLOWING},             {"modifiedfollowing", HV_MODIFIED_FOLLOWING},
      {"preceding", HV_PRECEDING},           {"backward", HV_PRECEDING},
      {"modifiedpreceding", HV_MODIFIED_PRECEDING}, {"nearest", HV_NEAREST},
  };
  if (raise) *raise = false;
  if (allowRaise && folded == "raise") {
    *raise = true;
    return HV_UNADJUSTED;
  }
  for (const Entry& e : kNames) {
    if (folded == e.name) return e.convention;
  }
  throw py::value_error("unknown convention '" + name +
                        "': one of " + (allowRaise ? "'raise', " : "") +
                        "'unadjusted', 'following' ('forward'), 'modified-following', "
                        "'preceding' ('backward'), 'modified-preceding', 'nearest'");
}

}  // namespace hvpy
