/*
** hvcalendar: working days and holidays of a country, in today's terms.
**
** A database is opened by path; a calendar is one country's or region's key in it. Days
** are whole days counted from 1970-01-01 (numpy's datetime64[D]); texts are UTF-8; counts
** are 64-bit. Every call returns a status; on one below HV_OK the thread's message tells
** why (hv_last_error), and nothing was written through the out pointers.
**
**   hv_db* db;  hv_calendar* ru;  hv_day d, due;  hv_counts c;
**   hv_db_open(hv_default_db_path(), NULL, 0, &db);      // the installed holidays.hdb
**   hv_calendar_open(db, "ru", NULL, &ru);               // keys are case-insensitive
**   hv_day_from_ymd(2024, 1, 1, &d);
**   hv_count(ru, d, d + 365, &c);                        // c.working_days == 248
**   printf("working days in 2024: %lld\n", (long long)c.working_days);
**   hv_add_working_days(ru, d, 20, &due);                // 20 working days later
**   hv_calendar_close(ru);  hv_db_close(db);
**
** Threads: handles may be shared by any number of threads at once. A calendar keeps its
** database open until the calendar is closed too.
**
** Working days. One classification serves every call, the latest layer winning: the
** week (the key's own, or the one given at open) -> a holiday makes a day off -> a
** transferred working day makes a working day -> a transferred day off makes a day off.
*/
#ifndef HVCALENDAR_CALENDAR_H
#define HVCALENDAR_CALENDAR_H

#include <stddef.h>
#include <stdint.h>

#include "hvcalendar/hvcalendar.h" /* HV_API */

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Statuses ------------------------------------------------------------------------ */

typedef int32_t hv_status;
enum {
  /* HV_OK (0, from hvcalendar.h): answered. */
  /* Answered with notices. A status above HV_OK is a set of these flags, so that one answer
  ** can carry both (HV_OUTSIDE_DATA | HV_PROVISIONAL == 3); the results are written as for
  ** HV_OK. Test them with `status & HV_PROVISIONAL`, and failures with `status < HV_OK`. */
  /* The question reaches outside the years the key's data covers: there only the week
  ** counts. */
  HV_OUTSIDE_DATA = 1,
  /* The question touches a year whose data is provisional: projected from rules or not yet
  ** decreed, so its holidays may still change (hv_calendar_provisional_from). */
  HV_PROVISIONAL = 2,

  HV_E_ARGUMENT = -1, /* a NULL pointer, a day outside 0100-01-01 .. 9999-12-31, a bad code */
  HV_E_NOT_FOUND = -2, /* an unknown key (the message names the closest keys) or file */
  HV_E_STORE = -3,     /* the database: cannot be opened, wrong password, damaged, a query */
  HV_E_DATA = -4,      /* a row that forms no date, or another fault of the data */
  HV_E_LIMIT = -5,     /* no working day within reach (a week without working days) */
  HV_E_NOMEM = -6,
  HV_E_INTERNAL = -7
};

/* The UTF-8 message of this thread's last call that returned below HV_OK, or the notices
** of its last answer above HV_OK (two are joined by "; "); "" after HV_OK. Valid until the
** thread's next call. */
HV_API const char* hv_last_error(void);
/* The text of one notice of this thread's last answer: `flag` HV_OUTSIDE_DATA or
** HV_PROVISIONAL; "" when the answer did not carry it. Valid until the thread's next call.
** A count of RU's 2027 gives HV_PROVISIONAL and "the holiday data of RU is provisional from
** 2027: ...". */
HV_API const char* hv_last_notice(hv_status flag);

/* The library's version, "3.1.0" (GetVersion() answers 3 whatever this is). */
HV_API const char* hv_version(void);

/* ---- Days ---------------------------------------------------------------------------- */

/* Days since 1970-01-01: 0 is 1970-01-01, -1 1969-12-31, 19723 2024-01-01. The library
** computes with 0100-01-01 .. 9999-12-31 (HV_DAY_MIN .. HV_DAY_MAX). */
typedef int32_t hv_day;
#define HV_DAY_MIN (-683003)
#define HV_DAY_MAX 2932896

