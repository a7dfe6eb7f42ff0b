#!/usr/bin/env python3
"""hvcal serve on a free port of loopback: its answers against hvcal's own, malformed and
hostile requests (each a clear 4xx, and the server keeps serving), slow clients and a full
pool, and the iCalendar feed read back by Python's icalendar and by hvcal db import ics.

    hvcal_serve_test.py HVCAL DATA_DIR
"""
import http.client
import json
import os
import random
import re
import select
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse

import icalendar

import serve_harness
from serve_harness import check, failures

HVCAL, DATA = sys.argv[1], sys.argv[2]


class Server(serve_harness.Server):
    def __init__(self, *extra, db=DATA):
        super().__init__(HVCAL, *(["--db", db] if db else []), *extra)

    def raw(self, data, wait=20):
        s = socket.create_connection(("127.0.0.1", self.port), timeout=wait)
        s.sendall(data)
        out = b""
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                out += chunk
        except (socket.timeout, ConnectionResetError):
            pass
        s.close()
        return out


def cli_json(*args):
    out = subprocess.run([HVCAL, *args, "--db", DATA, "--format", "json"], check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)


def figures(answer):
    """hvcal's figure list as a dict."""
    return answer if isinstance(answer, dict) else {f["name"]: f["value"] for f in answer}


