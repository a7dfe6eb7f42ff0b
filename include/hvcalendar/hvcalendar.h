/*
** hvcalendar: working days and holidays of a country, from a holiday database.
**
** A host names the directory of the database (SetDBFile), creates the module object
** (createHVModul), asks its questions (CalcTwoDays, CalcNextWorkDay, ...) and frees the
** module object (FreeHVModul). Every call runs synchronously; one library-wide lock
** serialises calls from several threads.
**
** Conventions of every export:
**
**  - Dates are TDateTime values: days since 1899-12-30 as a double, the fraction being
**    the time of day. A day is the whole-day part, truncated toward zero. Inputs must be
**    finite and lie in the years 100 to 9999.
**  - Input texts are NUL-terminated UTF-16, owned by the caller; NULL is the empty text.
**  - Booleans are HVBool: 0 is False, any other value is read as True.
**  - Days of the week are numbered 1 (Monday) to 7 (Sunday).
**  - Result records are written in place; a field an operation does not name keeps the
**    caller's value, and lists inside records are only appended to.
**  - Strings and arrays inside result records are allocated by the library; release
**    them with HVFreeResultCalc / HVFreeResultCalc2 (or HVSysFreeString for one string),
**    never with free().
**  - Errors: no export lets an error escape. Each records the error of its last call for
**    the calling thread; HVLastError() gives its kind (0: none) and HVLastErrorMessage()
**    its UTF-8 text. Every export except these two clears the error on entry. Whatever
**    an operation wrote before an error stays written.
*/
#ifndef HVCALENDAR_H
#define HVCALENDAR_H

#include <stdint.h>
#ifdef __cplusplus
#include <cstddef>
#else
#include <uchar.h>
#endif

/* What GetVersion() answers. The library's own version is hv_version() (calendar.h). */
#define HVCALENDAR_VERSION 3

#if defined(_WIN32)
#if defined(HVCALENDAR_BUILDING)
#define HV_API __declspec(dllexport)
#else
#define HV_API __declspec(dllimport)
#endif
#elif defined(HVCALENDAR_BUILDING)
#define HV_API __attribute__((visibility("default")))
#else
#define HV_API
#endif

/* The calling convention of these exports and of the host callbacks they take: __stdcall
** on 32-bit Windows, as the hosts that load a calendar DLL there declare them (the hv_*
** interface is __cdecl there); on other platforms, which have one convention, nothing. */
#if defined(_WIN32) && !defined(_WIN64)
#define HV_STDCALL __stdcall
#else
#define HV_STDCALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t HVBool;
typedef double TDateTime;

/* Error kinds reported by HVLastError(). */
enum {
  HV_OK = 0,
  HV_ERR_STORE = 1,       /* the database: connection, query, missing table or column */
  HV_ERR_CONVERT = 2,     /* a null or non-numeric value read as a number or date */
  HV_ERR_DATE_ENCODE = 3, /* a holiday day and month that form no date in a year */
  HV_ERR_RANGE = 4,       /* a day list of negative length */
  HV_ERR_IO = 5,          /* the trace log, when switched on */
  HV_ERR_NO_MODULE = 6,   /* a store, calculation or catalog call with no module object */
  HV_ERR_ARGUMENT = 7,    /* a date not finite or outside years 100..9999, an unknown
                             unit, a NULL record pointer */
  HV_ERR_LIMIT = 8,       /* a search that cannot reach its goal */
  HV_ERR_INTERNAL = 9     /* anything else, out of memory included */
};

/* Kind of a day in a day list. */
typedef uint8_t TTypeday;
enum { tdWorkDay = 0, tdHoliDay = 1, tdPreHoliday = 2 };

/* Why a day of a day list has its kind. */
typedef uint8_t TMyExceptionType;
enum { etnone = 0, etHoliday = 1, etdayoff = 2, etworkday = 3 };