/* HV_E_ARGUMENT for a date that does not exist (2023-02-29) or lies outside the range. */
HV_API hv_status hv_day_from_ymd(int32_t year, int32_t month, int32_t day, hv_day* out);
HV_API hv_status hv_day_to_ymd(hv_day d, int32_t* year, int32_t* month, int32_t* day);
/* 1 Monday .. 7 Sunday; 0 for a day outside the range. */
HV_API int32_t hv_weekday(hv_day d);

/* ---- Databases ----------------------------------------------------------------------- */

typedef struct hv_db hv_db;

/* Run SQLite's quick integrity check when opening (also switched on by HV_DB_CHECK=1). */
#define HV_OPEN_CHECK 1u

/* Opens a holiday database read-only. `password` is the key of an encrypted database,
** NULL or "" for a plain one.
**
** `path` may also be a libpq URI of a PostgreSQL database into which `hvcal db push`
** copied a database: "postgresql://USER@HOST/DATABASE", with "?schema=NAME" for a schema
** other than "hvcalendar". `password` is then the server's password, used in place of any
** the URI names; no message shows it. The handle reads the pushed version whole, from one
** snapshot, and asks the server for a newer push at every hv_calendar_open (when the server
** cannot be reached there, the version the handle has answers) and at hv_db_refresh. A
** library built without libpq answers a URI with HV_E_STORE. */
HV_API hv_status hv_db_open(const char* path, const char* password, uint32_t flags, hv_db** out);
/* Opens databases as an ordered list, later over earlier, as one handle: a key is the last
** database's that holds it, and a layer key (a company's days over a shipped key, built by
** hvcal db build from a folder with a layer.csv) opens over its base key from the
** databases before its own. A base that none of them holds is HV_E_NOT_FOUND naming it.
** The handle lists (hv_db_key_count, hv_db_market_count, hv_db_language_count) the union
** of the databases' keys, markets and languages, a key several hold once, as the last of
** them holds it; hv_db_find_key and hv_calendar_open look through them all. On failure every database opened is closed.
** The paths {hv_default_db_path(), "acme/holidays.hdb"} open "ACME", a layer over "DE-BY". */
HV_API hv_status hv_db_open_list(const char* const* paths, size_t count, const char* password,
                                 uint32_t flags, hv_db** out);
/* A database opened from a URI: loads the version the server holds now when it is not the
** handle's, and sets *changed to 1 (else 0); HV_E_STORE when the server cannot tell. A file
** never changes: *changed = 0. Calendars opened before keep the version they were opened
** with, and every text the handle gave out stays valid until hv_db_close. */
HV_API hv_status hv_db_refresh(hv_db* db, int32_t* changed);
/* NULL is allowed. */
HV_API void hv_db_close(hv_db* db);

/* The holiday database installed with the library: <prefix>/share/hvcalendar/holidays.hdb
** beside the library's own file when it lies there (an install into any prefix, a prefix
** that was moved, the build tree), else the path the build installs it to, whether or not
** a file is there (hv_db_open then says it is missing). A static UTF-8 text, never NULL;
** the call leaves the thread's message alone. At build time pkg-config's variable
** `holidaysdb` and CMake's hvcalendar_DATABASE name the same file. */
HV_API const char* hv_default_db_path(void);

/* A key of the database: a country ("DE"), region ("DE-BY") or market ("XNYS"), with its
** parent key ("" for a country, "market" for a market), display name, first day of the week (1 Monday .. 7 Sunday) and week. The
** texts live as long as the database handle. */
typedef struct hv_key_info {
  const char* key;
  const char* name;
  const char* parent;
  int32_t first_day_of_week;
  uint8_t week[7]; /* week[0] is Monday; 1 = working day */
} hv_key_info;

