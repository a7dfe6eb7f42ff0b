-- The extension as a DBA meets it (pg_regress, run by tests/postgres/postgres_test.sh in
-- its throwaway cluster): worked examples, keys by name, empty periods, the settings, the
-- descriptions, and an update from 1.0.
SET datestyle = ISO;

-- Worked examples: Russia's 2024 (a six-day week around New Year and May, 248 working
-- days, 1979 hours at 40 a week).
SELECT hv_working_days('RU', '2024-01-01', '2024-12-31') AS working,
       hv_days_off('RU', '2024-01-01', '2024-12-31') AS days_off,
       hv_norm_hours('RU', '2024-01-01', '2024-12-31', 40) AS hours;
SELECT hv_is_working_day('RU', '2024-04-27') AS saturday_worked,
       hv_is_working_day('RU', '2024-05-09') AS victory_day,
       hv_add_working_days('RU', '2024-12-28', 1) AS after_dec_28,
       hv_add_working_days('RU', '2025-01-01', -1) AS before_new_year,
       hv_next_working_day('US', '2024-12-31') AS us_next,
       hv_prev_working_day('US', '2025-01-01') AS us_prev,
       hv_adjust('DE', '2024-03-31', 'modified following') AS de_modified_following;
SELECT * FROM hv_holidays('RU', '2024-04-27', '2024-05-12');
SELECT day, name FROM hv_holidays('DE', '2024-12-24', '2024-12-26', 'de');

-- A key in any case, or its country's or region's name, as hvcal and Python take it.
SELECT k AS key, hv_working_days(k, '2024-01-01', '2024-12-31') AS working
  FROM unnest(ARRAY['RU', 'ru', 'russia', 'Russia', 'DE-BY', 'de_by', 'Bayern']) AS k;

-- A period that ends before it starts is empty: it counts nothing and lists no day, so a
-- sum over periods clipped to a year (a hire after its end) stays a sum.
SELECT hv_working_days('RU', '2024-12-31', '2024-01-01') AS working,
       hv_days_off('RU', '2024-12-31', '2024-01-01') AS days_off,
       hv_norm_hours('RU', '2024-12-31', '2024-01-01', 40) AS hours,
       (SELECT count(*) FROM hv_holidays('RU', '2024-12-31', '2024-01-01')) AS days;
SELECT sum(hv_working_days('RU', greatest(hired, '2024-01-01'), '2024-12-31')) AS staff_days
  FROM (VALUES (date '2023-05-01'), (date '2024-12-01'), (date '2025-02-01')) AS staff(hired);

-- Errors carry the library's message and a SQLSTATE.
CREATE FUNCTION pg_temp.error_of(statement text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE statement;
  RETURN 'no error';
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE || ': ' || SQLERRM;
END $$;
SELECT statement, pg_temp.error_of(statement) AS error FROM (VALUES
  ($$SELECT hv_working_days('XX', '2024-01-01', '2024-12-31')$$),
  ($$SELECT hv_is_working_day('georgia', '2024-01-08')$$),
  ($$SELECT hv_working_days('RU', '1990-01-01', '1990-12-31')$$),
  ($$SELECT hv_is_working_day('RU', 'infinity')$$),
  ($$SELECT hv_adjust('RU', '2024-05-04', 'sideways')$$),
  ($$SET hvcalendar.outside_data = maybe$$)) AS cases(statement);

-- The settings exist as soon as the module is loaded; session_preload_libraries loads it
-- at every connection, so that SHOW answers before any function has run.
ALTER DATABASE :"DBNAME" SET session_preload_libraries = 'hvcalendar';
\c
SHOW hvcalendar.outside_data;
SELECT current_setting('hvcalendar.database') LIKE '%/hvcalendar/holidays.hdb' AS installed_database;
SELECT name, context, vartype FROM pg_settings WHERE name LIKE 'hvcalendar.%' ORDER BY name;
ALTER DATABASE :"DBNAME" RESET session_preload_libraries;

-- Every function of the extension has a description.
CREATE TEMP TABLE described AS
  SELECT p.oid::regprocedure::text AS function, obj_description(p.oid, 'pg_proc') AS description
    FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass
    JOIN pg_extension e ON e.oid = d.refobjid AND d.refclassid = 'pg_extension'::regclass
   WHERE e.extname = 'hvcalendar';
SELECT function, description IS NOT NULL AS described FROM described ORDER BY function;

-- 1.0 updated to 1.1 is 1.1 as installed: the same functions, results and descriptions.
DROP EXTENSION hvcalendar;
CREATE EXTENSION hvcalendar VERSION '1.0';
SELECT pg_get_function_result('hv_holidays'::regproc) AS holidays_1_0;
ALTER EXTENSION hvcalendar UPDATE;
SELECT extversion FROM pg_extension WHERE extname = 'hvcalendar';
SELECT pg_get_function_result('hv_holidays'::regproc) AS holidays_1_1;
CREATE TEMP TABLE updated AS
  SELECT p.oid::regprocedure::text AS function, obj_description(p.oid, 'pg_proc') AS description
    FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass
    JOIN pg_extension e ON e.oid = d.refobjid AND d.refclassid = 'pg_extension'::regclass
   WHERE e.extname = 'hvcalendar';
(SELECT 'installed only' AS side, * FROM described EXCEPT SELECT 'installed only', * FROM updated)
UNION ALL
(SELECT 'updated only', * FROM updated EXCEPT SELECT 'updated only', * FROM described);