/* Kinds of the entries of HVRResultCalc.InPerExeptionList (note: not the order of
** TMyExceptionType). */
enum { HV_EX_HOLIDAY = 1, HV_EX_WORKDAY = 2, HV_EX_DAYOFF = 3 };

/* Calculation modes of HVCalcOptions.CalcType. */
enum { HV_CALC_CALENDAR = 1, HV_CALC_30360 = 2, HV_CALC_30E360 = 3 };

/* The working week: days[0] is Monday ... days[6] Sunday; non-zero marks a working day.
** Passed by value. */
typedef struct TWorkWeekMask {
  uint8_t days[7];
} TWorkWeekMask;

/* Kinds of holiday; carried in the options only, no calculation reads them. */
typedef struct HVHolidays {
  HVBool NonOfficial;
  HVBool National;
  HVBool Subject;
  HVBool Municipal;
} HVHolidays;

/* Options of every calculation, passed by value; the library copies what it keeps. */
typedef struct HVCalcOptions {
  const char16_t* country;    /* key of the country or region (HolidaysCountry) */
  const char16_t* counrysub;  /* carried only */
  HVBool CalcFirstDay;        /* False: the period starts one day after the first date */
  int32_t CalcType;           /* 1 calendar, 2 30/360, 3 30E/360; other values count nothing */
  uint8_t FirstDayOfWeek;     /* aligned weeks: 2 on Monday, 1 on Sunday (1 = Sunday ... 7) */
  HVBool CalcFirstWD;         /* FCalc: start on the first working day on or after it */
  HVBool CalcLastWD;          /* FCalc: LastDW_date is the first working day on or after the end */
  HVHolidays CalcTypeHoliDays;/* carried only */
  HVBool GetHolidaysInfo;     /* list holidays and describe the entries */
  const char16_t* HolidaysInfoLang; /* language code of the descriptions */
} HVCalcOptions;

/* One entry of HVRResultCalc.InPerExeptionList. */
typedef struct HVExceptInfo {
  int32_t extype;      /* HV_EX_HOLIDAY, HV_EX_WORKDAY or HV_EX_DAYOFF */
  TDateTime exdate;    /* the day of the holiday or exception */
  char16_t* exname;    /* WideString: description, or the row key when none was asked */
  HVBool exconsider;   /* True when the entry changed the counts */
} HVExceptInfo;

/* Period statistics, written in place by CalcTwoDays and FCalc. The counts are unsigned
** 16-bit and wrap modulo 65536.
**
** In the 30/360 modes (CalcType 2 and 3) InPerYear and InPerMonth are the whole years,
** and the whole months beyond them, between the two adjusted dates (0 when the second
** lies before the first); the other counts but InPerDays are 0. */
typedef struct HVRResultCalc {
  HVBool ExceptionIS;          /* calendar mode: the period holds a dated exception */
  uint16_t InPerDays;          /* days of the period (or the 30/360 day count) */
  uint16_t InPerWeak;          /* whole weeks */
  uint16_t InPerMonth;         /* whole months beyond the whole years */
  uint16_t InPerYear;          /* whole years */
  uint16_t InPerFullWeak;      /* whole weeks aligned on FirstDayOfWeek */
  uint16_t InPerWorkDays;      /* working days */
  uint16_t InPerHoliDays;      /* days off: by the week, holidays, transferred days off */
  TDateTime NextWorkDay;       /* carried only */
  HVBool EndDateIsHoliDay;     /* carried only */
  HVBool FirstWDisOther;       /* FCalc: the start was moved to another day */
  TDateTime FirstWD_date;      /* FCalc: the first date as counted */
  HVBool LastWDisOther;        /* FCalc: the end's working day is another day */
  TDateTime LastDW_date;       /* FCalc: the end, or the first working day on or after it */
  HVExceptInfo* InPerExeptionList; /* dynamic array, see HVDynArrayLength */
} HVRResultCalc;