HV_API hv_status hv_db_key_count(hv_db* db, size_t* count);
HV_API hv_status hv_db_key_at(hv_db* db, size_t index, hv_key_info* out);
/* The language codes of the database's names ("de", "en", "pt-BR", ...), sorted. */
HV_API hv_status hv_db_language_count(hv_db* db, size_t* count);
HV_API hv_status hv_db_language_at(hv_db* db, size_t index, const char** code);

/* The key a user means by `text`: a key in any case ("de-by"), or the name of a country or
** region as the database writes it ("germany", "Bayern", "nordrhein westfalen"). Case
** of ASCII letters does not matter, and '-', '_' and ' ' count alike; a key wins over a
** name. *key is the key as the database writes it ("DE-BY"), valid until hv_db_close.
** Keys and names are those of the version the handle holds (hv_db_refresh loads a newer).
**
**   hv_db* db;  hv_calendar* by;  const char* key;
**   hv_db_open(hv_default_db_path(), NULL, 0, &db);
**   hv_db_find_key(db, "Bayern", &key);         // HV_OK, key "DE-BY"
**   hv_calendar_open(db, key, NULL, &by);
**   printf("%s\n", key);
**   hv_calendar_close(by);  hv_db_close(db);
**
** HV_E_NOT_FOUND when nothing matches, the message naming the closest keys, and when a
** name belongs to several keys, the message naming them; *key is then left alone. */
HV_API hv_status hv_db_find_key(hv_db* db, const char* text, const char** key);

/* ---- Calendars ----------------------------------------------------------------------- */

typedef struct hv_calendar hv_calendar;

/* A calendar of a key, compared without regard to case ("de-by" is "DE-BY"); an unknown
** key gives HV_E_NOT_FOUND, the message naming the closest keys. `week` (7 flags, Monday
** first) replaces the key's own week; NULL keeps it, with the weeks the key kept before
** (by date: the United Arab Emirates rested on Friday and Saturday until 2021).
**
** "KEY+KEY[+KEY...]" opens a joint calendar ("DE-BY+AT"): a day works only when it works
** in every member; a working day is shortened when any member shortens it; its days name
** every member's reasons ("name; name", row keys "key+key"); its first day of the week is
** the first member's, its covered years the members' common ones. `week` then replaces
** every member's. */
HV_API hv_status hv_calendar_open(hv_db* db, const char* key, const uint8_t* week,
                                  hv_calendar** out);
HV_API void hv_calendar_close(hv_calendar* cal);

typedef struct hv_calendar_info {
  const char* key;  /* as the database writes it */
  const char* name;
  int32_t first_year, last_year; /* the years the data covers, both included */
  int32_t first_day_of_week;
  uint8_t week[7];
  int32_t has_short_days; /* the database holds shortened and part-day days */
} hv_calendar_info;
HV_API hv_status hv_calendar_info_get(const hv_calendar* cal, hv_calendar_info* out);
/* The first year whose data is provisional (projected from rules, not yet decreed): answers
** that touch it or a later covered year carry HV_PROVISIONAL. *year = 0 when none is. For a
** joint calendar, the earliest of its members'. */
HV_API hv_status hv_calendar_provisional_from(const hv_calendar* cal, int32_t* year);

/* A week in force from `first` to `last`, both included. */
typedef struct hv_week_span {
  hv_day first, last;
  uint8_t week[7]; /* week[0] is Monday; 1 = working day */
} hv_week_span;

