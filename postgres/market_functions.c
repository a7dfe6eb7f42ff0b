/* The SQL functions of a market's sessions. Instants cross as timestamptz: an absolute
** instant (microseconds since 2000-01-01 UTC), so that no session setting (TimeZone,
** DateStyle) changes an answer; the library takes whole seconds since 1970. */
#include "postgres.h"

#include "access/htup_details.h"
#include "fmgr.h"
#include "funcapi.h"
#include "utils/builtins.h"
#include "utils/date.h"
#include "utils/timestamp.h"

#include "calendar_cache.h"
#include "status.h"

#define DAYS_FROM_1970_TO_2000 10957
#define SECONDS_FROM_1970_TO_2000 ((int64)DAYS_FROM_1970_TO_2000 * SECS_PER_DAY)
/* Sessions asked of the library at a time: a year, whatever the period's length. */
#define SESSIONS_AT_ONCE 366

static TimestampTz instant_arg(FunctionCallInfo fcinfo, int argno) {
  TimestampTz t = PG_GETARG_TIMESTAMPTZ(argno);
  if (TIMESTAMP_NOT_FINITE(t)) {
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                    errmsg("an infinite instant has no trading session")));
  }
  return t;
}

/* The whole second at or before t (floor), and the microseconds past it. */
static hv_instant second_of(TimestampTz t, int64* micros) {
  int64 s = t / USECS_PER_SEC, rest = t % USECS_PER_SEC;
  if (rest < 0) {
    s -= 1;
    rest += USECS_PER_SEC;
  }
  if (micros) *micros = rest;
  return (hv_instant)(s + SECONDS_FROM_1970_TO_2000);
}

static TimestampTz timestamptz_of(hv_instant s) {
  return (TimestampTz)((s - SECONDS_FROM_1970_TO_2000) * USECS_PER_SEC);
}

static hv_day day_arg(FunctionCallInfo fcinfo, int argno) {
  DateADT d = PG_GETARG_DATEADT(argno);
  if (DATE_NOT_FINITE(d)) {
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                    errmsg("an infinite date has no trading session")));
  }
  return (hv_day)(d + DAYS_FROM_1970_TO_2000);
}

PG_FUNCTION_INFO_V1(hv_sql_sessions);
Datum hv_sql_sessions(PG_FUNCTION_ARGS) {
  ReturnSetInfo* rsinfo = (ReturnSetInfo*)fcinfo->resultinfo;
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  hv_day first = day_arg(fcinfo, 1), last = day_arg(fcinfo, 2);
  hv_session* chunk;
  hv_session probe;
  hv_day from;

  InitMaterializedSRF(fcinfo, 0);
  if (last < first) return (Datum)0;
  /* Both ends inside the covered years, or an error before any row. */
  hvpg_check(hv_session_get(cal, first, &probe));
  hvpg_check(hv_session_get(cal, last, &probe));
  chunk = palloc(sizeof(hv_session) * SESSIONS_AT_ONCE);
  for (from = first;; from += SESSIONS_AT_ONCE) {
    hv_day to = last - from < SESSIONS_AT_ONCE ? last : from + SESSIONS_AT_ONCE - 1;
    size_t n = 0, i;
    hvpg_check(hv_sessions(cal, from, to, chunk, SESSIONS_AT_ONCE, &n));
    for (i = 0; i < n; i++) {
      const hv_session* s = &chunk[i];
      const bool has_break = (s->flags & HV_SESSION_BREAK) != 0;
      Datum row[7];
      bool nulls[7] = {false, false, false, !has_break, !has_break, false, false};
      if (!(s->flags & HV_SESSION_TRADING)) continue;
      row[0] = DateADTGetDatum((DateADT)(s->day - DAYS_FROM_1970_TO_2000));
      row[1] = TimestampTzGetDatum(timestamptz_of(s->open));
      row[2] = TimestampTzGetDatum(timestamptz_of(s->close));
      row[3] = TimestampTzGetDatum(timestamptz_of(s->break_start));
      row[4] = TimestampTzGetDatum(timestamptz_of(s->break_end));
      row[5] = BoolGetDatum((s->flags & HV_SESSION_EARLY_CLOSE) != 0);
      row[6] = BoolGetDatum((s->flags & HV_SESSION_LATE_OPEN) != 0);
      tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, row, nulls);
    }
    if (to == last) break;
  }
  pfree(chunk);
  return (Datum)0;
}

