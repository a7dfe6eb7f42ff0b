// The module and the compiled calendars a call works on. A thread keeps what it used last,
// so that a call costs no lock while the module stays current; a call that overlaps
// FreeHVModul finishes on what it took.
#pragma once

#include <memory>
#include <string_view>

#include "core/calendar.h"
#include "store/module.h"

namespace hv::exports {

// HV_ERR_NO_MODULE when there is no current module. What they return stays valid until the
// thread's next call of either: an export takes each once. (No reference count is touched
// on the way, so that threads do not meet on one.)
store::Module& ModuleForCall();
const core::Calendar& CalendarForCall(std::u16string_view key);
// The calendar that answers the days after RowsAnsweredThrough() of `dated`, what
// CalendarForCall(key) gave this call, too: of the same module, compiled when first asked;
// `dated` itself when it answers every day. Valid as long as `dated`.
const core::Calendar& WholeCalendarForCall(std::u16string_view key, const core::Calendar& dated);

}  // namespace hv::exports
