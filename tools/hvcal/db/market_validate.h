// The rules of a market's hours, applied to a text source and to a built database alike,
// and the UTC offsets a database holds, checked against its covered years.
#pragma once

#include "source_model.h"

namespace hvcal::db {

// Hours that close before they open, a break outside its session, hours that overlap on a
// day, a late open at or after the close in force, an early close at or before the open.
void ValidateMarkets(const Source& source, Problems& problems);

// A database's offsets: a market without them, or whose offsets begin after its first
// covered day; and, when the database was built with the tzdata this system has, any
// covered year whose changes differ from it (a year left out).
void ValidateTzOffsets(const Source& source, Problems& problems);

}  // namespace hvcal::db