/* One day of a day list. */
typedef struct HVPeriodItem {
  TDateTime Date;              /* the day at midnight */
  TTypeday DateType;           /* tdWorkDay, tdHoliDay or tdPreHoliday */
  char16_t* Name;              /* WideString: description of what gave the day its kind */
  TMyExceptionType hvException;/* why the day has its kind */
  uint8_t WeekDay;             /* 1 (Monday) ... 7 (Sunday) */
} HVPeriodItem;

/* The day-by-day classification, written in place by CalcTwoDays2. */
typedef struct HVRResultCalc2 {
  int32_t DaysCount;
  int32_t SplitYears;
  int32_t SplitMonths;
  int32_t SplitDays;
  int32_t WorkDaysCount;
  int32_t HoliDaysCount;
  HVPeriodItem* PeriodList;    /* dynamic array, one item per day */
  int32_t* WorkDaysList;       /* dynamic arrays of indexes into PeriodList */
  int32_t* HoliDaysList;
  int32_t* PreHoliDaysList;
} HVRResultCalc2;

/* A country's week, filled by getCountryOptions. */
typedef struct HVCountryOptions {
  int32_t FirstDayInWeek;      /* 1 = Sunday, 2 = Monday, ... 7 = Saturday */
  HVBool WorkDays[7];          /* WorkDays[0] is Monday */
} HVCountryOptions;

/* Holiday rows of a country by kind, filled by getHolidaysINFO. */
typedef struct HVHolidaysCounts {
  int32_t AllCount;
  int32_t Reserved;            /* never written */
  int32_t Type0Count;
  int32_t Type1Count;
  int32_t Type2Count;
  int32_t Type3Count;
} HVHolidaysCounts;

/* A string list of the host's: the library clears it and appends to it. The text handed
** to Add is valid only during the call; length is in UTF-16 code units. */
typedef struct HVStringList {
  void* self;
  void(HV_STDCALL* Clear)(void* self);
  void(HV_STDCALL* Add)(void* self, const char16_t* text, int32_t length);
} HVStringList;

/* ---- Lifecycle -----------------------------------------------------------------------
**
**   SetDBFile(u"/usr/share/hvcalendar/");   // placed directly in front of "holidays.hdb"
**   createHVModul();                         // opens the database
**   ... calculations and catalog calls ...
**   FreeHVModul();
**
** The database is an SQLite file, opened read-only; one with a password is encrypted
** (SQLCipher) and keyed with the password setting: the default built into the library,
** replaced by the environment variable HV_DB_PASSWORD when the library loads and by
** SetDBPassword for module objects created later. A plain file opens whatever the
** password. The password never appears in a message. A module object holds a shared
** lock on its file and keeps query results: replace a database by writing a new file and
** renaming it over the old one (as hvcal db build does); objects created after see it.
**
** createHVModul always returns True: when the database cannot be opened, the reason is
** shown once through the display of HVSetErrorDisplay and the next store operation
** opens it on demand or fails with HV_ERR_STORE. A second createHVModul makes a new
** module object current and keeps the first alive until the library unloads. Store,
** calculation and catalog calls with no current module object fail with
** HV_ERR_NO_MODULE; FreeHVModul with none does nothing.
*/
HV_API int32_t HV_STDCALL GetVersion(void);                 /* 3 */
HV_API HVBool HV_STDCALL SetDBFile(const char16_t* Path);   /* True; affects later createHVModul */
HV_API HVBool HV_STDCALL SetDBPassword(const char16_t* Password);
HV_API HVBool HV_STDCALL createHVModul(void);
HV_API HVBool HV_STDCALL FreeHVModul(void);

