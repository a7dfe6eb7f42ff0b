#!/usr/bin/env python3
"""The OpenAPI document of hvcal serve against the server's real answers: the document the
server gives is the one in the source tree; every operation of every path is asked, its
answers and its errors; each answer's status is one the operation documents, with the
documented media type, and its body validates against the documented schema, held strict
(an object carries no field the schema does not name); a documented ETag comes with a 304
on If-None-Match; a required parameter left out is a documented 400.

    hvcal_serve_openapi_test.py HVCAL DATA_DIR DOCUMENT [SERVE_SOURCES]

With SERVE_SOURCES (tools/hvcal/serve), every route the sources register is also looked for
in the document.

An answer that gains a field, or a new path, is written into tools/hvcal/serve/openapi.json
(and, for a path, into CASES here) in the same change.
"""
import copy
import json
import os
import random
import re
import sys

import jsonschema

from serve_harness import Server, check, failures

HVCAL, DATA, DOCUMENT = sys.argv[1:4]
SOURCES = sys.argv[4] if len(sys.argv) > 4 else None


def strict(doc):
    """The document with every object schema closed to fields it does not name."""
    doc = copy.deepcopy(doc)

    def close(node):
        if isinstance(node, dict):
            if node.get("type") == "object" and "properties" in node:
                node.setdefault("additionalProperties", False)
            for v in node.values():
                close(v)
        elif isinstance(node, list):
            for v in node:
                close(v)

    close(doc["components"]["schemas"])
    return doc