PG_FUNCTION_INFO_V1(hv_sql_is_open);
Datum hv_sql_is_open(PG_FUNCTION_ARGS) {
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  int32_t open = 0;
  /* Sessions start and end on whole seconds: the second t falls in answers for t. */
  hvpg_check(hv_is_open(cal, second_of(instant_arg(fcinfo, 1), NULL), &open));
  PG_RETURN_BOOL(open != 0);
}

PG_FUNCTION_INFO_V1(hv_sql_market_state);
Datum hv_sql_market_state(PG_FUNCTION_ARGS) {
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  hv_market_state state = HV_MARKET_OUTSIDE_DATA;
  hv_day day = 0;
  TupleDesc desc;
  Datum row[2];
  bool nulls[2] = {false, false};
  const char* name;
  if (get_call_result_type(fcinfo, NULL, &desc) != TYPEFUNC_COMPOSITE) {
    ereport(ERROR, (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                    errmsg("hv_market_state returns a record of state and day")));
  }
  hvpg_check(hv_market_state_at(cal, second_of(instant_arg(fcinfo, 1), NULL), &state, &day));
  name = hv_market_state_name(state);
  row[0] = PointerGetDatum(cstring_to_text(name ? name : ""));
  row[1] = DateADTGetDatum((DateADT)(day - DAYS_FROM_1970_TO_2000));
  PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(BlessTupleDesc(desc), row, nulls)));
}

typedef hv_status (*InstantStep)(const hv_calendar* cal, hv_instant t, hv_instant* out);

/* Strictly after t: after the second t falls in, which holds no other open or close.
** Strictly before: before the second after t, unless t is a whole second. */
static Datum stepped_instant(FunctionCallInfo fcinfo, InstantStep step, bool before) {
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  int64 micros = 0;
  hv_instant t = second_of(instant_arg(fcinfo, 1), &micros), out = 0;
  if (before && micros > 0) t += 1;
  hvpg_check(step(cal, t, &out));
  PG_RETURN_TIMESTAMPTZ(timestamptz_of(out));
}

PG_FUNCTION_INFO_V1(hv_sql_next_open);
Datum hv_sql_next_open(PG_FUNCTION_ARGS) { return stepped_instant(fcinfo, hv_next_open, false); }

PG_FUNCTION_INFO_V1(hv_sql_next_close);
Datum hv_sql_next_close(PG_FUNCTION_ARGS) { return stepped_instant(fcinfo, hv_next_close, false); }

PG_FUNCTION_INFO_V1(hv_sql_prev_open);
Datum hv_sql_prev_open(PG_FUNCTION_ARGS) { return stepped_instant(fcinfo, hv_prev_open, true); }

PG_FUNCTION_INFO_V1(hv_sql_prev_close);
Datum hv_sql_prev_close(PG_FUNCTION_ARGS) { return stepped_instant(fcinfo, hv_prev_close, true); }

/* Trading time up to an instant grows by one second a second while the market is open and
** is flat otherwise, with every bend on a whole second: the part of a second past t's
** whole second counts when that second is open. */
static int64 trading_micros_to(const hv_calendar* cal, hv_instant origin, TimestampTz t) {
  int64 micros = 0, seconds = 0;
  hv_instant s = second_of(t, &micros);
  int32_t open = 0;
  hvpg_check(hv_trading_seconds(cal, origin, s, &seconds));
  if (micros > 0) hvpg_check(hv_is_open(cal, s, &open));
  return seconds * USECS_PER_SEC + (open ? micros : 0);
}

PG_FUNCTION_INFO_V1(hv_sql_trading_minutes);
Datum hv_sql_trading_minutes(PG_FUNCTION_ARGS) {
  const hv_calendar* cal = hvpg_calendar(fcinfo, 0);
  TimestampTz from = instant_arg(fcinfo, 1), to = instant_arg(fcinfo, 2);
  hv_instant origin = second_of(from, NULL);
  int64 micros = trading_micros_to(cal, origin, to) - trading_micros_to(cal, origin, from);
  PG_RETURN_FLOAT8((float8)micros / (float8)(60 * USECS_PER_SEC));
}
