// The lifecycle exports: version, database directory and password, module object.
#include "base/text.h"
#include "exports/error_boundary.h"
#include "exports/error_display.h"
#include "hvcalendar/hvcalendar.h"
#include "store/db_password.h"
#include "store/module.h"

extern "C" {

HV_API int32_t HV_STDCALL GetVersion(void) {
  return hv::Guarded<int32_t>(HVCALENDAR_VERSION, [] { return HVCALENDAR_VERSION; });
}

HV_API HVBool HV_STDCALL SetDBFile(const char16_t* Path) {
  return hv::Guarded<HVBool>(0, [&]() -> HVBool {
    hv::store::SetDatabaseDirectory(hv::FromHost(Path));
    return 1;
  });
}

HV_API HVBool HV_STDCALL SetDBPassword(const char16_t* Password) {
  return hv::Guarded<HVBool>(0, [&]() -> HVBool {
    hv::store::SetDBPassword(hv::FromHost(Password));
    return 1;
  });
}

HV_API HVBool HV_STDCALL createHVModul(void) {
  return hv::Guarded<HVBool>(0, []() -> HVBool {
    // A file that does not open is shown, outside every lock, and the call still succeeds.
    if (auto failure = hv::store::CreateModule()) hv::ShowError(*failure);
    return 1;
  });
}

HV_API HVBool HV_STDCALL FreeHVModul(void) {
  return hv::Guarded<HVBool>(0, []() -> HVBool {
    hv::store::FreeModule();
    return 1;
  });
}

}