def answers(srv):
    # Worked examples.
    table = [
        ("/v1/calendars/RU/count?from=2024-01-01&to=2024-12-31",
         {"key": "RU", "working_days": 248, "calendar_days": 366, "days_off": 118}),
        ("/v1/calendars/ru/count?year=2024", {"key": "RU", "working_days": 248}),
        ("/v1/calendars/RU/norm?year=2024", {"hours": 1979, "working_days": 248}),
        ("/v1/calendars/RU/norm?year=2024&week_hours=36", {"week_hours": 36}),
        ("/v1/calendars/RU/days/2024-05-01", {"working": False, "kind": "holiday"}),
        ("/v1/calendars/RU/days/2024-04-27", {"working": True, "kind": "transferred_work"}),
        ("/v1/calendars/RU/days/2024-04-27?lang=ru", {"working": True, "weekday": "Sat"}),
        ("/v1/calendars/RU/add?date=2025-01-01&n=-1", {"result": "2024-12-28"}),
        ("/v1/calendars/US/add?date=2024-12-01&n=-1", {"result": "2024-11-29"}),
        ("/v1/calendars/RU/add?date=2024-05-01&n=0&convention=preceding",
         {"result": "2024-04-27", "convention": "preceding"}),
        ("/v1/calendars/RU/adjust?date=2024-06-30&convention=modified-following",
         {"result": "2024-06-28", "convention": "modified_following"}),
        ("/v1/calendars/RU/next?date=2024-12-28", {"result": "2025-01-09"}),
        ("/v1/calendars/RU/previous?date=2025-01-09", {"result": "2024-12-28"}),
        ("/v1/calendars/Bayern/days/2025-01-06", {"key": "DE-BY", "working": False}),
        ("/v1/calendars/DE-BY%2BAT/days/2024-08-15",
         {"key": "DE-BY+AT", "working": False, "kind": "holiday"}),
        ("/v1/calendars/DE-BY%2BAT/days/2024-10-03", {"working": False}),
        ("/v1/calendars/DE-BY", {"key": "DE-BY", "first_day_of_week": 1,
                                 "week": [True] * 5 + [False] * 2, "provisional_from": None}),
        # An answer that touches a year not yet decreed says so; RU's are from 2027.
        ("/v1/calendars/RU", {"provisional_from": 2027}),
        ("/v1/calendars/RU/count?year=2027", {"provisional": True, "outside_data": False}),
        ("/v1/calendars/RU/count?year=2026", {"provisional": False}),
        ("/v1/calendars/RU/norm?year=2027", {"provisional": True}),
        ("/v1/calendars/RU/norm?year=2024", {"provisional": False}),
        ("/v1/calendars/RU/days/2027-03-09", {"provisional": True}),
        ("/v1/calendars/RU/days?from=2026-12-30&to=2027-01-02", {"provisional": True}),
        ("/v1/calendars/RU/holidays?year=2027", {"provisional": True}),
        ("/v1/calendars/RU/holidays?year=2026", {"provisional": False}),
        ("/v1/calendars/RU/add?date=2026-12-25&n=10", {"provisional": True}),
        ("/v1/calendars/RU/add?date=2026-12-01&n=1", {"provisional": False}),
        ("/v1/calendars/RU/next?date=2026-12-31", {"provisional": True}),
        ("/v1/calendars/RU/previous?date=2027-01-01", {"provisional": True}),
        ("/v1/calendars/RU/adjust?date=2026-12-01&convention=following", {"provisional": False}),
        ("/v1/calendars/DE-BY%2BRU/count?year=2030", {"provisional": True}),
        # So do a market's (London's from 2027; New York has none).
        ("/v1/calendars/XLON/sessions?from=2026-12-30&to=2027-01-04", {"provisional": True}),
        ("/v1/calendars/XLON/sessions?year=2026", {"provisional": False}),
        ("/v1/calendars/XLON/early_closes?year=2027", {"provisional": True}),
        ("/v1/calendars/XLON/early_closes?year=2026", {"provisional": False}),
        ("/v1/calendars/XLON/open?at=2027-03-09T12:00Z", {"open": True, "provisional": True}),
        ("/v1/calendars/XLON/open?at=2026-12-31T18:00Z", {"open": False, "provisional": True}),
        ("/v1/calendars/XLON/open?at=2026-12-30T12:00Z", {"open": True, "provisional": False}),
        ("/v1/calendars/XLON/trading_time?from=2026-12-31T00:00Z&to=2027-01-05T00:00Z",
         {"provisional": True}),
        ("/v1/calendars/XLON/trading_time?from=2026-12-01T00:00Z&to=2026-12-05T00:00Z",
         {"provisional": False}),
        ("/v1/calendars/XNYS/sessions?year=2035", {"provisional": False}),
        ("/v1/calendars/Germany/regions", {"key": "DE"}),
        ("/v1/calendars/DE-BY%2BAT/regions", {"key": "DE-BY+AT", "regions": []}),
        ("/v1/calendars/RU/days?from=2024-04-27&to=2024-04-29",
         {"from": "2024-04-27", "to": "2024-04-29", "outside_data": False}),
        ("/v1/calendars/XNYS/open?at=2024-07-03T17:00:00Z",
         {"key": "XNYS", "open": False, "state": "after_close", "trading_day": "2024-07-03",
          "instant": "2024-07-03T13:00:00-04:00", "opens": "2024-07-05T09:30:00-04:00"}),
        ("/v1/calendars/XNYS/open?at=2024-07-03T12:59:59-04:00",
         {"open": True, "state": "open", "closes": "2024-07-03T13:00:00-04:00"}),
        ("/v1/calendars/XNYS/open?at=2024-07-04T12:00",
         {"open": False, "state": "closed_day", "name": "Independence Day"}),
        ("/v1/calendars/XHKG/open?at=2025-01-02T12:30%2B08:00",
         {"state": "break", "opens": "2025-01-02T13:00:00+08:00"}),
        # A '+' left unescaped in a query arrives as a space.
        ("/v1/calendars/XHKG/open?at=2025-01-02T04:30+00:00", {"state": "break"}),
    ]
    for path, expected in table:
        status, headers, body = srv.json(path)
        check(status == 200 and all(body.get(k) == v for k, v in expected.items()),
              f"{path}: {status} {body}")
        check(headers.get("Content-Type") == "application/json", path + " is JSON")
        check(headers.get("Access-Control-Allow-Origin") == "*", path + " allows reading by CORS")

    status, _, body = srv.json("/v1/calendars")
    keys = {c["key"]: c for c in body["calendars"]}
    check("RU" in keys and keys.get("DE-BY", {}).get("parent") == "DE", "the key list")
    status, _, body = srv.json("/v1/calendars/RU")
    check(body["first_year"] <= 2024 <= body["last_year"] and body["has_short_days"], "RU coverage")
    # A country's regions are the keys whose parent it is, and only those.
    status, _, body = srv.json("/v1/calendars/DE/regions")
    regions = sorted(r["key"] for r in body["regions"])
    check(regions == sorted(k for k, c in keys.items() if c["parent"] == "DE") and "DE-BY" in regions
          and all(r["parent"] == "DE" for r in body["regions"]), "the regions of DE: " + str(regions))
    status, _, body = srv.json("/v1/markets")
    check(status == 200 and "XNYS" in {m["key"] for m in body["markets"]} and body["tzdata_version"],
          "the markets and their tzdata version")
    status, _, body = srv.json("/v1/calendars/RU/holidays?year=2024&lang=ru")
    names = {d["date"]: d["name"] for d in body["days"]}
    check(names.get("2024-05-09") == "День Победы", "holidays named in Russian: " + str(names.get("2024-05-09")))

    # The same figures as hvcal's, for random periods of several keys.
    rng = random.Random(24)
    for key in ["RU", "DE-BY", "US", "JP", "DE-BY+AT"]:
        for _ in range(3):
            a = rng.randint(0, 3000)
            first = time.strftime("%Y-%m-%d", time.gmtime((19000 + a) * 86400))
            last = time.strftime("%Y-%m-%d", time.gmtime((19000 + a + rng.randint(0, 800)) * 86400))
            _, _, web = srv.json(f"/v1/calendars/{urllib.parse.quote(key)}/count?from={first}&to={last}")
            cli = figures(cli_json("count", key, first, last))
            check(all(web[k] == cli[k] for k in ("working_days", "days_off", "holidays", "weeks", "provisional")),
                  f"count {key} {first} {last}: {web} vs {cli}")
        first = time.strftime("%Y-%m-%d", time.gmtime((19000 + rng.randint(0, 3000)) * 86400))
        _, _, web = srv.json(f"/v1/calendars/{urllib.parse.quote(key)}/days?from={first}&to={last}&lang=en")
        cli = cli_json("days", key, first, last, "--lang", "en")["list"] if first <= last else []
        fields = ("date", "weekday", "kind", "working", "shortened", "hours_cut", "part_day", "name", "why")
        check([[d[f] for f in fields] for d in web.get("days", [])] == [[d[f] for f in fields] for d in cli]
              and (first <= last or web.get("status") == 422), f"days {key} {first} {last}")
        year = rng.randint(2010, 2030)
        _, _, web = srv.json(f"/v1/calendars/{urllib.parse.quote(key)}/holidays?year={year}&lang=en")
        cli = cli_json("holidays", key, str(year), "--lang", "en")
        check([(d["date"], d["kind"], d["name"]) for d in web["days"]] ==
              [(d["date"], d["kind"], d["name"]) for d in cli], f"holidays {key} {year}")

    for market, first, last in [("XNYS", "2024-07-01", "2024-07-08"), ("XHKG", "2024-12-23", "2025-01-03"),
                                ("IFEU", "2024-03-28", "2024-04-02")]:
        _, _, web = srv.json(f"/v1/calendars/{market}/sessions?from={first}&to={last}")
        cli = cli_json("sessions", market, first, last)
        minutes = lambda t: t and t[:16] + t[-6:]  # hvcal shows minutes, the server seconds
        check([(s["day"], s["trading"], minutes(s["open"]), minutes(s["close"]), minutes(s["break_start"]),
                s["early_close"], s["name"]) for s in web["sessions"]] ==
              [(s["day"], s["trading"], s.get("open"), s.get("close"), s.get("break_start"),
                s["early_close"], s["name"]) for s in cli], f"sessions {market} {first} {last}")

    # Two readings of a market's hours agree: the trading time over a span (read off its
    # prefix sums) is the sum of the sessions' minutes in it, and the early closes of a year
    # are its sessions that close early.
    for market, year in [("XNYS", 2024), ("XHKG", 2025), ("XJPX", 2024)]:
        _, _, sessions = srv.json(f"/v1/calendars/{market}/sessions?year={year}")
        rows = sessions["sessions"]
        for _ in range(4):
            a = rng.randrange(len(rows))
            b = rng.randrange(a, len(rows))
            start = f"{rows[a]['day']}T00:00"  # the market's own midnights
            end = f"{rows[b]['day']}T23:59:59"
            _, _, span = srv.json(f"/v1/calendars/{market}/trading_time?from={start}&to={end}")
            expected = sum(r["trading_minutes"] for r in rows[a:b + 1]) * 60
            check(span["trading_seconds"] == expected, f"trading time {market} {start} {end}: {span} vs {expected}")
            _, _, back = srv.json(f"/v1/calendars/{market}/trading_time?from={end}&to={start}")
            check(back["trading_seconds"] == -expected, f"trading time {market} backwards")
        _, _, early = srv.json(f"/v1/calendars/{market}/early_closes?year={year}")
        check([(e["day"], e["close"]) for e in early["early_closes"]] ==
              [(r["day"], r["close"]) for r in rows if r["early_close"] and r["trading"]],
              f"early closes {market} {year}: {early}")

    # Conditional requests: the ETag is the answer's, the same on every ask.
    path = "/v1/calendars/RU/count?year=2024"
    _, h1, _ = srv.get(path)
    _, h2, _ = srv.get(path)
    check(h1.get("ETag") and h1.get("ETag") == h2.get("ETag"), "a stable ETag")
    check("max-age=" in h1.get("Cache-Control", ""), "Cache-Control")
    status, _, body = srv.get(path, {"If-None-Match": h1["ETag"]})
    check(status == 304 and body == b"", "If-None-Match gives 304")
    _, h3, _ = srv.get("/v1/calendars/RU/count?year=2025")
    check(h3.get("ETag") != h1.get("ETag"), "another answer, another ETag")
    status, headers, _ = srv.get(path, method="OPTIONS",
                                 headers={"Origin": "https://x.example",
                                          "Access-Control-Request-Method": "GET"})
    check(status == 204 and "GET" in headers.get("Access-Control-Allow-Methods", ""), "CORS preflight")


