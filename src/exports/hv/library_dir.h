// The directory of the file the library was loaded from. Apart from the exports: windows.h
// and the compatibility header both declare a GetVersion.
#pragma once

#include <filesystem>

namespace hv::exports {

// Empty when the system cannot tell.
std::filesystem::path LibraryDir();

}  // namespace hv::exports