/* The weeks the calendar answers by, in order of date: spans that together run from
** HV_DAY_MIN to HV_DAY_MAX without a gap, two next to each other never with the same week.
** A key whose week never changed (or a calendar opened with a week given) has one span; a
** joint calendar's day works by the week where every member's week works it; a layer has
** its base's weeks. Writes the first `capacity` spans into the caller's out[] and sets
** *count to the number there are (more than capacity when out was too short; a capacity
** of 0 measures, and out may then be NULL). The calendar keeps nothing of out.
**
**   hv_db* db;  hv_calendar* ae;  hv_week_span spans[8];  size_t n = 0;
**   hv_db_open(hv_default_db_path(), NULL, 0, &db);
**   hv_calendar_open(db, "AE", NULL, &ae);       // the United Arab Emirates
**   hv_calendar_weeks(ae, spans, 8, &n);         // n == 4
**   for (size_t i = 0; i < n && i < 8; ++i) {
**     int32_t y, m, d;
**     hv_day_to_ymd(spans[i].last, &y, &m, &d);
**     for (int w = 0; w < 7; ++w) putchar('0' + spans[i].week[w]);
**     printf(" until %04d-%02d-%02d\n", y, m, d);
**   }   // 1111100 until 1971-12-01, 1110011 until 2006-08-31, 1111001 until 2021-12-31
**       // (Friday and Saturday off), then 1111100 until 9999-12-31
**   hv_calendar_close(ae);  hv_db_close(db);
**
** HV_E_ARGUMENT for a NULL calendar or count, or a NULL out with a capacity above 0. */
HV_API hv_status hv_calendar_weeks(const hv_calendar* cal, hv_week_span* out, size_t capacity,
                                   size_t* count);

/* ---- Questions ----------------------------------------------------------------------- */

/* *working = 1 for a working day, 0 for a day off. */
HV_API hv_status hv_is_working_day(const hv_calendar* cal, hv_day d, int32_t* working);

typedef struct hv_counts {
  int64_t calendar_days; /* last - first + 1 */
  int64_t working_days;
  int64_t days_off;      /* calendar_days - working_days */
  int64_t holidays;      /* holidays and transferred days off that fall on days the week works */
  int64_t weeks;         /* whole weeks: calendar_days / 7 */
} hv_counts;

/* The period from `first` to `last`, both included (as NETWORKDAYS). A period that ends
** before it starts counts nothing (all zero). */
HV_API hv_status hv_count(const hv_calendar* cal, hv_day first, hv_day last, hv_counts* out);

/* n working days after `from` for n > 0, before it for n < 0 (QuantLib's advance,
** WORKDAY): the result is always a working day; n = 0 gives `from` adjusted by following.
**  RU 2025-01-01, -1 -> 2024-12-28 (a working Saturday); US 2024-12-01, -1 -> 2024-11-29 */
HV_API hv_status hv_add_working_days(const hv_calendar* cal, hv_day from, int64_t n, hv_day* out);

typedef int32_t hv_convention;
enum {
  HV_UNADJUSTED = 0,
  HV_FOLLOWING = 1,           /* the first working day on or after */
  HV_MODIFIED_FOLLOWING = 2,  /* following, unless that leaves the month: then preceding */
  HV_PRECEDING = 3,           /* the last working day on or before */
  HV_MODIFIED_PRECEDING = 4,  /* preceding, unless that leaves the month: then following */
  HV_NEAREST = 5              /* the nearer of following and preceding; following on a tie */
};
HV_API hv_status hv_adjust(const hv_calendar* cal, hv_day d, hv_convention convention,
                           hv_day* out);
/* The first working day strictly after, the last strictly before. */
HV_API hv_status hv_next_working_day(const hv_calendar* cal, hv_day d, hv_day* out);
HV_API hv_status hv_prev_working_day(const hv_calendar* cal, hv_day d, hv_day* out);

/* ---- Batches: one call per array ------------------------------------------------------ */

/* working[i] = working days of first[i] .. last[i], both included (0 when reversed). */
HV_API hv_status hv_count_many(const hv_calendar* cal, const hv_day* first, const hv_day* last,
                               size_t n, int64_t* working);
/* out[i] = from[i] adjusted by `roll`, then moved by offsets[i] working days. */
HV_API hv_status hv_add_many(const hv_calendar* cal, const hv_day* from, const int64_t* offsets,
                             size_t n, hv_convention roll, hv_day* out);

/* ---- Special days ------------------------------------------------------------------- */