/* ---- Catalog -------------------------------------------------------------------------
**
** getCountres: the top-level countries, names and keys in two parallel lists (both
**   cleared first). getCountresSubject: the same for the sub-regions of ParentGuid.
** getCountryOptions: first day of the week and working-day pattern of a country; a key
**   that no country has leaves CountryInfo untouched.
** getHolidaysINFO: the country's holiday rows, all and by kind ("0".."3"); Reserved is
**   never written.
** GetDiscriptionLang: the languages of the descriptions, each once.
** A failure while reading rows leaves the lists cleared and holding the entries added so
** far (a null name fails with HV_ERR_CONVERT); counts of earlier queries stay written.
*/
HV_API void HV_STDCALL getCountres(HVStringList* Names, HVStringList* Guids);
HV_API void HV_STDCALL getCountresSubject(const char16_t* ParentGuid, HVStringList* Names,
                               HVStringList* Guids);
HV_API void HV_STDCALL getCountryOptions(const char16_t* CountryGuid, HVCountryOptions* CountryInfo);
HV_API void HV_STDCALL getHolidaysINFO(const char16_t* CountryKey, HVHolidaysCounts* Counts);
HV_API void HV_STDCALL GetDiscriptionLang(HVStringList* Langs);

/* ---- Period statistics ---------------------------------------------------------------
**
** CalcTwoDays describes the period from FirstDate to SecondDate in Res.
**   CalcType 1 (calendar): the period runs from FirstDate (one day later when
**     CalcFirstDay is False) to SecondDate, both days included. Days, whole weeks and
**     weeks aligned on FirstDayOfWeek; working days and days off after, in this order,
**     the week mask, the country's recurring holidays, its transferred working days and
**     its transferred days off. Each day counts once, however many rows stand on it, so
**     InPerWorkDays + InPerHoliDays is the number of days. Transfers and holidays meet the
**     period on whole days, whatever the time of day of the two dates. A period whose
**     first counted day lies after its last day is empty: InPerDays holds its length
**     modulo 65536 (the negative length, read as a signed 16-bit value) and the other
**     counts are 0. InPerExeptionList gets, appended: the holidays of the period (only
**     with GetHolidaysInfo), then every transfer row of the period, each with
**     exconsider True when it changed the day's kind; exname is the description in
**     HolidaysInfoLang with GetHolidaysInfo, else the row's key. ExceptionIS tells
**     whether the period holds a transfer row. InPerYear and InPerMonth: the whole years
**     and the months beyond them.
**   CalcType 2 (30/360) and 3 (30E/360): the day count in InPerDays, years and months;
**     for example 15 March 2021 to 31 March 2021 counts 16 days in mode 2 and 15 in
**     mode 3 (plus one with CalcFirstDay).
**   Any other CalcType leaves Res exactly as it was.
** Errors: HV_ERR_ARGUMENT for a NULL Res or a date out of range (nothing written). In
**   calendar mode: HV_ERR_STORE for the database (a missing column included),
**   HV_ERR_CONVERT for an empty or non-numeric day, month or year of a holiday row,
**   HV_ERR_DATE_ENCODE for a row whose day and month form no date in a year of the
**   period's years (29 February in a common year, even outside the period). What was
**   written before the error stays written.
*/
HV_API void HV_STDCALL CalcTwoDays(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVRResultCalc* Res,
                        TDateTime FirstDate, TDateTime SecondDate);

/* ---- Day-by-day classification -------------------------------------------------------
**
** CalcTwoDays2 lists every day of the period from FirstDate (one day later when
** CalcFirstDay is False) to SecondDate in Res->PeriodList: its date at midnight, its day
** of the week, its kind and why (hvException), and the description in HolidaysInfoLang
** of the holiday or transfer that set its kind last (Name). Later layers win on a day:
** the week mask, the recurring holidays, the transferred working days, the transferred
** days off. A working day followed by a non-working day of the period is a pre-holiday
** day (tdPreHoliday; it stays a working day). Of the options only country, CalcFirstDay
** and HolidaysInfoLang are read.
**
**   DaysCount     days of the period (written first)
**   PeriodList    set to DaysCount items; items already there keep a Name this call
**                 does not replace
**   WorkDaysList, HoliDaysList, PreHoliDaysList
**                 indexes into PeriodList (working days, pre-holiday days included;
**                 non-working days; pre-holiday days), ascending, appended to
**   WorkDaysCount, HoliDaysCount   lengths of the first two index lists
**   SplitYears, SplitMonths, SplitDays   whole years, months beyond them, days left
**
** Pass a zeroed record to get the lists of one call alone; release it with
** HVFreeResultCalc2.
** Errors: HV_ERR_ARGUMENT for a NULL Res or a date out of range (nothing written);
**   HV_ERR_RANGE when SecondDate lies two or more days before the first counted day
**   (DaysCount holds the negative count, nothing else is written); HV_ERR_STORE,
**   HV_ERR_CONVERT and HV_ERR_DATE_ENCODE as for CalcTwoDays (a null day, month or year
**   reads as 0). What was written before the error stays written.
*/
HV_API void HV_STDCALL CalcTwoDays2(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVRResultCalc2* Res,
                         TDateTime FirstDate, TDateTime SecondDate);

