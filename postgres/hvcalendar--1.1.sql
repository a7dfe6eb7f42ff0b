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
