-- 1.2 -> 1.3: the weeks a calendar works by.
\echo Use "ALTER EXTENSION hvcalendar UPDATE" to load this file. \quit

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
