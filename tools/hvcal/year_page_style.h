// The style sheet of the printable year calendar, for a portrait or a landscape A4 page.
#pragma once

#include <string>

namespace hvcal::cli {

std::string YearPageStyle(bool landscape);

}  // namespace hvcal::cli
