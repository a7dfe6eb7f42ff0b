// Reads a key's rows from the database through the compatibility datasets, as the
// compatibility exports read them, and compiles its calendar (the hv_* interface reads its
// own: store/key_calendar.h).
#pragma once

#include <memory>
#include <string_view>

#include "core/calendar.h"

namespace hv::store {

class Module;

// Throws HV_ERR_STORE when the file cannot be opened, HV_ERR_NO_MODULE once the module is
// closed; a query that fails is kept in the calendar, to be raised by the calls that run it.
std::shared_ptr<const core::Calendar> CompileCalendar(Module& module, std::u16string_view key);

}  // namespace hv::store
