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

-- Weeks by date: the United Arab Emirates rested Friday and Saturday until the end of 2021,
-- Saturday and Sunday since; a day's week is the row whose span holds it. A joint calendar
-- works a day of the week only where every member's week does; a key whose week never
-- changed has one row, open at both ends.
SELECT * FROM hv_weeks('AE');
SELECT w.week, w.days_off, extract(isodow FROM d) = ANY(w.days_off) AS off_by_the_week
  FROM (VALUES (date '2021-12-31'), (date '2022-01-07')) AS q(d)
  JOIN hv_weeks('united arab emirates') w
    ON d BETWEEN coalesce(w.first_day, '-infinity') AND coalesce(w.last_day, 'infinity');
SELECT k AS key, w.* FROM unnest(ARRAY['DE-BY', 'DE-BY+AE', 'de_by+Austria']) AS k, hv_weeks(k) w
 WHERE w.last_day IS NULL OR w.last_day >= '2000-01-01';

-- A key in any case, or its country's or region's name, as hvcal and Python take it.
SELECT k AS key, hv_working_days(k, '2024-01-01', '2024-12-31') AS working
  FROM unnest(ARRAY['RU', 'ru', 'russia', 'Russia', 'DE-BY', 'de_by', 'Bayern']) AS k;
-- A key in a PL/pgSQL variable is a new key at each turn of the loop, though the call is
-- the same one; so is a key from a column at each row.
DO $$
DECLARE
  k text;
BEGIN
  FOREACH k IN ARRAY ARRAY['RU', 'DE-BY', 'US', 'RU'] LOOP
    RAISE NOTICE '% works % days in 2024', k, hv_working_days(k, '2024-01-01', '2024-12-31');
  END LOOP;
END $$;
SELECT string_agg(hv_working_days(k, '2024-01-01', '2024-12-31')::text, ' ' ORDER BY i) AS working
  FROM (VALUES (1, 'RU'), (2, 'DE-BY'), (3, 'RU'), (4, 'US')) AS keys(i, k);

-- A period that ends before it starts is empty: it counts nothing and lists no day, so a
-- sum over periods clipped to a year (a hire after its end) stays a sum.
SELECT hv_working_days('RU', '2024-12-31', '2024-01-01') AS working,
       hv_days_off('RU', '2024-12-31', '2024-01-01') AS days_off,
       hv_norm_hours('RU', '2024-12-31', '2024-01-01', 40) AS hours,
       (SELECT count(*) FROM hv_holidays('RU', '2024-12-31', '2024-01-01')) AS days;
SELECT sum(hv_working_days('RU', greatest(hired, '2024-01-01'), '2024-12-31')) AS staff_days
  FROM (VALUES (date '2023-05-01'), (date '2024-12-01'), (date '2025-02-01')) AS staff(hired);

-- A statement warns once of a provisional year however many rows reach one, and the next
-- statement again; a question inside the settled years says nothing.
SELECT count(*) AS periods, sum(hv_working_days('RU', d::date, d::date + 30)) AS working
  FROM generate_series(date '2026-11-01', date '2027-02-01', interval '1 month') AS d;
SELECT sum(hv_working_days('RU', d, d + 30)) AS working
  FROM (VALUES (date '2027-03-01'), (date '2024-01-01')) AS v(d);
SELECT hv_working_days('RU', '2024-01-01', '2024-12-31') AS settled;
SELECT hv_working_days(k, '2027-01-01', '2027-12-31') AS working
  FROM (VALUES ('RU'), ('ru'), ('Russia')) AS keys(k);
DO $$
BEGIN
  FOR i IN 1..3 LOOP
    PERFORM hv_working_days('RU', '2027-01-01', '2027-12-31');
  END LOOP;
END $$;
-- Reaching past the data under outside_data = warning, and a provisional year, in one
-- statement: one warning of each.
SET hvcalendar.outside_data = warning;
SELECT hv_working_days('RU', d, d + 400) AS working
  FROM (VALUES (date '2026-06-01'), (date '2040-06-01'), (date '1990-01-01'), (date '2027-06-01')) AS v(d);
RESET hvcalendar.outside_data;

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
  ($$SELECT * FROM hv_weeks('XX')$$),
  ($$SELECT * FROM hv_weeks('DE-BY+')$$),
  ($$SET hvcalendar.outside_data = maybe$$)) AS cases(statement);

