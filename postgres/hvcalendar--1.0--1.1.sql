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
