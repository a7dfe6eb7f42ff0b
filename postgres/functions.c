/* The SQL functions: each takes its key's calendar, converts the dates (PostgreSQL counts
** days from 2000-01-01, the library from 1970-01-01) and calls the hv_* interface. Only
** plain C runs here, so an ERROR never unwinds through the library's frames. */
#include "postgres.h"

#include "fmgr.h"
#include "funcapi.h"
#include "mb/pg_wchar.h"
#include "catalog/pg_type.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/date.h"
#include "utils/numeric.h"

#include "calendar_cache.h"
#include "status.h"

#define DAYS_FROM_1970_TO_2000 10957

static hv_day day_arg(FunctionCallInfo fcinfo, int argno) {
  DateADT d = PG_GETARG_DATEADT(argno);
  if (DATE_NOT_FINITE(d)) {
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                    errmsg("an infinite date has no working days")));
  }
  /* Finite dates end in year 5874897: the sum stays well inside int32. */
  return (hv_day)(d + DAYS_FROM_1970_TO_2000);
}

static DateADT date_of(hv_day d) { return (DateADT)(d - DAYS_FROM_1970_TO_2000); }

/* The working days of the period in arguments 1 and 2, and its calendar days. Inlined into
** each caller: a query calls it once a row, and a frame of its own costs as much as the
** count. Once a call site has counted many rows, a period inside the data is answered from
** the calendar's running count, where the call would answer the same with nothing to say:
** HV_OK, or a provisional year this statement has warned of already. Any other period,
** and the first provisional one of a statement, asks the calendar, so that its status and
** notice are the calendar's own. */
static pg_attribute_always_inline int64 count_period(FunctionCallInfo fcinfo, int64* days) {
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  HvpgCallSite* site = (HvpgCallSite*)fcinfo->flinfo->fn_extra;
  const HvpgCountTable* table = site->counts;
  hv_day first = day_arg(fcinfo, 1), last = day_arg(fcinfo, 2);
  hv_counts counts;
  /* One branch for all the tests: rows inside and after the first provisional year come
  ** mixed, in no order a branch could learn. */
  if (table && ((first > table->before) & (first <= last) & (last <= table->last) &
                ((last < table->provisional) | (hvpg_provisional_warned == hvpg_statement)))) {
    *days = (int64)last - first + 1;
    return table->running[last - table->before] - table->running[first - 1 - table->before];
  }
  if (!table && ++site->counted == HVPG_COUNT_TABLE_AFTER) hvpg_take_count_table(site);
  hvpg_check(hv_count(cal, first, last, &counts));
  *days = counts.calendar_days;
  return counts.working_days;
}

PG_FUNCTION_INFO_V1(hv_sql_is_working_day);
Datum hv_sql_is_working_day(PG_FUNCTION_ARGS) {
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  int32_t working = 0;
  hvpg_check(hv_is_working_day(cal, day_arg(fcinfo, 1), &working));
  PG_RETURN_BOOL(working != 0);
}

PG_FUNCTION_INFO_V1(hv_sql_working_days);
Datum hv_sql_working_days(PG_FUNCTION_ARGS) {
  int64 days;
  PG_RETURN_INT32((int32)count_period(fcinfo, &days));
}

PG_FUNCTION_INFO_V1(hv_sql_days_off);
Datum hv_sql_days_off(PG_FUNCTION_ARGS) {
  int64 days;
  int64 working = count_period(fcinfo, &days);
  PG_RETURN_INT32((int32)(days - working));
}

PG_FUNCTION_INFO_V1(hv_sql_add_working_days);
Datum hv_sql_add_working_days(PG_FUNCTION_ARGS) {
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  hv_day out = 0;
  hvpg_check(hv_add_working_days(cal, day_arg(fcinfo, 1), PG_GETARG_INT32(2), &out));
  PG_RETURN_DATEADT(date_of(out));
}

/* Any spelling the library reads: 'Modified Following', 'modified-following', 'forward'. */
static hv_convention convention_arg(FunctionCallInfo fcinfo, int argno) {
  text* given = PG_GETARG_TEXT_PP(argno);
  const char* name = VARDATA_ANY(given);
  int length = (int)VARSIZE_ANY_EXHDR(given);
  char* utf8 = pg_server_to_any(name, length, PG_UTF8);
  hv_convention convention = HV_UNADJUSTED;
  if (utf8 == name) utf8 = pnstrdup(name, length);
  hvpg_check(hv_convention_from_name(utf8, &convention));
  return convention;
}

PG_FUNCTION_INFO_V1(hv_sql_adjust);
Datum hv_sql_adjust(PG_FUNCTION_ARGS) {
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  hv_convention convention = convention_arg(fcinfo, 2);
  hv_day out = 0;
  hvpg_check(hv_adjust(cal, day_arg(fcinfo, 1), convention, &out));
  PG_RETURN_DATEADT(date_of(out));
}

