// The names of a calendar's rows, read through its module on first use, in the language
// asked for: one reader for both interfaces, each with its own query and its own word for a
// module that is gone.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/name_source.h"

namespace hv::store {

class Module;

// A row's description in a language, "" when none; called under the module's lock.
using CaptionReader = std::u16string (*)(Module& m, std::u16string_view rowKey,
                                         std::u16string_view lang);

// Fails the whole load with HV_ERR_NO_MODULE and `closedMessage` once the module is freed;
// a row whose reading fails keeps that failure, the others their names.
std::shared_ptr<const core::NameSource> RowNames(std::weak_ptr<Module> module,
                                                 CaptionReader caption, std::string closedMessage);

}  // namespace hv::store