typedef int32_t hv_day_kind;
enum {
  HV_KIND_WORKING = 0,
  HV_KIND_WEEKEND = 1,           /* off by the week */
  HV_KIND_HOLIDAY = 2,
  HV_KIND_TRANSFERRED_OFF = 3,   /* a transferred day off */
  HV_KIND_TRANSFERRED_WORK = 4,  /* a day off by the week worked by transfer */
  /* A paid non-working day: a working day a decree made a day off with pay (Russia's of
  ** 2020 and 2021). A day off for counts, moves and lists; the norms of working time
  ** (hv_norm_get) count it as worked, as the production calendar does. */
  HV_KIND_PAID_NON_WORKING = 5
};

typedef struct hv_day_info {
  hv_day day;
  hv_day_kind kind;
  int32_t working;     /* 1 when a working day */
  int32_t shortened;   /* 1 on an official shortened (pre-holiday) working day */
  double hours_cut;    /* the hours a shortened day loses (1 as a rule) */
  double part_day;     /* the share of the working day a part-day holiday takes (0.5), else 0 */
  const char* name;    /* in the language asked, its base ("fr" for "fr-FR"), the country's, English, the key */
  const char* row_key; /* the database row behind it, "" when none */
} hv_day_info;

typedef struct hv_day_list {
  size_t count;
  hv_day_info* days;
} hv_day_list;

/* Every day of the period that is not a plain day of its week: holidays, transfers, and
** shortened or part-day days. `lang` NULL or "" asks for English. Free with hv_day_list_free. */
HV_API hv_status hv_special_days(const hv_calendar* cal, hv_day first, hv_day last,
                                 const char* lang, hv_day_list** out);
/* Every day of the period. */
HV_API hv_status hv_all_days(const hv_calendar* cal, hv_day first, hv_day last, const char* lang,
                             hv_day_list** out);
HV_API void hv_day_list_free(hv_day_list* list);

/* ---- Names of conventions and day kinds ---------------------------------------------- */

/* Every host reads and prints conventions and day kinds by these names. A name is
** snake_case: "modified_following", "transferred_off". Reading one ignores the case of its
** letters and takes '-', '_' and ' ' alike between words, so "Modified-Following",
** "modified following" and "MODIFIED_FOLLOWING" all name HV_MODIFIED_FOLLOWING.
**
**  conventions: unadjusted, following, modified_following, preceding, modified_preceding,
**    nearest; also read: "forward" (following), "backward" (preceding), and numpy's
**    "modifiedfollowing" and "modifiedpreceding"
**  day kinds: working, weekend, holiday, transferred_off, transferred_work, paid_non_working
**
**   hv_convention c;
**   hv_convention_from_name("Modified-Following", &c);   // HV_OK, c == HV_MODIFIED_FOLLOWING
**   printf("%s\n", hv_convention_name(c));                // "modified_following"
**
** An unknown name gives HV_E_ARGUMENT, the message listing the names, and leaves *out
** alone. The name of a value is a static text, NULL for a value that names nothing; the
** values run from 0 without gaps, so a host lists them all with
**   for (hv_convention k = 0; hv_convention_name(k); ++k) printf("%s ", hv_convention_name(k));
** The *_name calls leave the thread's message alone. */
HV_API hv_status hv_convention_from_name(const char* name, hv_convention* out);
HV_API const char* hv_convention_name(hv_convention convention);
HV_API hv_status hv_day_kind_from_name(const char* name, hv_day_kind* out);
HV_API const char* hv_day_kind_name(hv_day_kind kind);

/* ---- UTF-8 and UTF-16 ------------------------------------------------------------------ */

/* The conversion the library applies to every text that crosses its interfaces, for hosts
** that need the same one (hvcalendar.hpp uses it). A broken sequence (a stray byte, an
** overlong form, a lone surrogate, a value past U+10FFFF) becomes U+FFFD.
**
** Converts `length` units of the input (NULL is the empty text), writes at most `capacity`
** units of the result to `out` (no NUL is added) and returns the length of the whole result,
** so that a capacity of 0 measures it. A UTF-16 result never has more units than its UTF-8
** input has bytes, and a UTF-8 result never more than three bytes per UTF-16 unit: a
** buffer of that size always suffices. The calls leave the thread's message alone.
**
**   char16_t wide[64];
**   size_t n = hv_utf8_to_utf16("Рождество", strlen("Рождество"), wide, 64);   // n == 9
**   printf("%zu UTF-16 units\n", n);
*/
HV_API size_t hv_utf8_to_utf16(const char* utf8, size_t length, char16_t* out, size_t capacity);
HV_API size_t hv_utf16_to_utf8(const char16_t* utf16, size_t length, char* out, size_t capacity);