def bad_input(srv):
    long_key = "A" * 300
    table = [
        ("/v1/calendars/RU/count?from=2024-13-01&to=2024-12-31", 400, "2024-13-01"),
        ("/v1/calendars/RU/count?from=2023-02-29&to=2024-12-31", 400, "2023-02-29"),
        ("/v1/calendars/RU/count?from=24-01-01&to=2024-12-31", 400, "YYYY-MM-DD"),
        ("/v1/calendars/RU/count?from=2024-01-01", 400, "to="),
        ("/v1/calendars/RU/count", 400, "year="),
        ("/v1/calendars/RU/count?year=2024&from=2024-01-01&to=2024-02-01", 400, "not both"),
        ("/v1/calendars/RU/count?year=abc", 400, "abc"),
        ("/v1/calendars/RU/count?year=99999", 400, "99999"),
        ("/v1/calendars/RU/count?from=2024-12-31&to=2024-01-01", 422, "before"),
        ("/v1/calendars/RU/holidays?from=0100-01-01&to=9999-12-31", 422, "years"),
        ("/v1/calendars/RU/days/2024-02-30", 400, "2024-02-30"),
        ("/v1/calendars/RU/days/yesterday", 400, "yesterday"),
        ("/v1/calendars/RU/add?date=2024-01-01&n=x", 400, "whole number"),
        ("/v1/calendars/RU/add?date=2024-01-01", 400, "n="),
        ("/v1/calendars/RU/add?date=9999-12-30&n=100", 422, ""),
        ("/v1/calendars/RU/add?date=2024-01-01&n=1&convention=sideways", 400, "sideways"),
        ("/v1/calendars/RU/norm?year=2024&week_hours=-5", 400, "week_hours"),
        ("/v1/calendars/RU/holidays?year=2024&lang=%22%3E%3Cscript%3E", 400, "language"),
        ("/v1/calendars/XX/count?year=2024", 404, "XX"),
        ("/v1/calendars/RU%2BXX/count?year=2024", 404, "XX"),
        ("/v1/calendars/R%01U/count?year=2024", 400, "control"),
        ("/v1/calendars/" + long_key, 400, "200"),
        ("/v1/calendars/RU/weeks/2024", 404, "no such resource"),
        ("/v1/calendars/RU/../../etc/passwd", 404, ""),
        ("/nothing", 404, "/nothing"),
        ("/v1/calendars/XX/regions", 404, "XX"),
        ("/v1/calendars/RU/days?from=2000-01-01&to=2024-12-31", 422, "10 years"),
        ("/v1/calendars/RU/days?year=2024&lang=%00", 400, "language"),
        ("/v1/calendars/RU/sessions?year=2024", 422, "RU is no market"),
        ("/v1/calendars/RU/open?at=2024-07-03T17:00:00Z", 422, "RU is no market"),
        ("/v1/calendars/XNYS/sessions?from=2024-01-01&to=2040-01-01", 422, "10 years"),
        ("/v1/calendars/XNYS/open?at=2024-07-03T25:00:00Z", 400, "no instant"),
        ("/v1/calendars/XNYS/open?at=2024-02-30T10:00Z", 400, "2024-02-30"),
        ("/v1/calendars/XNYS/open?at=2024-07-03T10:00%2B19:00", 400, "no instant"),
        ("/v1/calendars/XNYS/open?at=2024-07-03T10:00Zjunk", 400, "no instant"),
        ("/v1/calendars/XNYS/open?at=tomorrow", 400, "tomorrow"),
        # Bytes that are no UTF-8, echoed in the message.
        ("/v1/calendars/RU/count?year=%FF%FE", 400, "year"),
        ("/v1/calendars/RU/days/%FF", 400, "date"),
        ("/v1/calendars/XNYS/open?at=2024-07-03T%FF", 400, "no instant"),
        ("/v1/calendars/XNYS/open?at=9999-12-31T23:59:59-12:00", 400, "outside"),
        ("/v1/calendars/XNYS/open?at=0100-01-01T12:00:00Z", 400, "outside"),
    ]
    for path, status, word in table:
        got, headers, body = srv.json(path)
        check(got == status and headers.get("Content-Type") == "application/problem+json"
              and body.get("status") == status and word in body.get("detail", ""),
              f"{path}: expected {status} naming '{word}', got {got} {body}")
    srv.alive("malformed queries")

    # Hostile requests: the server answers and goes on.
    raw = [
        (b"GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\nxxxx", b" 413 "),
        (b"POST /v1/calendars HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\nxxxx", b" 413 "),
        (b"GET /" + b"a" * 20000 + b" HTTP/1.1\r\nHost: x\r\n\r\n", b" 414 "),
        (b"GARBAGE\r\n\r\n", b" 400 "),
        # A chunked body is held to --max-body too (httplib alone reads it to no limit).
        (b"POST /v1/calendars/RU/days HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
         b"Transfer-Encoding: chunked\r\n\r\n" + (b"8000\r\n" + b" " * 0x8000 + b"\r\n") * 8 + b"0\r\n\r\n",
         b" 413 "),
        (b"GET /healthz HTTP/1.1\r\n" + b"X-Big: " + b"b" * 20000 + b"\r\n\r\n", b" 400 "),
    ]
    for data, status in raw:
        out = srv.raw(data)
        check(out.startswith(b"HTTP/1.1") and status in out.split(b"\r\n")[0],
              f"{data[:40]!r}: {out[:80]!r}")
        srv.alive(repr(data[:30]))
    # A body on a GET is not read as a second request (a proxy in front would disagree).
    smuggled = b"GET /v1/calendars/XX HTTP/1.1\r\nHost: x\r\n\r\n"
    out = srv.raw(b"GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(smuggled)
                  + smuggled)
    check(out.count(b"HTTP/1.1 ") == 1 and b" 400 " in out.split(b"\r\n")[0],
          "a GET's body is refused, never answered as a request: " + repr(out[:200]))


