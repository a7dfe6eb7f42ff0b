// The lifecycle exports: version, database directory and password, module object.
#include "hvcalendar/hvcalendar.h"
#include "interface/error_boundary.h"
#include "interface/text.h"
#include "store/db_password.h"
#include "store/dm_halvern_unit.h"

extern "C" {

HV_API int32_t GetVersion(void) {
  return hv::Guarded<int32_t>(3, [] { return 3; });
}

HV_API HVBool SetDBFile(const char16_t* Path) {
  return hv::Guarded<HVBool>(0, [&]() -> HVBool {
    hv::store::SetDBDirectory(hv::FromHost(Path));
    return 1;
  });
}

HV_API HVBool SetDBPassword(const char16_t* Password) {
  return hv::Guarded<HVBool>(0, [&]() -> HVBool {
    hv::store::SetDBPassword(hv::FromHost(Password));
    return 1;
  });
}

HV_API HVBool createHVModul(void) {
  return hv::Guarded<HVBool>(0, []() -> HVBool {
    hv::store::CreateModule();
    return 1;
  });
}

HV_API HVBool FreeHVModul(void) {
  return hv::Guarded<HVBool>(0, []() -> HVBool {
    hv::store::FreeModule();
    return 1;
  });
}

}
