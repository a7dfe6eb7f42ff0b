-- wrk's requests for bench/serve_load: `wrk ... -s load.lua URL -- MODE`. Each thread asks
-- for a shuffled set of distinct paths, so that no one answer repeats back to back.
--   noop      /healthz: the same server and answer path, no calendar asked
--   day       is a day of RU working: /v1/calendars/RU/days/DATE, a day of 2002 .. 2040
--   count     the working days of RU in a period of up to a year inside 2002 .. 2040
--   holidays  a year's holidays of DE-BY as JSON
local paths = {}
local n = 0
local first = os.time({year = 2002, month = 1, day = 1, hour = 12})
local span = os.time({year = 2040, month = 1, day = 1, hour = 12}) - first

local function day(t) return os.date("!%Y-%m-%d", t) end

function init(args)
  local mode = args[1] or "noop"
  math.randomseed(os.time() + tonumber(tostring({}):match("0x(%x+)") or "0", 16) % 100000)
  for i = 1, 4096 do
    local t = first + math.random(0, math.floor(span / 86400)) * 86400
    if mode == "day" then
      paths[i] = "/v1/calendars/RU/days/" .. day(t)
    elseif mode == "count" then
      paths[i] = "/v1/calendars/RU/count?from=" .. day(t) .. "&to=" .. day(t + math.random(0, 364) * 86400)
    elseif mode == "holidays" then
      paths[i] = "/v1/calendars/DE-BY/holidays?year=" .. math.random(2002, 2040)
    else
      paths[i] = "/healthz"
    end
  end
end

function request()
  n = n % #paths + 1
  return wrk.format("GET", paths[n])
end

function done(summary, latency, requests)
  local e = summary.errors
  io.write(string.format(
    '{"requests": %d, "seconds": %.3f, "p50_us": %d, "p90_us": %d, "p99_us": %d, "max_us": %d, ' ..
    '"errors": {"connect": %d, "read": %d, "write": %d, "status": %d, "timeout": %d}}\n',
    summary.requests, summary.duration / 1e6, latency:percentile(50), latency:percentile(90),
    latency:percentile(99), latency.max, e.connect, e.read, e.write, e.status, e.timeout))
end