def post(srv, path, items, content_type="application/json"):
    body = items if isinstance(items, bytes) else json.dumps(items).encode()
    status, headers, data = srv.get(path, method="POST", body=body,
                                    headers={"Content-Type": content_type})
    return status, headers, json.loads(data) if data else None


def batches(srv):
    # Each item answers as its GET form does, its errors in its place.
    cases = [
        ("count", {"year": 2024}, "/v1/calendars/RU/count?year=2024"),
        ("count", {"from": "2024-02-01", "to": "2024-03-31"}, "/v1/calendars/RU/count?from=2024-02-01&to=2024-03-31"),
        ("count", {"from": "2024-12-31", "to": "2024-01-01"}, "/v1/calendars/RU/count?from=2024-12-31&to=2024-01-01"),
        ("count", {"from": "2024-13-01", "to": "2024-12-31"}, "/v1/calendars/RU/count?from=2024-13-01&to=2024-12-31"),
        ("count", "2024-01-01", "/v1/calendars/RU/count"),
        ("days", "2024-05-01", "/v1/calendars/RU/days/2024-05-01"),
        ("days", {"date": "2024-05-09", "lang": "ru"}, "/v1/calendars/RU/days/2024-05-09?lang=ru"),
        ("days", "2024-02-30", "/v1/calendars/RU/days/2024-02-30"),
        ("add", {"date": "2025-01-01", "n": -1}, "/v1/calendars/RU/add?date=2025-01-01&n=-1"),
        ("add", {"date": "2024-05-01", "n": 0, "convention": "preceding"},
         "/v1/calendars/RU/add?date=2024-05-01&n=0&convention=preceding"),
        ("add", {"date": "2024-05-01", "n": 1.5}, "/v1/calendars/RU/add?date=2024-05-01&n=1.5"),
        ("add", {"date": "9999-12-30", "n": 100}, "/v1/calendars/RU/add?date=9999-12-30&n=100"),
        ("adjust", {"date": "2024-06-30", "convention": "modified-following"},
         "/v1/calendars/RU/adjust?date=2024-06-30&convention=modified-following"),
        ("adjust", {"date": "2024-06-30", "convention": "sideways"},
         "/v1/calendars/RU/adjust?date=2024-06-30&convention=sideways"),
        ("next", "2024-12-28", "/v1/calendars/RU/next?date=2024-12-28"),
        ("previous", {"date": "2025-01-09"}, "/v1/calendars/RU/previous?date=2025-01-09"),
        ("next", 5, None),
        ("next", {"date": ["2024-01-01"]}, None),
    ]
    for name in sorted({c[0] for c in cases}):
        rows = [c for c in cases if c[0] == name]
        status, headers, body = post(srv, f"/v1/calendars/ru/{name}", [c[1] for c in rows])
        check(status == 200 and headers.get("Cache-Control") == "no-store" and "ETag" not in headers
              and body["key"] == "RU" and len(body["results"]) == len(rows), f"batch {name}: {status} {body}")
        for (_, item, path), got in zip(rows, body["results"]):
            if path is None:
                check(got.get("status") == 400, f"batch {name} {item!r}: {got}")
                continue
            _, _, single = srv.json(path)
            check(got == single, f"batch {name} {item!r}: {got} vs {single}")
    # A query's parameters are every item's defaults.
    _, _, body = post(srv, "/v1/calendars/RU/add?convention=following", [{"date": "2024-05-01", "n": 0}])
    check(body["results"][0]["result"] == "2024-05-02", "a batch's query gives its items' defaults")

    # The whole batch refused: a clear 4xx, and the server goes on.
    table = [
        ("/v1/calendars/XX/next", ["2024-01-01"], "application/json", 404, "XX"),
        ("/v1/calendars/RU/next", {"date": "2024-01-01"}, "application/json", 400, "array"),
        ("/v1/calendars/RU/next", b"[1", "application/json", 400, "no JSON"),
        ("/v1/calendars/RU/add", b'[{"date": "2024-01-01", "n": 1e400}]', "application/json", 400, "number"),
        ("/v1/calendars/RU/next", b"[" * 30000 + b"]" * 30000, "application/json", 200, None),
        ("/v1/calendars/RU/next", ["2024-01-01"] * 1001, "application/json", 413, "1000"),
        ("/v1/calendars/RU/next", ["2024-01-01"], "text/plain", 415, "application/json"),
        ("/v1/calendars/RU/next", ["2024-01-01"] * 900, "application/x-www-form-urlencoded", 413, "application/json"),
        ("/v1/calendars/RU/next", ["2024-01-01"] * 6000, "application/json", 413, "too large"),
        ("/v1/calendars/RU/norm", [], "application/json", 405, "takes GET, HEAD, OPTIONS"),
        ("/v1/calendars/RU/nothing", [], "application/json", 404, "no such resource"),
    ]
    for path, items, ctype, status, word in table:
        got, headers, body = post(srv, path, items, ctype)
        if word is None:  # answered, each item refused in its place
            check(got == status and body["results"][0]["status"] == 400, f"POST {path}: {got} {str(body)[:200]}")
            continue
        check(got == status and headers.get("Content-Type") == "application/problem+json"
              and word in body.get("detail", ""), f"POST {path} {ctype}: expected {status} naming '{word}', got {got} {body}")
    srv.alive("refused batches")
    # A method a path does not take is told the ones it does.
    for method, path, allow in [("DELETE", "/v1/calendars/RU/count", "GET, HEAD, POST, OPTIONS"),
                                ("POST", "/v1/calendars/DE-BY%2BAT/days/2024-01-01", "GET, HEAD, OPTIONS"),
                                ("POST", "/healthz", "GET, HEAD, OPTIONS")]:
        status, headers, body = srv.get(path, method=method, body=b"[]", headers={"Content-Type": "application/json"})
        check(status == 405 and headers.get("Allow") == allow and json.loads(body)["status"] == 405,
              f"{method} {path}: {status} {headers.get('Allow')}")
    status, headers, _ = srv.get("/v1/calendars/RU/count", method="OPTIONS",
                                 headers={"Origin": "https://x.example", "Access-Control-Request-Method": "POST",
                                          "Access-Control-Request-Headers": "content-type"})
    check(status == 204 and "POST" in headers.get("Access-Control-Allow-Methods", "")
          and "Content-Type" in headers.get("Access-Control-Allow-Headers", ""), "CORS preflight of a batch")