/* ---- Working-time norms --------------------------------------------------------------- */

typedef struct hv_norm {
  int64_t working_days;     /* of the production calendar: paid non-working days count */
  int64_t shortened_days;
  double hours;             /* working days x week_hours / working days of the week, less cuts */
  int32_t without_short_days; /* 1 when the database has no shortened days to subtract */
} hv_norm;

/* The hours of the period for a week of week_hours (40 -> 8 h a day on a five-day week).
**  RU 2024, 40 -> 1979 h; 36 -> 1780.6 h; 24 -> 1185.4 h */
HV_API hv_status hv_norm_get(const hv_calendar* cal, hv_day first, hv_day last, double week_hours,
                             hv_norm* out);

/* ---- Markets and their sessions -------------------------------------------------------- */

/* A market is a key named by its ISO 10383 MIC ("XNYS", "XHKG"), whose days are its
** trading days: every day question above answers for it as for any key, joint calendars
** too ("XNYS+XETR"). A market also has sessions: the hours it trades on each trading day,
** in its own time zone, with a break (Hong Kong's and Tokyo's lunch), early closes and
** late opens. Instants are seconds since 1970-01-01 UTC. The database holds each market's
** UTC offsets for its covered years, read from the tz database when it was built (its
** version: hv_db_tzdata_version), so every host and platform answers alike and no
** setting of the process's time zone changes an answer.
**
**   hv_db* db;  hv_calendar* nyse;  hv_day d;  hv_session s;
**   hv_db_open(hv_default_db_path(), NULL, 0, &db);
**   hv_calendar_open(db, "XNYS", NULL, &nyse);
**   hv_day_from_ymd(2024, 7, 3, &d);
**   hv_session_get(nyse, d, &s);   // s.close == 1720026000 (13:00 New York), early close
**   printf("closes at %lld, flags %d\n", (long long)s.close, s.flags);
**   hv_calendar_close(nyse);  hv_db_close(db);
*/
typedef int64_t hv_instant;

typedef struct hv_market_info {
  const char* key;        /* "XNYS" */
  const char* name;       /* "New York Stock Exchange" */
  const char* country;    /* the country key, "US" ("EU" for the euro area) */
  const char* time_zone;  /* the IANA zone, "America/New_York" */
} hv_market_info;

/* The markets of the database, sorted by key; texts live as long as the database handle. */
HV_API hv_status hv_db_market_count(hv_db* db, size_t* count);
HV_API hv_status hv_db_market_at(hv_db* db, size_t index, hv_market_info* out);
/* The tz database version the offsets were read from ("2025b"); "" without markets. */
HV_API hv_status hv_db_tzdata_version(hv_db* db, const char** version);

enum {
  HV_SESSION_TRADING = 1,     /* a trading day: open, close (and a break) are set */
  HV_SESSION_EARLY_CLOSE = 2, /* closes before its regular time */
  HV_SESSION_LATE_OPEN = 4,   /* opens after its regular time */
  HV_SESSION_BREAK = 8        /* trading stops from break_start to break_end */
};

/* The session of one trading day. On a day without trading only `day`, `flags` (0) and
** the offsets are set, and open = close = the day's local midnight. Local times are minutes
** from the day's local midnight: an open below 0 lies on the evening before (CME's Globex
** opens at 17:00 Chicago time of the day before: -420). Without a break, break_start =
** break_end = close and the local ones are -1. The local time of an instant is the instant
** plus its offset (open_offset at the open, close_offset at the close). */
typedef struct hv_session {
  hv_day day;
  int32_t flags;
  hv_instant open, close, break_start, break_end; /* UTC */
  int32_t open_offset, close_offset;              /* seconds east of UTC */
  int32_t local_open, local_close, local_break_start, local_break_end;
} hv_session;