J = {"Content-Type": "application/json"}
# (method, template, path, body, headers): for every operation its answers and its errors.
CASES = [
    ("get", "/healthz", "/healthz", None, None),
    ("get", "/healthz", "/healthz", b"x", {"Content-Length": "1"}),
    ("get", "/v1/openapi.json", "/v1/openapi.json", None, None),
    ("get", "/v1/openapi.json", "/v1/openapi.json", b"x", {"Content-Length": "1"}),
    ("get", "/v1/calendars", "/v1/calendars", None, None),
    ("get", "/v1/calendars", "/v1/calendars", b"x", {"Content-Length": "1"}),
    ("get", "/v1/markets", "/v1/markets", None, None),
    ("get", "/v1/markets", "/v1/markets", b"x", {"Content-Length": "1"}),
    ("get", "/v1/languages", "/v1/languages", None, None),
    ("get", "/v1/languages", "/v1/languages", b"x", {"Content-Length": "1"}),
    ("get", "/v1/search", "/v1/search?q=bay", None, None),
    ("get", "/v1/search", "/v1/search?q=%D0%91%D0%B0%D0%B2%D0%B0%D1%80&lang=ru", None, None),
    ("get", "/v1/search", "/v1/search?q=", None, None),
    ("get", "/", "/", None, None),
    ("get", "/", "/", b"x", {"Content-Length": "1"}),
    ("get", "/page.css", "/page.css", None, None),
    ("get", "/page.css", "/page.css", b"x", {"Content-Length": "1"}),
    ("get", "/page.js", "/page.js", None, None),
    ("get", "/page.js", "/page.js", b"x", {"Content-Length": "1"}),
]
C = "/v1/calendars/{key}"
# Each path's answers and errors; and its example (the first answer) asked of a key that
# does not exist (404), a joint key with an empty member (422) and a key with a control
# character (400).
for sub, good, bad in [
    ("", ["RU", "Bayern", "DE-BY%2BAT", "XNYS"], []),
    ("/regions", ["DE/regions", "DE-BY/regions", "US/regions"], []),
    ("/count", ["RU/count?year=2024", "US/count?from=2024-01-01&to=2024-03-31", "RU/count?year=2050"],
     ["RU/count?year=x", "RU/count?from=2024-12-31&to=2024-01-01"]),
    ("/days", ["RU/days?from=2024-04-27&to=2024-05-12&lang=ru", "DE-BY/days?from=2024-12-20&to=2024-12-31"],
     ["RU/days?year=2024&lang=%3Cb%3E", "RU/days?from=2000-01-01&to=2024-12-31"]),
    ("/days/{date}", ["RU/days/2024-04-27", "DE-BY/days/2024-08-15?lang=de", "RU/days/2090-01-01"],
     ["RU/days/2024-02-30"]),
    ("/holidays", ["RU/holidays?year=2024&lang=ru", "JP/holidays?from=2024-01-01&to=2025-12-31"],
     ["RU/holidays?year=2024&from=2024-01-01&to=2024-02-01", "RU/holidays?from=0100-01-01&to=9999-12-31"]),
    ("/holidays.ics", ["DE-BY/holidays.ics?year=2024&lang=de"],
     ["RU/holidays.ics", "RU/holidays.ics?from=2024-12-31&to=2024-01-01"]),
    ("/add", ["RU/add?date=2025-01-01&n=-1", "RU/add?date=2024-05-01&n=0&convention=preceding"],
     ["RU/add?date=2024-01-01&n=x", "RU/add?date=9999-12-30&n=100"]),
    ("/adjust", ["RU/adjust?date=2024-06-30&convention=modified-following"],
     ["RU/adjust?date=2024-06-30&convention=sideways"]),
    ("/next", ["RU/next?date=2024-12-28"], ["RU/next?date=2024-12-32", "RU/next?date=9999-12-31"]),
    ("/previous", ["RU/previous?date=2025-01-09"], ["RU/previous?date=", "RU/previous?date=0100-01-01"]),
    ("/norm", ["RU/norm?year=2024", "RU/norm?year=2024&week_hours=36"],
     ["RU/norm?year=2024&week_hours=-1", "RU/norm?from=2024-02-01&to=2024-01-01"]),
    ("/norms", ["RU/norms?year=2024", "DE-BY/norms?year=2030"], ["RU/norms?year=1"]),
    ("/holidays.csv", ["RU/holidays.csv?year=2024&lang=ru"], ["RU/holidays.csv?year=2024&lang=%3C"]),
    ("/year.html", ["RU/year.html?year=2024", "DE-BY/year.html?year=2025&lang=de&orientation=landscape"],
     ["RU/year.html?year=2024&orientation=sideways"]),
    ("/sessions", ["XNYS/sessions?from=2024-07-01&to=2024-07-08", "XHKG/sessions?year=2025",
                   "XLON/sessions?year=2027"],
     ["XNYS/sessions?year=y", "RU/sessions?year=2024"]),
    ("/trading_time", ["XNYS/trading_time?from=2024-07-01T00:00Z&to=2024-07-06T00:00Z",
                       "XHKG/trading_time?from=2025-01-03T00:00%2B08:00&to=2025-01-02T00:00%2B08:00"],
     ["XNYS/trading_time?from=2024-07-01", "RU/trading_time?from=2024-07-01T00:00Z&to=2024-07-06T00:00Z"]),
    ("/early_closes", ["XNYS/early_closes?year=2024", "XNYS/early_closes?year=2090"],
     ["XNYS/early_closes?year=x", "RU/early_closes?year=2024"]),
    ("/open", ["XNYS/open?at=2024-07-03T17:00:00Z", "XHKG/open?at=2025-01-02T12:30%2B08:00",
               "XNYS/open?at=2024-07-04T12:00", "XNYS/open"],
     ["XNYS/open?at=noon", "RU/open?at=2024-07-03T17:00:00Z"]),
]:
    example = good[0].split("/", 1)[1] if "/" in good[0] else ""
    bad = bad + [k + ("/" + example if example else "") for k in ("XX", "RU%2B%2BDE", "R%01U")]
    for path in good + bad:
        CASES.append(("get", C + sub, "/v1/calendars/" + path, None, None))
