// The memory exports: WideStrings, dynamic arrays and result records the host releases.
#include "abi/abi_memory.h"
#include "exports/error_boundary.h"
#include "hvcalendar/hvcalendar.h"

extern "C" {

HV_API char16_t* HV_STDCALL HVSysAllocStringLen(const char16_t* text, uint32_t length) {
  return hv::Guarded<char16_t*>(nullptr, [&] { return hv::AllocWideString(text, length); });
}

HV_API void HV_STDCALL HVSysFreeString(char16_t* s) { hv::FreeWideString(s); }

HV_API uint32_t HV_STDCALL HVSysStringLen(const char16_t* s) { return hv::WideStringLength(s); }

HV_API int64_t HV_STDCALL HVDynArrayLength(const void* array) { return hv::DynLength(array); }

HV_API HVBool HV_STDCALL HVDynArraySetLength(void** array, int64_t length, uint32_t elementSize) {
  return hv::Guarded<HVBool>(0, [&]() -> HVBool {
    if (!array) hv::Fail(hv::ErrorKind::Argument, "NULL array pointer");
    hv::DynSetLength(array, length, elementSize);
    return 1;
  });
}

HV_API void HV_STDCALL HVFreeResultCalc(HVRResultCalc* Res) {
  hv::GuardedVoid([&] {
    if (Res) hv::ReleaseResultCalc(*Res);
  });
}

HV_API void HV_STDCALL HVFreeResultCalc2(HVRResultCalc2* Res) {
  hv::GuardedVoid([&] {
    if (Res) hv::ReleaseResultCalc2(*Res);
  });
}

}