/* ---- Working-day searches -----------------------------------------------------------
**
** CalcNextWorkDay: the first working day of the country on or after FromDate (FromDate
**   itself first), at the time of day of FromDate. Of the options only country is read.
**   A day that the week makes a day off is a working day when a transferred working day
**   stands on it (at any time of that day); a working day of the week is a day off when
**   a transferred day off or a recurring holiday valid in its year stands on it. So,
**   unlike the period statistics, a transferred working day does not undo a holiday on a
**   working day of the week, and on a day off of the week a transferred working day wins
**   over a transferred day off on the same day.
**   The search examines at most ten years (3653 days) and ends on 31 December 9999: when
**   no working day lies within (a week without working days and no transferred working
**   day ahead, or holidays on every working day) it fails with HV_ERR_LIMIT and returns
**   FromDate. It returns FromDate on every error.
**
** FCalc: the period statistics of CalcTwoDays from *StartDate to *EndDate, with the ends
**   moved onto working days on request, in calendar mode (CalcType 1) only:
**     FirstWD_date   the first date handed to the statistics: with CalcFirstWD the first
**                    working day on or after *StartDate (CalcNextWorkDay), else *StartDate
**     LastDW_date    with CalcLastWD the first working day on or after *EndDate, else
**                    *EndDate; the statistics always end on *EndDate
**     FirstWDisOther, LastWDisOther
**                    True when the working day found is another day than the date
**                    given; False when it is the same day or no move was asked (or
**                    CalcType is not 1)
**   CalcFirstDay False leaves out the first date as counted (FirstWD_date). NextWorkDay
**   and EndDateIsHoliDay keep the caller's values; *StartDate and *EndDate are only read.
**   Errors: HV_ERR_ARGUMENT for a NULL pointer or a date out of range (nothing written);
**   otherwise those of CalcNextWorkDay and CalcTwoDays. The steps run in the order first
**   search, statistics, last search, and a failure leaves what the earlier steps wrote:
**   after a failing last search the record holds the statistics, but none of the four
**   fields above.
**
** CalcDate: *StartDate moved by Amount units, towards earlier dates when Backward.
**   UnitType  0 days, 3 weeks (7 days), 4 months (the day cut to the end of a shorter
**             month), 5 years (12 months): plain date arithmetic, the time of day kept;
**             a negative Amount moves the other way; CalcFirstDay adds one day in either
**             direction (31 January 2023 + 1 month is 28 February, with CalcFirstDay
**             1 March).
**   UnitType  1 working days, 2 days off: the first day, moving away from *StartDate, at
**             which CalcTwoDays over the period between the two (*StartDate first when
**             moving forward, last when moving backward) counts Amount working days
**             (InPerWorkDays) or days off (InPerHoliDays). The statistics' own rules
**             apply: with CalcFirstDay False the first date of that period is left out.
**             Monday-to-Friday, no holidays: 1 working day from a Friday is the Monday;
**             with CalcFirstDay True the Saturday (the Friday counts); 1 working day
**             back from a Monday is the Sunday. Amount 0 or less returns *StartDate.
**             Any week is searched: in a week of seven working days the days off are
**             the holidays and transferred days off, in one without working days every
**             day but a transferred working day is off. The result keeps the time of
**             day of *StartDate. The candidate moves away in steps of 50, 25, 15, 5 and
**             1 days while more than 100, 50, 30, 10 and 0 days remain to be counted;
**             since a day counts once, no step passes the amount.
**   Errors (the function then returns *StartDate, or 0 for a NULL pointer):
**     HV_ERR_ARGUMENT  NULL StartDate, a date out of range, UnitType above 5, a result
**                      outside the years 100 to 9999
**     HV_ERR_LIMIT     UnitType 1 or 2 with CalcType other than 1; an Amount whose
**                      period would hold more than 65535 days (the 16-bit counts); a
**                      search that counts nothing more over ten years (3653 days)
**     and those of CalcTwoDays.
*/
HV_API TDateTime HV_STDCALL CalcNextWorkDay(HVCalcOptions Options, TWorkWeekMask WorkWeek,
                                 TDateTime FromDate);