def build_db(tmp, name, keys):
    """A database of its own: keys maps a key to (country.csv row, layer base or None, days off)."""
    src = os.path.join(tmp, name + "-src")
    for key, (row, base, days) in keys.items():
        os.makedirs(os.path.join(src, key))
        with open(os.path.join(src, key, "country.csv"), "w") as f:
            f.write("key,parent,name,first_day,week\n" + row + "\n")
        if base:
            with open(os.path.join(src, key, "layer.csv"), "w") as f:
                f.write("base\n" + base + "\n")
        with open(os.path.join(src, key, "exceptions.csv"), "w") as f:
            f.write("id,date,kind,name\n" + "".join(f"{key}-{d},{d},off,\n" for d in days))
    out = os.path.join(tmp, name + ".hdb")
    subprocess.run([HVCAL, "db", "build", src, "-o", out], check=True, capture_output=True)
    return out


def layered_tags():
    # The tag of a layered calendar's answer names its base's version and its layer's: the
    # same answer over another version of either is another tag; the same databases on
    # another server give the same tag.
    with tempfile.TemporaryDirectory() as tmp:
        base = {"ZZ": ("ZZ,root,Zedland,mon,1111100", None, ["2024-05-01"])}
        base1 = build_db(tmp, "base1", base)
        base["ZZ"] = (base["ZZ"][0], None, ["2024-05-01", "2030-05-01"])
        base2 = build_db(tmp, "base2", base)
        layer = {"ZZ-ACME": ("ZZ-ACME,root,Acme,mon,1111100", "ZZ", ["2024-12-24"])}
        layer1 = build_db(tmp, "layer1", layer)
        layer["ZZ-ACME"] = (layer["ZZ-ACME"][0], "ZZ", ["2024-12-24", "2031-12-24"])
        layer2 = build_db(tmp, "layer2", layer)
        path = "/v1/calendars/ZZ-ACME/count?year=2024"
        seen = {}
        for dbs in [(base1, layer1), (base1, layer1), (base2, layer1), (base1, layer2)]:
            srv = Server(*[a for d in dbs for a in ("--db", d)], db=None)
            try:
                status, headers, body = srv.json(path)
                check(status == 200 and body["working_days"] == 262 - 2, f"the layered count over {dbs}: {body}")
                # The list of calendars is every database's keys, the base's and the layer's.
                status, _, listed = srv.json("/v1/calendars")
                keys = sorted(k["key"] for k in listed["calendars"]) if status == 200 else listed
                check(keys == ["ZZ", "ZZ-ACME"], f"/v1/calendars over {dbs}: {keys}")
                seen.setdefault(dbs, set()).add(headers.get("ETag"))
            finally:
                srv.stop()
        tags = {dbs: next(iter(t)) for dbs, t in seen.items()}
        check(all(len(t) == 1 for t in seen.values()), "one tag for one pair of databases on two servers")
        check(len(set(tags.values())) == 3, f"another base or layer version, another tag: {tags}")


