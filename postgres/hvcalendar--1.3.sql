-- The calendar functions. Keys are case-insensitive ('ru' is 'RU'), and a country's or region's
-- name finds its key ('germany'); periods include both ends. Next and previous are strictly
-- after and before; on or after is hv_adjust(key, d, 'following').
-- A period whose end comes before its start is empty: it counts 0 and lists no day.
\echo Use "CREATE EXTENSION hvcalendar" to load this file. \quit

CREATE FUNCTION hv_is_working_day(key text, d date) RETURNS boolean
  AS 'MODULE_PATHNAME', 'hv_sql_is_working_day'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION hv_working_days(key text, "from" date, "to" date) RETURNS integer
  AS 'MODULE_PATHNAME', 'hv_sql_working_days'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION hv_days_off(key text, "from" date, "to" date) RETURNS integer
  AS 'MODULE_PATHNAME', 'hv_sql_days_off'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION hv_add_working_days(key text, d date, n integer) RETURNS date
  AS 'MODULE_PATHNAME', 'hv_sql_add_working_days'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

-- convention: unadjusted, following, modified_following, preceding, modified_preceding or
-- nearest, in any case, with '-', '_' or a space between words; forward and backward are
-- following and preceding.
CREATE FUNCTION hv_adjust(key text, d date, convention text) RETURNS date
  AS 'MODULE_PATHNAME', 'hv_sql_adjust'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION hv_next_working_day(key text, d date) RETURNS date
  AS 'MODULE_PATHNAME', 'hv_sql_next_working_day'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION hv_prev_working_day(key text, d date) RETURNS date
  AS 'MODULE_PATHNAME', 'hv_sql_prev_working_day'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

-- Every day of the period that is not a plain day of its week. kind: working, weekend,
-- holiday, transferred_off or transferred_work, as every host spells them; shortened: a
-- working day cut short before a holiday.
CREATE FUNCTION hv_holidays(key text, "from" date, "to" date, lang text DEFAULT 'en')
  RETURNS TABLE(day date, kind text, name text, shortened boolean)
  AS 'MODULE_PATHNAME', 'hv_sql_holidays'
  LANGUAGE C STABLE STRICT PARALLEL SAFE ROWS 20;

CREATE FUNCTION hv_norm_hours(key text, "from" date, "to" date, week_hours numeric)
  RETURNS numeric
  AS 'MODULE_PATHNAME', 'hv_sql_norm_hours'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

-- What \df+ and \dx+ show for each function.
COMMENT ON FUNCTION hv_is_working_day(text, date) IS
  'Whether day d is a working day of key (a country or region: its key or its name, in any case)';
COMMENT ON FUNCTION hv_working_days(text, date, date) IS
  'Working days of key from .. to, both included; 0 when to is before from';
COMMENT ON FUNCTION hv_days_off(text, date, date) IS
  'Days off (weekends, holidays, transferred days off) of key from .. to, both included; 0 when to is before from';
COMMENT ON FUNCTION hv_add_working_days(text, date, integer) IS
  'The day n working days after d (before it for n < 0) in key''s calendar';
COMMENT ON FUNCTION hv_adjust(text, date, text) IS
  'd moved to a working day of key by convention: unadjusted, following, modified_following, preceding, modified_preceding or nearest';
COMMENT ON FUNCTION hv_next_working_day(text, date) IS
  'The first working day of key strictly after d';
COMMENT ON FUNCTION hv_prev_working_day(text, date) IS
  'The last working day of key strictly before d';
COMMENT ON FUNCTION hv_holidays(text, date, date, text) IS
  'Every day of from .. to that is not a plain day of its week (holidays, transfers, working weekend days, shortened days), with its kind and its name in lang; no rows when to is before from';
COMMENT ON FUNCTION hv_norm_hours(text, date, date, numeric) IS
  'Working hours of from .. to for a week of week_hours, shortened days counted short; 0 when to is before from';

