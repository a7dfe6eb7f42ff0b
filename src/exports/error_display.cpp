#include "exports/error_display.h"

#include <cstdio>

#include "hvcalendar/hvcalendar.h"
#include "exports/error_boundary.h"

namespace hv {
namespace {

struct Display {
  void(HV_STDCALL* show)(void* ctx, const char* utf8) = nullptr;
  void* ctx = nullptr;
};

Display& CurrentDisplay() {
  static Display display;
  return display;
}

}  // namespace

void ShowError(const std::string& utf8) {
  const Display& d = CurrentDisplay();
  if (d.show) {
    d.show(d.ctx, utf8.c_str());
  } else {
    std::fprintf(stderr, "hvcalendar: %s\n", utf8.c_str());
    std::fflush(stderr);
  }
}

}  // namespace hv

extern "C" {

HV_API void HV_STDCALL HVSetErrorDisplay(void(HV_STDCALL* show)(void* ctx, const char* utf8),
                                         void* ctx) {
  hv::GuardedVoid([&] {
    hv::CurrentDisplay().show = show;
    hv::CurrentDisplay().ctx = show ? ctx : nullptr;
  });
}

}
