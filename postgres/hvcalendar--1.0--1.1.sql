-- 1.0 -> 1.1: hv_holidays spells the kinds as every host does and tells shortened days by a
-- column of their own (1.0 gave such a day the kind 'shortened').
\echo Use "ALTER EXTENSION hvcalendar UPDATE" to load this file. \quit

DROP FUNCTION hv_holidays(text, date, date, text);
-- Every day of the period that is not a plain day of its week. kind: working, weekend,
-- holiday, transferred_off or transferred_work, as every host spells them; shortened: a
-- working day cut short before a holiday.
CREATE FUNCTION hv_holidays(key text, "from" date, "to" date, lang text DEFAULT 'en')
  RETURNS TABLE(day date, kind text, name text, shortened boolean)
  AS 'MODULE_PATHNAME', 'hv_sql_holidays'
  LANGUAGE C STABLE STRICT PARALLEL SAFE ROWS 20;

-- 1.1 describes every function (COMMENT ON).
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
