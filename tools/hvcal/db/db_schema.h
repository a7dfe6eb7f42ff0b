// The tables of holidays.hdb (docs/holiday-source.md, "The database it builds").
#pragma once

namespace hvcal::db {

// Descriptions are stored once per distinct name (HD_NoteTexts) and referred to by each
// described row (HD_NoteRefs); HD_HolidaysNotes, the form the library queries, joins them.
inline constexpr const char* kCreateTables =
    "CREATE TABLE Country (Sguid TEXT NOT NULL, CountryName TEXT, CounrtyRefGuid TEXT,"
    " CountryFirstDayInWeek INTEGER, CountryWorkDayShifr TEXT);"
    "CREATE TABLE HD_Holidays (guid TEXT NOT NULL, HolidaysDay INTEGER, HolidaysMonth INTEGER,"
    " HolidaysCountry TEXT, HolidaysStartYear INTEGER, HolidaysEndYear INTEGER,"
    " HolidaysType TEXT);"
    "CREATE TABLE HD_ExceptionsDay (guid TEXT NOT NULL, ExcepDay REAL, ExceptTypeDay INTEGER,"
    " ExceptCountry TEXT);"
    // Read by no compatibility query: shortened and part-day working days, and the years
    // each key covers. Short days are described through HD_NoteRefs like any row.
    "CREATE TABLE HD_ShortDays (guid TEXT NOT NULL, ShortDay REAL, ShortCountry TEXT,"
    " ShortKind TEXT, ShortHours REAL, ShortFraction REAL);"
    "CREATE TABLE HD_Coverage (CoverCountry TEXT NOT NULL, CoverFirstYear INTEGER,"
    " CoverLastYear INTEGER, CoverProvisionalFrom INTEGER);"
    // The weeks a key kept before (or instead of) its country row's, by date.
    "CREATE TABLE HD_Weeks (WeekCountry TEXT NOT NULL, WeekFrom REAL, WeekTo REAL,"
    " WeekPattern TEXT);"
    // The key's own names in its languages and in English, for finding a key by name and
    // naming its own language (NameOwn 1 the main one, 0 a translation); read whole when a
    // host lists or searches the keys, so without an index.
    "CREATE TABLE HD_KeyNames (NameCountry TEXT NOT NULL, NameLang TEXT, NameText TEXT,"
    " NameOwn INTEGER);"
    // Markets: country and time zone, regular hours in local minutes from midnight (an open
    // below 0 lies on the evening before; a break -1 when none; from/to 0 when open-ended),
    // days with other hours, the UTC offsets of the zone over the covered years (seconds
    // since 1970, seconds east of UTC) and the tz database they were read from.
    "CREATE TABLE HD_Markets (MarketKey TEXT NOT NULL, MarketCountry TEXT, MarketTimeZone TEXT);"
    "CREATE TABLE HD_Sessions (SessionMarket TEXT NOT NULL, SessionFrom REAL, SessionTo REAL,"
    " SessionWeekdays TEXT, SessionOpen INTEGER, SessionClose INTEGER,"
    " SessionBreakStart INTEGER, SessionBreakEnd INTEGER, SessionSource TEXT);"
    "CREATE TABLE HD_SessionDays (DayMarket TEXT NOT NULL, DayDate REAL, DayKind TEXT,"
    " DayMinutes INTEGER, DayName TEXT);"
    "CREATE TABLE HD_TzOffsets (TzMarket TEXT NOT NULL, TzFrom INTEGER, TzOffset INTEGER);"
    "CREATE TABLE HD_TzVersion (TzVersion TEXT);"
    // Paid non-working days: off for counts, worked for the norms of working time.
    "CREATE TABLE HD_PaidDays (guid TEXT NOT NULL, PaidDay REAL, PaidCountry TEXT);"
    // A layer key's base: a key of another database, opened before this one.
    "CREATE TABLE HD_Layers (LayerCountry TEXT NOT NULL, LayerBase TEXT NOT NULL);"
    "CREATE TABLE HD_NoteTexts (text_id INTEGER NOT NULL, Lang TEXT NOT NULL, Caption TEXT);"
    "CREATE TABLE HD_NoteRefs (ref_other TEXT NOT NULL, text_id INTEGER NOT NULL);"
    "CREATE VIEW HD_HolidaysNotes AS"
    " SELECT r.ref_other AS ref_other, t.Lang AS Lang, t.Caption AS Caption"
    " FROM HD_NoteRefs r JOIN HD_NoteTexts t ON t.text_id = r.text_id;";

// Made after the rows are in: faster than keeping them up to date row by row.
// A description lookup goes HD_NoteRefs_Ref (unique: row ids are unique in the database,
// which keeps the planner on it without statistics), then HD_NoteTexts_Lang; the list of
// languages walks HD_NoteTexts_Lang in order, so it needs no sorting.
inline constexpr const char* kCreateIndexes =
    "CREATE INDEX HD_Holidays_Country ON HD_Holidays (HolidaysCountry);"
    "CREATE INDEX HD_Holidays_Day ON HD_Holidays (HolidaysCountry, HolidaysMonth, HolidaysDay);"
    // guid too, so that the transfer query reads its rows from the index alone.
    "CREATE INDEX HD_ExceptionsDay_Country ON HD_ExceptionsDay"
    " (ExceptCountry, ExceptTypeDay, ExcepDay, guid);"
    "CREATE UNIQUE INDEX HD_NoteRefs_Ref ON HD_NoteRefs (ref_other);"
    "CREATE INDEX HD_NoteRefs_Text ON HD_NoteRefs (text_id);"
    "CREATE INDEX HD_NoteTexts_Lang ON HD_NoteTexts (Lang, text_id);"
    "CREATE INDEX Country_Parent ON Country (CounrtyRefGuid);"
    "CREATE INDEX Country_Key ON Country (Sguid);"
    "CREATE INDEX HD_ShortDays_Country ON HD_ShortDays (ShortCountry, ShortDay);"
    "CREATE INDEX HD_PaidDays_Country ON HD_PaidDays (PaidCountry, PaidDay);"
    "CREATE UNIQUE INDEX HD_Coverage_Country ON HD_Coverage (CoverCountry);"
    "CREATE INDEX HD_SessionDays_Market ON HD_SessionDays (DayMarket, DayDate);"
    "CREATE INDEX HD_TzOffsets_Market ON HD_TzOffsets (TzMarket, TzFrom);";

}  // namespace hvcal::db
