-- 1.1 -> 1.2: a market's sessions.
\echo Use "ALTER EXTENSION hvcalendar UPDATE" to load this file. \quit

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