-- A query over many rows counts by the calendar's running count once it has counted a few
-- thousand: the same sums (RU's 2010-2018 settled, 2030 provisional), one warning of the
-- provisional year in each statement, and none of it kept past a change of
-- hvcalendar.database, which the next row already reads.
CREATE TEMP TABLE many_periods AS
  SELECT i, date '2010-01-01' + i % 3000 AS d FROM generate_series(1, 20000) AS i
  UNION ALL SELECT 20000 + i, date '2030-01-01' + i % 300 FROM generate_series(1, 20000) AS i;
SELECT sum(hv_working_days('RU', d, d + 30)) AS working, sum(hv_days_off('RU', d, d + 30)) AS days_off,
       sum(hv_working_days('RU', d + 30, d)) AS backwards
  FROM many_periods;
SELECT sum(hv_working_days('RU', d, d + 30)) AS working FROM many_periods;
SELECT sum(w) AS working FROM (
  SELECT (SELECT count(*) FILTER (WHERE hv_is_working_day('RU', g::date))
            FROM generate_series(d, d + 30, interval '1 day') AS g) AS w
    FROM many_periods) AS day_by_day;
SELECT pg_temp.error_of($$SELECT sum(hv_working_days('RU', d, d + 30) + CASE WHEN i = 30000 THEN
  length(set_config('hvcalendar.database', 'sql:no_such_schema', true)) ELSE 0 END) FROM many_periods$$) AS changed_midway;
SELECT sum(hv_working_days('RU', d, d + 30)) AS working_again FROM many_periods;

-- A market's sessions, as timestamptz. A TimeZone of +12:45/+13:45 and a DateStyle that
-- writes the day first only print the answers; AT TIME ZONE 'UTC' shows them as they are.
-- New York closes at 13:00 (17:00 UTC) on 3 July 2024 and not at all on the 4th; Hong Kong
-- is at lunch at 12:30 on 2 January 2025.
SET TimeZone = 'Pacific/Chatham';
SET datestyle = 'SQL, DMY';
CREATE TEMP VIEW market_answers AS
SELECT 'XNYS sessions' AS what, to_char(day, 'YYYY-MM-DD') AS day, open AT TIME ZONE 'UTC' AS a, close AT TIME ZONE 'UTC' AS b,
       break_start AT TIME ZONE 'UTC' AS c, break_end AT TIME ZONE 'UTC' AS d,
       early_close::text || ' ' || late_open::text AS flags
  FROM hv_sessions('XNYS', '2024-07-01', '2024-07-05')
UNION ALL
SELECT 'XHKG sessions', to_char(day, 'YYYY-MM-DD'), open AT TIME ZONE 'UTC', close AT TIME ZONE 'UTC',
       break_start AT TIME ZONE 'UTC', break_end AT TIME ZONE 'UTC',
       early_close::text || ' ' || late_open::text
  FROM hv_sessions('xhkg', '2024-12-24', '2025-01-02')
UNION ALL
SELECT 'XHKG at 12:30+08', (s).state || ' ' || to_char((s).day, 'YYYY-MM-DD'),
       hv_next_open('XHKG', t) AT TIME ZONE 'UTC', hv_next_close('XHKG', t) AT TIME ZONE 'UTC',
       hv_prev_open('XHKG', t) AT TIME ZONE 'UTC', hv_prev_close('XHKG', t) AT TIME ZONE 'UTC',
       hv_is_open('XHKG', t)::text
  FROM (SELECT t, hv_market_state('XHKG', t) AS s
          FROM (VALUES (timestamptz '2025-01-02 12:30+08')) AS i(t)) AS q
UNION ALL
-- Strictly after and before an instant between two whole seconds: 13:30:00.25 UTC is past
-- the open of 1 July, so the last open before it is that one.
SELECT 'XNYS at 13:30:00.25Z', NULL, hv_next_open('XNYS', t) AT TIME ZONE 'UTC',
       hv_prev_open('XNYS', t) AT TIME ZONE 'UTC', NULL, NULL, hv_is_open('XNYS', t)::text
  FROM (VALUES (timestamptz '2024-07-01 13:30:00.25Z')) AS i(t);
CREATE TEMP TABLE chatham_answers AS SELECT * FROM market_answers;
SELECT * FROM chatham_answers ORDER BY what, day;
-- 1-5 July 2024: four days of 390 minutes but the 3rd's 210, the 4th closed; the part of a
-- second counts; the other way round is negative.
SELECT hv_trading_minutes('XNYS', '2024-07-01 00:00Z', '2024-07-06 00:00Z') AS july_week,
       hv_trading_minutes('XNYS', '2024-07-01 13:29:59.5Z', '2024-07-01 13:30:00.75Z') * 60 AS seconds,
       hv_trading_minutes('XHKG', '2025-01-02 12:00+08', '2025-01-02 13:30+08') AS through_lunch,
       hv_trading_minutes('XNYS', '2024-07-06 00:00Z', '2024-07-01 00:00Z') AS backwards;
-- The same questions under another TimeZone and DateStyle give the same instants.
SET TimeZone = 'America/Sao_Paulo';
SET datestyle = ISO;
SELECT count(*) AS differences FROM (
  (TABLE chatham_answers EXCEPT ALL TABLE market_answers)
  UNION ALL (TABLE market_answers EXCEPT ALL TABLE chatham_answers)) AS changed;
SELECT (SELECT count(*) FROM hv_sessions('XNYS', '2024-12-31', '2024-01-01')) AS backwards_period,
       hv_is_open('XNYS', '2024-07-03 16:59:59.999999Z') AS last_microsecond,
       hv_is_open('XNYS', '2024-07-03 17:00Z') AS at_the_close;
SELECT statement, pg_temp.error_of(statement) AS error FROM (VALUES
  ($$SELECT hv_is_open('US', now())$$),
  ($$SELECT hv_next_open('XNYS', 'infinity')$$),
  ($$SELECT * FROM hv_sessions('XNYS', '1990-01-01', '1990-01-05')$$),
  ($$SELECT hv_trading_minutes('XNYS', '-infinity', now())$$)) AS cases(statement);
RESET TimeZone;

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
  SELECT p.oid::regprocedure::text AS function, obj_description(p.oid, 'pg_proc') AS description,
         pg_get_function_result(p.oid) AS result
    FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass
    JOIN pg_extension e ON e.oid = d.refobjid AND d.refclassid = 'pg_extension'::regclass
   WHERE e.extname = 'hvcalendar';
SELECT function, description IS NOT NULL AS described FROM described ORDER BY function;

-- 1.0 updated (through 1.1 and 1.2) is the current version as installed: the same
-- functions, results and descriptions; so is 1.1 updated, which gains the market functions.
DROP EXTENSION hvcalendar;
CREATE EXTENSION hvcalendar VERSION '1.0';
SELECT pg_get_function_result('hv_holidays'::regproc) AS holidays_1_0;
ALTER EXTENSION hvcalendar UPDATE;
SELECT extversion FROM pg_extension WHERE extname = 'hvcalendar';
SELECT pg_get_function_result('hv_holidays'::regproc) AS holidays_1_1;
CREATE TEMP TABLE updated AS
  SELECT p.oid::regprocedure::text AS function, obj_description(p.oid, 'pg_proc') AS description,
         pg_get_function_result(p.oid) AS result
    FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass
    JOIN pg_extension e ON e.oid = d.refobjid AND d.refclassid = 'pg_extension'::regclass
   WHERE e.extname = 'hvcalendar';
(SELECT 'installed only' AS side, * FROM described EXCEPT SELECT 'installed only', * FROM updated)
UNION ALL
(SELECT 'updated only', * FROM updated EXCEPT SELECT 'updated only', * FROM described);
DROP EXTENSION hvcalendar;
CREATE EXTENSION hvcalendar VERSION '1.1';
SELECT count(*) AS market_functions_in_1_1 FROM pg_proc WHERE proname = 'hv_sessions';
ALTER EXTENSION hvcalendar UPDATE;
SELECT extversion FROM pg_extension WHERE extname = 'hvcalendar';
(SELECT 'installed only' AS side, function, description FROM described
 EXCEPT SELECT 'installed only', p.oid::regprocedure::text, obj_description(p.oid, 'pg_proc')
    FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass
    JOIN pg_extension e ON e.oid = d.refobjid AND d.refclassid = 'pg_extension'::regclass
   WHERE e.extname = 'hvcalendar')
UNION ALL
(SELECT 'updated only', p.oid::regprocedure::text, obj_description(p.oid, 'pg_proc')
    FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass
    JOIN pg_extension e ON e.oid = d.refobjid AND d.refclassid = 'pg_extension'::regclass
   WHERE e.extname = 'hvcalendar'
 EXCEPT SELECT 'updated only', function, description FROM described);
SELECT count(*) AS xnys_sessions FROM hv_sessions('XNYS', '2024-07-01', '2024-07-05');
-- 1.2 updated is 1.3 as installed: it gains hv_weeks, with the same columns and answers.
DROP EXTENSION hvcalendar;
CREATE EXTENSION hvcalendar VERSION '1.2';
SELECT count(*) AS weeks_in_1_2 FROM pg_proc WHERE proname = 'hv_weeks';
ALTER EXTENSION hvcalendar UPDATE;
SELECT extversion FROM pg_extension WHERE extname = 'hvcalendar';
SELECT pg_get_function_result('hv_weeks'::regproc) AS weeks_1_3;
CREATE TEMP TABLE updated_from_1_2 AS
  SELECT p.oid::regprocedure::text AS function, obj_description(p.oid, 'pg_proc') AS description,
         pg_get_function_result(p.oid) AS result
    FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass
    JOIN pg_extension e ON e.oid = d.refobjid AND d.refclassid = 'pg_extension'::regclass
   WHERE e.extname = 'hvcalendar';
(SELECT 'installed only' AS side, * FROM described EXCEPT SELECT 'installed only', * FROM updated_from_1_2)
UNION ALL
(SELECT 'updated only', * FROM updated_from_1_2 EXCEPT SELECT 'updated only', * FROM described);
SELECT count(*) AS ae_weeks FROM hv_weeks('AE');
