// Result records as text, every field and list entry, so that two outcomes compare as
// strings and a mismatch shows what differs.
#pragma once

#include <string>

#include "hvcalendar/hvcalendar.h"

namespace hvtest {

// A date exactly (hexadecimal floating point).
std::string Num(double v);
// A WideString in quotes, or null.
std::string Wide(const char16_t* s);
std::string Dump(const HVRResultCalc& r);
std::string Dump(const HVRResultCalc2& r);
// The calling thread's error, "error KIND: MESSAGE\n". Read it before anything else calls
// the library: every export clears it.
std::string ExportError();

}  // namespace hvtest