/* The session of day d. HV_E_ARGUMENT for a calendar that is no single market; HV_E_LIMIT
** for a day outside the market's covered years (there no hours are known). */
HV_API hv_status hv_session_get(const hv_calendar* cal, hv_day d, hv_session* out);
/* The sessions of first .. last, both included, into out[0 .. last - first] (a capacity of
** at least last - first + 1); *count the number written (0 when last < first). */
HV_API hv_status hv_sessions(const hv_calendar* cal, hv_day first, hv_day last, hv_session* out,
                             size_t capacity, size_t* count);

typedef int32_t hv_market_state;
enum {
  HV_MARKET_OPEN = 0,
  HV_MARKET_BREAK = 1,        /* a trading day, in its break */
  HV_MARKET_BEFORE_OPEN = 2,  /* a trading day, before its open */
  HV_MARKET_AFTER_CLOSE = 3,  /* after a trading day's close, before the next day's open */
  HV_MARKET_CLOSED_DAY = 4,   /* a day without trading (weekend, holiday) */
  HV_MARKET_OUTSIDE_DATA = 5  /* outside the covered years */
};
/* Whether the market is open at instant t, and if not, why. *state: an HV_MARKET_* value;
** *day the day of the session that holds t, else the market's local day at t. */
HV_API hv_status hv_market_state_at(const hv_calendar* cal, hv_instant t, hv_market_state* state,
                                    hv_day* day);
/* 1 when open at t (not in a break), else 0. */
HV_API hv_status hv_is_open(const hv_calendar* cal, hv_instant t, int32_t* open);
/* The first session open (close) strictly after t, and the last strictly before; a
** break's end is no open, its start no close. HV_E_LIMIT when none lies in the covered years. */
HV_API hv_status hv_next_open(const hv_calendar* cal, hv_instant t, hv_instant* out);
HV_API hv_status hv_next_close(const hv_calendar* cal, hv_instant t, hv_instant* out);
HV_API hv_status hv_prev_open(const hv_calendar* cal, hv_instant t, hv_instant* out);
HV_API hv_status hv_prev_close(const hv_calendar* cal, hv_instant t, hv_instant* out);
/* Trading seconds from `from` to `to` (negative when to < from), breaks and closed days
** left out; instants outside the covered years count up to their edge. O(1). */
HV_API hv_status hv_trading_seconds(const hv_calendar* cal, hv_instant from, hv_instant to,
                                    int64_t* seconds);
/* The early-close days of a year, in order, into out[0 .. capacity); *count how many
** there are (more than capacity when out was too short; a capacity of 0 measures). */
HV_API hv_status hv_early_closes(const hv_calendar* cal, int32_t year, hv_day* out,
                                 size_t capacity, size_t* count);
/* The market's UTC offset at instant t, in seconds east of UTC (New York in July: -14400). */
HV_API hv_status hv_market_utc_offset(const hv_calendar* cal, hv_instant t, int32_t* offset);
/* The name of a state ("open", "break", "before_open", "after_close", "closed_day",
** "outside_data"); NULL for a value that names none. Leaves the thread's message alone. */
HV_API const char* hv_market_state_name(hv_market_state state);

/* ---- Day counts of the 30/360 conventions --------------------------------------------- */

/* european: every 31st counts as the 30th (30E/360); else the US rule. include_first adds
** the first day.  30E/360 2024-01-31 .. 2024-03-31 -> 60 */
HV_API hv_status hv_days360(hv_day first, hv_day last, int32_t european, int32_t include_first,
                            int64_t* days);

/* ---- Databases pushed into PostgreSQL ------------------------------------------------- */

/* 1 when `path` is a PostgreSQL URI ("postgresql://..." or "postgres://..."), which
** hv_db_open and hv_db_push read as a server's database rather than a file; else 0. */
HV_API int32_t hv_db_is_uri(const char* path);

