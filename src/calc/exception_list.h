// Entries of HVRResultCalc.InPerExeptionList.
#pragma once

#include <string_view>

#include "hvcalendar/hvcalendar.h"

namespace hv::calc {

// Appends (extype, exdate, exname, exconsider); the list owns the new WideString.
void AppendException(HVRResultCalc& res, int32_t extype, TDateTime exdate,
                     std::u16string_view exname, bool exconsider);

}  // namespace hv::calc