def slow_clients():
    srv = Server("--workers", "3", "--request-timeout", "1")
    try:
        # A client trickling its headers is cut off at the request's deadline.
        s = socket.create_connection(("127.0.0.1", srv.port), timeout=30)
        start = time.monotonic()
        reply = b""
        try:
            for ch in b"GET /healthz HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 200:
                s.sendall(bytes([ch]))
                if select.select([s], [], [], 0.05)[0] or time.monotonic() - start > 20:
                    break  # the answer came
        except (BrokenPipeError, ConnectionResetError):
            pass
        try:
            reply = s.recv(4096)
        except (socket.timeout, ConnectionResetError):
            pass
        s.close()
        check(b" 408 " in reply.split(b"\r\n")[0] and time.monotonic() - start < 15,
              "a trickling client gets 408 at its deadline: " + repr(reply[:60]))
    finally:
        srv.stop()

    # The pool full of half-sent requests: one more connection is refused at once. The
    # deadline (under the 5 s a read may take) leaves a slow sanitizer build time to take the
    # held requests first.
    srv = Server("--workers", "3", "--request-timeout", "3")
    try:
        held = []
        for _ in range(3):
            h = socket.create_connection(("127.0.0.1", srv.port), timeout=30)
            h.sendall(b"GET /healthz HTTP/1.1\r\n")
            held.append(h)
        time.sleep(1.0)
        out = srv.raw(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", wait=5)
        check(b" 503 " in out.split(b"\r\n")[0] and b"Retry-After" in out,
              "a connection beyond the pool is answered 503: " + repr(out[:60]))
        for h in held:
            try:
                check(b" 408 " in h.recv(4096), "a held request times out with 408")
            except (socket.timeout, ConnectionResetError):
                check(False, "a held request times out with 408")
            h.close()
        time.sleep(0.2)
        srv.alive("slow clients and a full pool")

        # Idle keep-alive connections give their workers up when others wait.
        idle = []
        for _ in range(3):
            c = http.client.HTTPConnection("127.0.0.1", srv.port, timeout=10)
            c.request("GET", "/healthz")
            c.getresponse().read()
            idle.append(c)
        time.sleep(0.5)
        srv.alive("idle keep-alive connections filled the pool")
        for c in idle:
            c.close()
    finally:
        srv.stop()


def unfold(text):
    return text.replace("\r\n ", "")


def ics_feeds(srv):
    # Khmer names of hundreds of octets: folded lines, never inside a character.
    # RU's shortened days and EE's half days are timed events of the hours they lose.
    for key, year, lang in [("KH", 2024, "km"), ("DE-BY", 2024, "de"), ("RU", 2025, "ru"),
                            ("EE", 2024, "et"), ("DE-BY+AT", 2024, "en")]:
        path = f"/v1/calendars/{urllib.parse.quote(key)}/holidays.ics?year={year}&lang={lang}"
        status, headers, data = srv.get(path)
        check(status == 200 and headers.get("Content-Type", "").startswith("text/calendar"), path)
        check(data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""), path + ": CRLF lines")
        lines = data.split(b"\r\n")[:-1]
        check(all(len(line) <= 75 for line in lines), path + ": lines of at most 75 octets")
        check(all(line.decode("utf-8") or True for line in lines), path + ": each line is UTF-8")
        if key == "KH":
            check(any(line.startswith(b" ") for line in lines), "a long name is folded")

        _, _, listed = srv.json(path.replace("holidays.ics", "holidays"))
        days_off = [(d["date"].replace("-", ""), d["name"]) for d in listed["days"] if not d["working"]]
        cut = [(d["date"].replace("-", ""), d["name"], d["hours_cut"], d["part_day"]) for d in listed["days"]
               if d["working"] and (d["shortened"] or d["part_day"] > 0)]
        if key in ("RU", "EE"):
            check(cut, path + ": the year has shortened or part-day days")
        cal = icalendar.Calendar.from_ical(data)
        events = [e for e in cal.walk("VEVENT")]
        whole = [e for e in events if e.get("DTSTART").params.get("VALUE") == "DATE"]
        timed = [e for e in events if e.get("DTSTART").params.get("VALUE") != "DATE"]
        check([(e.decoded("DTSTART").strftime("%Y%m%d"), str(e.get("SUMMARY"))) for e in whole]
              == days_off, path + ": icalendar reads the days off and their names")
        check(all(e.get("UID") and e.get("DTSTAMP") and
                  (e.decoded("DTEND") - e.decoded("DTSTART")).days == 1 for e in whole),
              path + ": all-day events with UID and DTSTAMP")
        check(len({str(e.get("UID")) for e in events}) == len(events), path + ": unique UIDs")
        # A working day of 09:00-17:00 (40 hours over five days) loses its last hours: a
        # day shortened by 1 h is off 16:00-17:00, a half day 13:00-17:00, in local time.
        got = []
        for e in timed:
            start, end = e.decoded("DTSTART"), e.decoded("DTEND")
            check(start.tzinfo is None and start.date() == end.date() and end.strftime("%H:%M") == "17:00",
                  path + f": {start} - {end} is a floating time of one day, ending at 17:00")
            hours = (end - start).total_seconds() / 3600
            cut_hours = float(e.get("X-HVCAL-HOURS-CUT", 0))
            part = float(e.get("X-HVCAL-PART-DAY", 0))
            check(abs(hours - (cut_hours or part * 8)) < 1e-9 and str(e.get("CATEGORIES").to_ical(), "ascii")
                  == ("part_day" if part else "shortened"), path + f": {start} loses {hours} h")
            got.append((start.strftime("%Y%m%d"), str(e.get("SUMMARY")), cut_hours, part))
        check(got == cut, path + f": the timed events are the shortened and part-day days: {got} {cut}")

        # The project's importer gives the same days, with the same names.
        with tempfile.TemporaryDirectory() as tmp:
            feed = os.path.join(tmp, "feed.ics")
            with open(feed, "wb") as f:
                f.write(data)
            subprocess.run([HVCAL, "db", "import", "ics", feed, "--country", "ZZ", "--lang", lang,
                            "-o", os.path.join(tmp, "src")], check=True, capture_output=True)
            subprocess.run([HVCAL, "db", "build", os.path.join(tmp, "src"), "-o",
                            os.path.join(tmp, "zz.hdb")], check=True, capture_output=True)
            back = json.loads(subprocess.run(
                [HVCAL, "holidays", "ZZ", str(year), "--db", os.path.join(tmp, "zz.hdb"),
                 "--lang", lang, "--format", "json"], check=True, capture_output=True, text=True).stdout)
            check([(d["date"].replace("-", ""), d["name"]) for d in back if not d["working"]] == days_off,
                  path + ": hvcal db import ics reads back the same days off")
            # (The feed holds no working days by transfer: a shortened Saturday worked by
            # transfer comes back a Saturday off.)
            by_week = [c for c, d in zip(cut, [d for d in listed["days"] if d["working"] and
                                               (d["shortened"] or d["part_day"] > 0)])
                       if d["kind"] == "working"]
            check([(d["date"].replace("-", ""), d["name"], d.get("hours_cut", 0), d.get("part_day", 0))
                   for d in back if d["working"] and (d["shortened"] or d.get("part_day", 0) > 0)] == by_week,
                  path + ": and the same shortened and part-day days")

    # A feed's stamps change with the time of asking, its tag only with its events.
    path = "/v1/calendars/RU/holidays.ics?year=2024"
    _, h1, _ = srv.get(path)
    time.sleep(1.1)
    status, h2, data = srv.get(path, {"If-None-Match": h1.get("ETag", "-")})
    check(status == 304 and data == b"" and h2.get("ETag") == h1.get("ETag"), "a feed's tag is stable: 304")
    _, h3, _ = srv.get(path.replace("2024", "2025"))
    check(h3.get("ETag") != h1.get("ETag"), "another feed, another tag")

    # hvcal holidays --format ics gives the feed the server gives, but for its stamps.
    cli = subprocess.run([HVCAL, "holidays", "DE-BY", "2024", "--db", DATA, "--lang", "de",
                          "--format", "ics"], check=True, capture_output=True).stdout
    _, _, web = srv.get("/v1/calendars/DE-BY/holidays.ics?year=2024&lang=de")
    stamp = re.compile(rb"DTSTAMP:\d{8}T\d{6}Z")
    check(stamp.sub(b"", cli) == stamp.sub(b"", web), "hvcal holidays --format ics is the served feed")


def main():
    srv = Server()
    try:
        answers(srv)
        bad_input(srv)
        batches(srv)
        ics_feeds(srv)
    finally:
        srv.stop()
    layered_tags()
    slow_clients()
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