for sub, items in [
    ("/count", [{"year": 2024}, {"from": "2024-12-31", "to": "2024-01-01"}, {"from": "x", "to": "y"}]),
    ("/days", ["2024-05-01", {"date": "2024-05-09", "lang": "ru"}, "2024-02-30"]),
    ("/add", [{"date": "2025-01-01", "n": -1}, {"date": "9999-12-30", "n": 100}, {"date": "2024-01-01"}]),
    ("/adjust", [{"date": "2024-06-30", "convention": "following"}, {"date": "2024-06-30"}]),
    ("/next", ["2024-12-28", 5]),
    ("/previous", [{"date": "2025-01-09"}, {"date": None}]),
]:
    CASES.append(("post", C + sub, "/v1/calendars/RU" + sub, json.dumps(items).encode(), J))
    CASES.append(("post", C + sub, "/v1/calendars/XX" + sub, b"[]", J))
    CASES.append(("post", C + sub, "/v1/calendars/RU%2B%2BDE" + sub, b"[]", J))
    CASES.append(("post", C + sub, "/v1/calendars/RU" + sub, b"[1", J))
    CASES.append(("post", C + sub, "/v1/calendars/RU" + sub, b"[]", {"Content-Type": "text/plain"}))
    CASES.append(("post", C + sub, "/v1/calendars/RU" + sub, b"{}", J))
    CASES.append(("post", C + sub, "/v1/calendars/RU" + sub, json.dumps(["2024-01-01"] * 1001).encode(), J))


# Hostile and edge values for any parameter: each request built of them is answered as the
# document says, never with a 500.
ODD = ["", "0", "-1", "1.5", "2024", "2024-02-29", "2023-02-29", "0100-01-01", "9999-12-31", "10000-01-01",
       "99999999999999999999", "1e400", "NaN", "%00", "%FF%FE", "%2B", "+", "RU", "XNYS", "DE-BY%2BAT", "A" * 300,
       "2024-07-03T17:00:00Z", "2024-07-03T24:00", "2024-07-03T12:00%2B99:99", "modified_following", "ru",
       "zh-Hant-TW-x", "%3Cscript%3E", "..%2F..%2Fetc%2Fpasswd", "now", "landscape"]


def random_cases(doc, rng, per_operation):
    out = []
    for template, item in doc["paths"].items():
        op = item.get("get")
        if not op:
            continue
        params = [resolve(doc, p) for p in item.get("parameters", []) + op.get("parameters", [])]
        for _ in range(per_operation):
            path = template
            query = []
            for p in params:
                if p["in"] == "path":
                    path = path.replace("{" + p["name"] + "}", rng.choice(ODD) or "x")
                elif rng.random() < 0.7:
                    query.append(p["name"] + "=" + rng.choice(ODD))
            out.append(("get", template, path + ("?" + "&".join(query) if query else ""), None, None))
    return out


def registered_routes(sources):
    """(method, template) of every server.Get/Post in the sources whose path is written out."""
    route = re.compile(r'server\.(Get|Post)\(\s*(?:"([^"]+)"|(calendar|kCalendarPath)\s*'
                       r'(?:,|\+\s*(?:"([^"]+)"|R"\(([^)]*)\)")))')
    out = set()
    for name in sorted(os.listdir(sources)):
        if not name.endswith(".cpp"):
            continue
        with open(os.path.join(sources, name), encoding="utf-8") as f:
            for m in route.finditer(f.read()):
                method, plain, under, tail, raw = m.groups()
                if under and (tail == "/" or (tail is None and raw is None and m.group(0).endswith("+"))):
                    continue  # a path made at run time (the questions' loop), asked through CASES
                path = plain if plain else "/v1/calendars/{key}" + (tail or raw or "")
                path = path.replace("([^/]+)", "{date}").replace("\\.", ".")
                out.add((method.lower(), path))
    return out


def validate(schema, doc, value, what):
    # The schema resolves its references against the document's own components.
    root = dict(schema, components=doc["components"])
    errors = sorted(jsonschema.Draft202012Validator(root, format_checker=jsonschema.FormatChecker())
                    .iter_errors(value), key=lambda e: list(e.path))
    for e in errors[:3]:
        check(False, f"{what}: {'/'.join(map(str, e.path))}: {e.message[:300]}")


