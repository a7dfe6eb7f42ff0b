// The tables of holidays.hdb (docs/holiday-source.md, "The database it builds").
#pragma once

namespace hvcal::db {

inline constexpr const char* kCreateTables =
    "CREATE TABLE Country (Sguid TEXT NOT NULL, CountryName TEXT, CounrtyRefGuid TEXT,"
    " CountryFirstDayInWeek INTEGER, CountryWorkDayShifr TEXT);"
    "CREATE TABLE HD_Holidays (guid TEXT NOT NULL, HolidaysDay INTEGER, HolidaysMonth INTEGER,"
    " HolidaysCountry TEXT, HolidaysStartYear INTEGER, HolidaysEndYear INTEGER,"
    " HolidaysType TEXT);"
    "CREATE TABLE HD_ExceptionsDay (guid TEXT NOT NULL, ExcepDay REAL, ExceptTypeDay INTEGER,"
    " ExceptCountry TEXT);"
    "CREATE TABLE HD_HolidaysNotes (ref_other TEXT, Lang TEXT, Caption TEXT);";

// Made after the rows are in: faster than keeping them up to date row by row.
inline constexpr const char* kCreateIndexes =
    "CREATE INDEX HD_Holidays_Country ON HD_Holidays (HolidaysCountry);"
    "CREATE INDEX HD_Holidays_Day ON HD_Holidays (HolidaysCountry, HolidaysMonth, HolidaysDay);"
    "CREATE INDEX HD_ExceptionsDay_Country ON HD_ExceptionsDay"
    " (ExceptCountry, ExceptTypeDay, ExcepDay);"
    "CREATE INDEX HD_HolidaysNotes_Ref ON HD_HolidaysNotes (ref_other, Lang);"
    "CREATE INDEX Country_Parent ON Country (CounrtyRefGuid);"
    "CREATE INDEX Country_Key ON Country (Sguid);";

}  // namespace hvcal::db