typedef hv_status (*DayStep)(const hv_calendar* cal, hv_day d, hv_day* out);

static Datum stepped_day(FunctionCallInfo fcinfo, DayStep step) {
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  hv_day out = 0;
  hvpg_check(step(cal, day_arg(fcinfo, 1), &out));
  PG_RETURN_DATEADT(date_of(out));
}

PG_FUNCTION_INFO_V1(hv_sql_next_working_day);
Datum hv_sql_next_working_day(PG_FUNCTION_ARGS) { return stepped_day(fcinfo, hv_next_working_day); }

PG_FUNCTION_INFO_V1(hv_sql_prev_working_day);
Datum hv_sql_prev_working_day(PG_FUNCTION_ARGS) { return stepped_day(fcinfo, hv_prev_working_day); }

PG_FUNCTION_INFO_V1(hv_sql_norm_hours);
Datum hv_sql_norm_hours(PG_FUNCTION_ARGS) {
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  float8 week_hours = DatumGetFloat8(DirectFunctionCall1(numeric_float8, PG_GETARG_DATUM(3)));
  hv_norm norm;
  hvpg_check(hv_norm_get(cal, day_arg(fcinfo, 1), day_arg(fcinfo, 2), week_hours, &norm));
  PG_RETURN_DATUM(DirectFunctionCall1(float8_numeric, Float8GetDatum(norm.hours)));
}

static text* server_text(const char* utf8) {
  return cstring_to_text(pg_any_to_server(utf8, (int)strlen(utf8), PG_UTF8));
}

PG_FUNCTION_INFO_V1(hv_sql_holidays);
Datum hv_sql_holidays(PG_FUNCTION_ARGS) {
  ReturnSetInfo* rsinfo = (ReturnSetInfo*)fcinfo->resultinfo;
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  hv_day first = day_arg(fcinfo, 1), last = day_arg(fcinfo, 2);
  char* lang = text_to_cstring(PG_GETARG_TEXT_PP(3));
  hv_day_list* list = NULL;
  hv_status status;

  InitMaterializedSRF(fcinfo, 0);
  status = hv_special_days(cal, first, last, lang, &list);
  /* The list is the library's (written for HV_OUTSIDE_DATA too): freed however this ends. */
  PG_TRY();
  {
    size_t i;
    hvpg_check(status);
    for (i = 0; i < list->count; i++) {
      const hv_day_info* day = &list->days[i];
      const char* kind = hv_day_kind_name(day->kind);
      Datum row[4];
      bool nulls[4] = {false, false, false, false};
      row[0] = DateADTGetDatum(date_of(day->day));
      row[1] = PointerGetDatum(cstring_to_text(kind ? kind : ""));
      row[2] = PointerGetDatum(server_text(day->name));
      /* Version 1.0 of the function returns the first three columns only. */
      row[3] = BoolGetDatum(day->shortened != 0);
      tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, row, nulls);
    }
  }
  PG_FINALLY();
  {
    if (list) hv_day_list_free(list);
  }
  PG_END_TRY();
  return (Datum)0;
}

/* The days a week has off as ISO day numbers (1 Monday .. 7 Sunday), as extract(isodow)
** gives them. */
static Datum days_off_of(const uint8_t week[7]) {
  Datum days[7];
  int n = 0;
  for (int i = 0; i < 7; i++) {
    if (!week[i]) days[n++] = Int32GetDatum(i + 1);
  }
  return PointerGetDatum(construct_array(days, n, INT4OID, sizeof(int32), true, TYPALIGN_INT));
}

PG_FUNCTION_INFO_V1(hv_sql_weeks);
Datum hv_sql_weeks(PG_FUNCTION_ARGS) {
  ReturnSetInfo* rsinfo = (ReturnSetInfo*)fcinfo->resultinfo;
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  hv_week_span* spans;
  size_t n = 0, i;

  InitMaterializedSRF(fcinfo, 0);
  hvpg_check(hv_calendar_weeks(cal, NULL, 0, &n));
  spans = palloc(sizeof(hv_week_span) * (n ? n : 1));
  hvpg_check(hv_calendar_weeks(cal, spans, n, &n));
  for (i = 0; i < n; i++) {
    const hv_week_span* span = &spans[i];
    char pattern[8];
    Datum row[4];
    /* The open ends of the first and last span are no dates: NULL there. */
    bool nulls[4] = {span->first == HV_DAY_MIN, span->last == HV_DAY_MAX, false, false};
    for (int w = 0; w < 7; w++) pattern[w] = span->week[w] ? '1' : '0';
    pattern[7] = '\0';
    row[0] = DateADTGetDatum(date_of(span->first));
    row[1] = DateADTGetDatum(date_of(span->last));
    row[2] = PointerGetDatum(cstring_to_text(pattern));
    row[3] = days_off_of(span->week);
    tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, row, nulls);
  }
  pfree(spans);
  return (Datum)0;
}
