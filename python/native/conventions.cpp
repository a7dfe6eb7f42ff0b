#include <algorithm>
#include <cctype>

#include "bindings.h"

namespace hvpy {

hvcalendar::Convention ConventionOf(const std::string& name, bool allowRaise, bool* raise) {
  if (raise) *raise = false;
  if (allowRaise) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (folded == "raise") {
      *raise = true;
      return hvcalendar::Convention::unadjusted;
    }
  }
  try {
    return hvcalendar::ParseConvention(name);
  } catch (const hvcalendar::Error& e) {
    if (!allowRaise) throw;
    throw hvcalendar::Error(e.status(), std::string(e.what()) + ", or raise");
  }
}

}  // namespace hvpy
