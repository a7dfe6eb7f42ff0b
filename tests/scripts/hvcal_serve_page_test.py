#!/usr/bin/env python3
"""The answers of hvcal serve's web page beside the calendar routes, on a free port of
loopback: the page's files, the search by name in any language, the norms table against the
counts and the production calendar's totals, the CSV and the printable page against hvcal's
own; bad input to each (a clear 4xx, the server serving on), and a client that sends
requests but never reads the answers.

    hvcal_serve_page_test.py HVCAL DATA_DIR
"""
import re
import socket
import subprocess
import sys
import time
import urllib.parse

import serve_harness
from serve_harness import check, failures

HVCAL, DATA = sys.argv[1], sys.argv[2]


class Server(serve_harness.Server):
    def __init__(self, *extra):
        super().__init__(HVCAL, "--db", DATA, *extra)


def cli(*args):
    return subprocess.run([HVCAL, *args, "--db", DATA], check=True, capture_output=True).stdout


def page_files(srv):
    for path, kind, word in [("/", "text/html", b'id="year-grid"'), ("/page.js", "text/javascript", b"/v1/search"),
                             ("/page.css", "text/css", b".holiday")]:
        status, headers, body = srv.get(path)
        check(status == 200 and headers.get("Content-Type", "").startswith(kind) and word in body,
              f"{path}: {status} {headers.get('Content-Type')}")
        check("default-src 'self'" in headers.get("Content-Security-Policy", ""), path + ": loads from itself only")
        again, _, _ = srv.get(path, {"If-None-Match": headers.get("ETag", "")})
        check(again == 304, path + ": unchanged, 304")
    # The page loads nothing from elsewhere.
    _, _, html = srv.get("/")
    check(not re.search(rb'(src|href)="(https?:)?//', html), "the page names no other origin")


def search(srv):
    # (typed, lang, the key that must come first, a key that must be among the results)
    table = [
        ("Bavaria", "en", "DE-BY", None),      # a key's English name, whole
        ("Bayern", "de", "DE-BY", None),       # its own name
        ("bayer", "en", "DE-BY", None),        # part of its own name
        ("de-by", "en", "DE-BY", None),        # the key, in any case
        ("de by", "en", "DE-BY", None),
        ("россия", "ru", "RU", None),          # a country's name in another script
        ("Allemagne", "fr", "DE", None),       # and in another language
        ("deutschl", "en", "DE", None),        # part of one
        ("baden wurttemberg", "en", "DE-BW", None),  # without its accent
        ("Genf", "en", "CH-GE", None),         # a region's German name, whole
        ("germany", "en", "DE", None),
        ("fr", "en", "FR", None),
        ("Берлин", "ru", None, None),          # nothing, and no error
    ]
    for typed, lang, first, among in table:
        path = "/v1/search?" + urllib.parse.urlencode({"q": typed, "lang": lang})
        status, _, body = srv.json(path)
        keys = [r["key"] for r in body.get("results", [])] if status == 200 else []
        if first:
            check(status == 200 and keys[:1] == [first], f"{typed!r} finds {first} first: {keys[:5]}")
        else:
            check(status == 200 and isinstance(body.get("results"), list), f"{typed!r}: {status} {body}")
        check(len(keys) <= 20, f"{typed!r}: at most 20 results")
        check(not any(k.startswith("X") and len(k) == 4 for k in keys), f"{typed!r}: no markets")
    _, _, body = srv.json("/v1/search?q=Bavaria&lang=en")
    by = body["results"][0]
    check(by["name"] == "Bayern" and by["parent"] == "DE" and by["parent_name"] == "Germany"
          and by["matched"] == "Bavaria", f"a result names its key, its country and what matched: {by}")
    _, _, body = srv.json("/v1/search?q=allemagne&lang=fr")
    check(body["results"][0]["name"] == "Allemagne", "a country is named in the language asked")
    status, _, body = srv.json("/v1/languages")
    check(status == 200 and "de" in body["languages"] and "ru" in body["languages"], "the languages")


def norms(srv):
    status, _, body = srv.json("/v1/calendars/RU/norms?year=2024")
    check(status == 200 and len(body["rows"]) == 19 and body["week_hours"] == [40, 36, 24], "RU 2024 norms")
    year = body["rows"][-1]
    # The production calendar of 2024: 248 working days, 1979, 1780.6 and 1185.4 hours.
    check(year["period"] == "year" and year["working_days"] == 248 and year["calendar_days"] == 366
          and [round(h, 1) for h in year["hours"]] == [1979, 1780.6, 1185.4], f"RU 2024: {year}")
    check(not body["provisional"], "RU 2024 is decreed")
    months = [r for r in body["rows"] if r["period"] == "month"]
    for r in months:
        first = f"2024-{r['index']:02d}-01"
        _, _, n = srv.json(f"/v1/calendars/RU/norm?from={first}&to={last_day(2024, r['index'])}")
        check(r["working_days"] == n["working_days"] and r["hours"][0] == n["hours"],
              f"RU 2024-{r['index']:02d}: the table is /norm's answer")
    for period, count in [("quarter", 4), ("half", 2)]:
        rows = [r for r in body["rows"] if r["period"] == period]
        check(len(rows) == count and sum(r["working_days"] for r in rows) == 248, f"the {period}s add up")
    _, _, later = srv.json("/v1/calendars/RU/norms?year=2030")
    check(later["provisional"], "RU 2030 is provisional")
    _, _, outside = srv.json("/v1/calendars/RU/norms?year=2090")
    check(outside["outside_data"], "RU 2090 is outside the data")