-- A market's sessions (a key that is no market is an error). Instants are timestamptz: the
-- answers are the same instants whatever the session's TimeZone, which only prints them.
-- Each trading day of the period, with its open and close, its break (NULL when it has
-- none) and whether it closes early or opens late; days without trading have no row.
CREATE FUNCTION hv_sessions(key text, "from" date, "to" date)
  RETURNS TABLE(day date, open timestamptz, close timestamptz, break_start timestamptz,
                break_end timestamptz, early_close boolean, late_open boolean)
  AS 'MODULE_PATHNAME', 'hv_sql_sessions'
  LANGUAGE C STABLE STRICT PARALLEL SAFE ROWS 250;

CREATE FUNCTION hv_is_open(key text, t timestamptz) RETURNS boolean
  AS 'MODULE_PATHNAME', 'hv_sql_is_open'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

-- state: open, break, before_open, after_close, closed_day or outside_data; day: the
-- trading day whose session holds t, else the market's local day at t.
CREATE FUNCTION hv_market_state(key text, t timestamptz, OUT state text, OUT day date)
  AS 'MODULE_PATHNAME', 'hv_sql_market_state'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION hv_next_open(key text, t timestamptz) RETURNS timestamptz
  AS 'MODULE_PATHNAME', 'hv_sql_next_open'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION hv_next_close(key text, t timestamptz) RETURNS timestamptz
  AS 'MODULE_PATHNAME', 'hv_sql_next_close'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION hv_prev_open(key text, t timestamptz) RETURNS timestamptz
  AS 'MODULE_PATHNAME', 'hv_sql_prev_open'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION hv_prev_close(key text, t timestamptz) RETURNS timestamptz
  AS 'MODULE_PATHNAME', 'hv_sql_prev_close'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

CREATE FUNCTION hv_trading_minutes(key text, "from" timestamptz, "to" timestamptz)
  RETURNS double precision
  AS 'MODULE_PATHNAME', 'hv_sql_trading_minutes'
  LANGUAGE C STABLE STRICT PARALLEL SAFE;

COMMENT ON FUNCTION hv_sessions(text, date, date) IS
  'The sessions of market key on its trading days from .. to, both included: open, close and break as timestamptz, early closes and late opens';
COMMENT ON FUNCTION hv_is_open(text, timestamptz) IS
  'Whether market key trades at instant t (not in a break)';
COMMENT ON FUNCTION hv_market_state(text, timestamptz) IS
  'Why market key is open or closed at instant t (open, break, before_open, after_close, closed_day, outside_data), and the day of the session';
COMMENT ON FUNCTION hv_next_open(text, timestamptz) IS
  'The first session open of market key strictly after t';
COMMENT ON FUNCTION hv_next_close(text, timestamptz) IS
  'The first session close of market key strictly after t';
COMMENT ON FUNCTION hv_prev_open(text, timestamptz) IS
  'The last session open of market key strictly before t';
COMMENT ON FUNCTION hv_prev_close(text, timestamptz) IS
  'The last session close of market key strictly before t';
COMMENT ON FUNCTION hv_trading_minutes(text, timestamptz, timestamptz) IS
  'Trading minutes of market key from .. to, breaks and closed days left out; negative when to is before from';

-- The weeks a calendar works by, in order of date: a row per span of days with the same
-- week, first_day and last_day included (NULL at the open ends: the first span reaches back
-- and the last one forward without end). week: seven digits from Monday, 1 a working day
-- ('1111100'); days_off: the week's days off as ISO day numbers, 1 Monday .. 7 Sunday, as
-- extract(isodow FROM d) gives them.
CREATE FUNCTION hv_weeks(key text)
  RETURNS TABLE(first_day date, last_day date, week text, days_off integer[])
  AS 'MODULE_PATHNAME', 'hv_sql_weeks'
  LANGUAGE C STABLE STRICT PARALLEL SAFE ROWS 2;

COMMENT ON FUNCTION hv_weeks(text) IS
  'The weeks key works by, in order of date: first_day .. last_day (NULL at the open ends), the week from Monday (''1111100''), its days off as ISO day numbers';
