// A key's calendar as the hv_* interface reads it: the key's rows read with statements of
// their own, UTF-8 from the caller straight to SQLite, without the compatibility datasets
// and their readings. A row that holds what its column cannot mean (a text, a null or a
// fraction where a day, month or year goes; a transfer's date that is no number) fails the
// calendar with HV_ERR_CONVERT naming the row, rather than being left out unseen.
#pragma once

#include <memory>
#include <string_view>

#include "core/calendar.h"

namespace hv::store {

class Module;

// HV_ERR_STORE when a table or column is missing or a query fails; HV_ERR_NO_MODULE once
// the module is closed.
std::shared_ptr<const core::Calendar> ReadKeyCalendar(Module& module, std::string_view key);

}  // namespace hv::store
