-- The calendar functions. Keys are case-insensitive ('ru' is 'RU'), and a country's or region's
-- name finds its key ('germany'); periods include both ends. Next and previous are strictly
-- after and before; on or after is hv_adjust(key, d, 'following').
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