HV_API void HV_STDCALL FCalc(HVCalcOptions Options, TWorkWeekMask WorkWeek, const TDateTime* StartDate,
                  const TDateTime* EndDate, HVRResultCalc* Res);
HV_API TDateTime HV_STDCALL CalcDate(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVBool Backward,
                          uint8_t UnitType, int32_t Amount, const TDateTime* StartDate);

/* Unit codes of CalcDate. */
enum {
  HV_UNIT_DAYS = 0,
  HV_UNIT_WORKDAYS = 1,
  HV_UNIT_DAYSOFF = 2,
  HV_UNIT_WEEKS = 3,
  HV_UNIT_MONTHS = 4,
  HV_UNIT_YEARS = 5
};

/* ---- Memory of result records -------------------------------------------------------- */

/* A WideString: UTF-16 with its byte length in the 32 bits before the first code unit and
** a NUL after the last. text may be NULL (the string is then zeroed). Returns NULL only
** when memory runs out. */
HV_API char16_t* HV_STDCALL HVSysAllocStringLen(const char16_t* text, uint32_t length);
HV_API void HV_STDCALL HVSysFreeString(char16_t* s);          /* NULL is fine */
HV_API uint32_t HV_STDCALL HVSysStringLen(const char16_t* s); /* code units; 0 for NULL */

/* Dynamic arrays: a pointer to the first element, NULL when empty, the element count kept
** in front of it. HVDynArraySetLength grows or shrinks *array to length elements of
** elementSize bytes, zeroing new ones; length 0 releases it and stores NULL. Shrinking
** does not release the strings of removed elements. Returns False (with the error set)
** for a negative or too large length. */
HV_API int64_t HV_STDCALL HVDynArrayLength(const void* array); /* 0 for NULL */
HV_API HVBool HV_STDCALL HVDynArraySetLength(void** array, int64_t length, uint32_t elementSize);

/* Release every array and string inside a record and set its array fields to NULL. */
HV_API void HV_STDCALL HVFreeResultCalc(HVRResultCalc* Res);
HV_API void HV_STDCALL HVFreeResultCalc2(HVRResultCalc2* Res);

/* ---- Errors -------------------------------------------------------------------------- */

HV_API int32_t HV_STDCALL HVLastError(void);
/* UTF-8, "" when none; valid until the next call on this thread. */
HV_API const char* HV_STDCALL HVLastErrorMessage(void);
/* Installs how the library shows the one error it does not report through HVLastError:
** a database that cannot be opened while createHVModul runs. NULL restores the default,
** one line on standard error. The text names the data source and the reason. */
HV_API void HV_STDCALL HVSetErrorDisplay(void(HV_STDCALL* show)(void* ctx, const char* utf8),
                                         void* ctx);

#ifdef __cplusplus
}
#endif

#endif /* HVCALENDAR_H */