typedef struct hv_push_report {
  int64_t version; /* the version the schema holds now, one above the one it replaced */
  int64_t tables;  /* the tables copied */
  int64_t rows;    /* and their rows */
  char schema[64]; /* the schema written (PostgreSQL's names have at most 63 bytes) */
} hv_push_report;

/* Copies the holiday database file at `path` (`password` its key, NULL or "" for a plain
** file) into the tables of a schema of the PostgreSQL database at `uri`, replacing the
** version there in one transaction: a reader sees the old version or the new one, never a
** mix, and is never blocked. The schema is `schema`, else the URI's "?schema=NAME", else
** "hvcalendar". `server_password`, when not NULL or "", is used in place of any the URI
** names; no message shows either password.
** HV_E_ARGUMENT for a `uri` that is no PostgreSQL URI or names another schema than
** `schema`, or a schema name of more than 63 bytes; HV_E_STORE when the file cannot be read or the server refuses (a library built
** without libpq refuses every push so). */
HV_API hv_status hv_db_push(const char* path, const char* password, const char* uri,
                            const char* server_password, const char* schema,
                            hv_push_report* out);

/* The copy of a pushed schema, for a host that reads the server's tables itself (the
** PostgreSQL extension, through SPI): the library runs its own queries through the host's
** source and writes the holiday database file hv_db_open then reads. Every value is asked
** for in a text no session setting changes, and kept as the server holds it: a number as
** that number, a value that is no finite number (NaN, Infinity) as its text. Every name
** and operator the queries use is schema-qualified.
**
** The source runs hv_pushed_copy's queries under settings of the copy's own, for the copy
** alone (SET LOCAL, or saved as a function's own settings are): search_path
** 'pg_catalog, "SCHEMA", pg_temp' (the schema quoted, any " doubled), DateStyle 'ISO, MDY',
** TimeZone 'UTC', IntervalStyle 'postgres', extra_float_digits '3', bytea_output 'hex',
** standard_conforming_strings 'on', quote_all_identifiers 'off', lc_monetary 'C' and
** row_security 'off' (a row a policy would hide fails the copy). The copy reads them first
** and fails with HV_E_STORE, naming the one that differs, under any other value. */

/* One row of a query: cells[i] is column i's value as UTF-8 text of lengths[i] bytes, NULL
** for an SQL null, valid during the call only. Returns 0 to go on; else the copy has failed
** and the source stops reading the rows. */
typedef int32_t (*hv_pushed_row_fn)(void* sink, size_t count, const char* const* cells,
                                    const size_t* lengths);

typedef struct hv_pushed_source {
  void* self;
  /* Runs the read-only query `sql` (UTF-8) with `count` text parameters ($1, $2, ...) and
  ** hands each row, in order, to row(sink, ...). Every query of one copy must see the same
  ** snapshot. Returns NULL when the query ran (or row() stopped it), else the reason it
  ** failed (UTF-8, valid until the source's next call): the library then stops at once
  ** and returns HV_E_STORE, calling the source no more. */
  const char* (*query)(void* self, const char* sql, size_t count, const char* const* params,
                       hv_pushed_row_fn row, void* sink);
} hv_pushed_source;

typedef struct hv_pushed_version {
  int64_t number;    /* hd_version.version */
  int64_t pushed_at; /* the time of the push, microseconds since 1970-01-01 UTC */
} hv_pushed_version;

/* The version the schema holds now. HV_E_NOT_FOUND when no push went to the schema;
** HV_E_STORE when it holds no single version, or the source fails. */
HV_API hv_status hv_pushed_version_get(const hv_pushed_source* source, const char* schema,
                                       hv_pushed_version* out);
/* Writes the schema's tables and views (with their plain column indexes) as a new holiday
** database file at `path`, which must not exist or be empty, and the version they are in
** *version. On failure nothing stays at `path`. */
HV_API hv_status hv_pushed_copy(const hv_pushed_source* source, const char* schema,
                                const char* path, hv_pushed_version* version);

#ifdef __cplusplus
}
#endif

#endif /* HVCALENDAR_CALENDAR_H */