def last_day(year, month):
    import calendar
    return f"{year}-{month:02d}-{calendar.monthrange(year, month)[1]:02d}"


def downloads(srv):
    for key, year, lang in [("DE-BY", 2025, "de"), ("RU", 2024, "ru"), ("DE-BY+AT", 2024, "en")]:
        q = urllib.parse.urlencode({"year": year, "lang": lang})
        status, headers, body = srv.get(f"/v1/calendars/{urllib.parse.quote(key)}/holidays.csv?{q}")
        check(status == 200 and headers.get("Content-Type", "").startswith("text/csv")
              and body == cli("holidays", key, str(year), "--lang", lang, "--format", "csv"),
              f"{key} {year}: the CSV is hvcal holidays --format csv")
        status, headers, body = srv.get(f"/v1/calendars/{urllib.parse.quote(key)}/year.html?{q}")
        check(status == 200 and body == cli("year", key, str(year), "--lang", lang, "--format", "html"),
              f"{key} {year}: the printable page is hvcal year --format html")
    status, _, body = srv.get("/v1/calendars/RU/year.html?year=2024&lang=ru&orientation=landscape")
    check(status == 200 and body == cli("year", "RU", "2024", "--lang", "ru", "--format", "html",
                                        "--orientation", "landscape"), "the landscape page")


def bad_input(srv):
    table = [
        ("/v1/search", 400, "q="),
        ("/v1/search?q=" + "a" * 201, 400, "200"),
        ("/v1/search?q=a%01b", 400, "control"),
        ("/v1/search?q=ab%FFcd", 400, "UTF-8"),
        ("/v1/search?q=bav&lang=%3Cscript%3E", 400, "language"),
        ("/v1/calendars/XX/norms?year=2024", 404, "XX"),
        ("/v1/calendars/RU/norms", 400, "year="),
        ("/v1/calendars/RU/norms?year=abc", 400, "abc"),
        ("/v1/calendars/RU/norms?year=99999", 400, "99999"),
        ("/v1/calendars/RU/norms?year=-1", 400, "-1"),
        ("/v1/calendars/RU/holidays.csv?year=2024&from=2024-01-01&to=2024-02-01", 400, "not both"),
        ("/v1/calendars/RU/holidays.csv?from=2024-02-30&to=2024-03-01", 400, "2024-02-30"),
        ("/v1/calendars/XX/holidays.csv?year=2024", 404, "XX"),
        ("/v1/calendars/RU/year.html", 400, "year="),
        ("/v1/calendars/RU/year.html?year=2024&orientation=sideways", 400, "orientation"),
        ("/v1/calendars/XX/year.html?year=2024", 404, "XX"),
        ("/v1/calendars/R%00U/norms?year=2024", 400, "control"),
        ("/page.js/../../etc/passwd", 404, ""),
    ]
    for path, status, word in table:
        got, headers, body = srv.json(path)
        check(got == status and headers.get("Content-Type") == "application/problem+json"
              and body.get("status") == status and word in body.get("detail", ""),
              f"{path}: expected {status} naming '{word}', got {got} {body}")
    srv.alive("bad input to the page's answers")


def never_reading(srv):
    # A client asks for large answers and reads none of them: the server's writes wait
    # for it at most their timeout, and everyone else is served meanwhile.
    s = socket.create_connection(("127.0.0.1", srv.port), timeout=30)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    ask = b"GET /v1/calendars/DE-BY/holidays.ics?from=1990-01-01&to=2040-12-31&lang=de HTTP/1.1\r\nHost: x\r\n\r\n"
    s.sendall(ask * 200)
    start = time.monotonic()
    for _ in range(20):
        srv.alive("a client that never reads")
    check(time.monotonic() - start < 5, "others are served while a client does not read")
    s.close()
    srv.alive("the client that never read went away")


def main():
    srv = Server()
    try:
        page_files(srv)
        search(srv)
        norms(srv)
        downloads(srv)
        bad_input(srv)
        never_reading(srv)
    finally:
        srv.stop()
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("ok")
    return 0


sys.exit(main())