def required_left_out(doc):
    """For each GET with a required query parameter, the path without it: a documented 400."""
    out = []
    for template, item in doc["paths"].items():
        op = item.get("get")
        if not op:
            continue
        for p in op.get("parameters", []):
            p = resolve(doc, p)
            if p["in"] == "query" and p.get("required"):
                values = {"date": "2024-05-02", "n": "1", "convention": "following", "year": "2024", "q": "bay",
                          "from": "2024-07-01T00:00Z", "to": "2024-07-02T00:00Z"}
                others = [resolve(doc, o)["name"] for o in op["parameters"]
                          if resolve(doc, o).get("required") and resolve(doc, o)["name"] != p["name"]]
                query = "&".join(f"{k}={values[k]}" for k in others)
                out.append(("get", template, template.replace("{key}", "RU") + "?" + query, None, None))
    return out


def node_path(ref):
    return [part.replace("~1", "/").replace("~0", "~") for part in ref[2:].split("/")]


def resolve(doc, node):
    while isinstance(node, dict) and "$ref" in node:
        target = doc
        for part in node_path(node["$ref"]):
            target = target[part]
        node = target
    return node


def main():
    with open(DOCUMENT, encoding="utf-8") as f:
        source = json.load(f)
    doc = strict(source)
    srv = Server(HVCAL, "--db", DATA)
    asked = {}
    try:
        status, headers, data = srv.ask("GET", "/v1/openapi.json")
        check(status == 200 and json.loads(data) == source, "the server gives the document of the source tree")
        check(source["openapi"].startswith("3.1"), "an OpenAPI 3.1 document")

        for method, template, path, body, headers in (CASES + required_left_out(doc) +
                                                      random_cases(doc, random.Random(24), 25)):
            check(template in doc["paths"] and method in doc["paths"][template],
                  f"{method.upper()} {template} is in the document")
            op = doc["paths"].get(template, {}).get(method)
            if op is None:
                continue
            status, got, data = srv.ask(method.upper(), path, body, headers)
            what = f"{method.upper()} {path} ({status})"
            asked.setdefault((template, method), set()).add(status)
            response = resolve(doc, op["responses"].get(str(status), {}))
            check(response != {}, f"{what}: the status is documented")
            if not response:
                continue
            content = response.get("content", {})
            ctype = got.get("Content-Type", "").split(";")[0]
            check(ctype in content, f"{what}: {ctype} is the documented type ({list(content)})")
            if ctype not in content:
                continue
            if ctype.endswith("json"):
                validate(content[ctype]["schema"], doc, json.loads(data), what)
            else:
                start = {"text/calendar": b"BEGIN:VCALENDAR\r\n", "text/csv": b"date,",
                         "text/html": b"<!DOCTYPE html>"}.get(ctype, b"")
                check(data[:len(start)].lower() == start.lower() and len(data) > len(start), f"{what}: a {ctype} body")
            for name, header in response.get("headers", {}).items():
                if resolve(doc, header).get("required"):
                    check(name in got, f"{what}: the documented header {name}")
            if "ETag" in got:
                again, _, empty = srv.ask(method.upper(), path, body, {**(headers or {}), "If-None-Match": got["ETag"]})
                check(again == 304 and empty == b"" and "304" in op["responses"], f"{what}: a documented 304")
                asked[(template, method)].add(304)
    finally:
        srv.stop()

    if SOURCES:
        routes = registered_routes(SOURCES)
        check(("get", "/v1/calendars/{key}/days/{date}") in routes and len(routes) > 20,
              f"the routes are read from the sources: {sorted(routes)}")
        for method, template in sorted(routes):
            check(method in source["paths"].get(template, {}),
                  f"{method.upper()} {template}, which the server registers, is in the document")

    # Every operation asked, with an answer and with an error.
    for template, item in source["paths"].items():
        for method in item:
            if method == "parameters":
                continue
            got = asked.get((template, method), set())
            check(any(s < 300 for s in got) and any(s >= 400 for s in got),
                  f"{method.upper()} {template} is asked for an answer and an error: {sorted(got)}")
            documented = {int(s) for s in item[method]["responses"]}
            check(documented <= got, f"{method.upper()} {template}: every documented status is seen "
                                     f"({sorted(documented - got)} are not)")
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
