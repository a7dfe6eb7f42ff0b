"""Figures of a bench run: reading the benches' outputs, the results file, the table in
bench/README.md and the rule for a worse figure. Used by bench/run and bench/compare.

A figure is the time of one question (one call, or one element or row of a batch) in ns,
from several repetitions: its median and spread (min..max). Lower is better everywhere.
"""

import json
import re
import statistics

SECTIONS = ["C interface (hv_*)", "Compatibility exports", "Python", "PostgreSQL"]
# Columns in this order; any other after them.
COLUMNS = ["hvcalendar", "limit", "QuantLib", "numpy", "prefix-sum table", "plain date arithmetic"]
BEGIN, END = "<!-- figures:begin -->", "<!-- figures:end -->"
WORSE_BY = 0.05


def figure(section, op, case, column, runs, unit="ns"):
    return {"section": section, "op": op, "case": case, "column": column, "unit": unit,
            "median": statistics.median(runs), "min": min(runs), "max": max(runs),
            "runs": runs}


def key_of(f):
    return (f["section"], f["op"], f["case"], f["column"])


def from_google_benchmark(path, section):
    """Figures of a Google Benchmark JSON output whose names read "op|case|column"."""
    with open(path) as f:
        data = json.load(f)
    runs = {}
    # In the order the program registered them, not the interleaved order they ran in.
    for b in sorted(data["benchmarks"], key=lambda b: (b.get("family_index", 0),
                                                      b.get("per_family_instance_index", 0))):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        parts = b["run_name"].split("|")
        if len(parts) != 3 or not b.get("items_per_second"):
            continue
        op, case, column = parts[0], parts[1], parts[2].split("/")[0]
        runs.setdefault((op, case, column), []).append(1e9 / b["items_per_second"])
    return [figure(section, *k, r) for k, r in runs.items()], data.get("context", {})


def from_script(path, section):
    """Figures of bench/python_busday.py or bench/postgres_bench.sh (--json)."""
    with open(path) as f:
        data = json.load(f)
    return [figure(section, x["op"], x["case"], x["column"], x["runs"], x.get("unit", "ns"))
            for x in data["figures"]], data.get("meta", {})


def time_text(ns, unit=True):
    for scale, name in ((1e6, "ms"), (1e3, "µs"), (1, "ns")):
        if ns >= scale or scale == 1:
            value = ns / scale
            text = f"{value:.0f}" if value >= 100 else f"{value:.3g}"
            return f"{text} {name}" if unit else text
    return ""


def cell(f):
    if f is None:
        return ""
    median = time_text(f["median"])
    scale_unit = median.split()[1]
    scale = {"ms": 1e6, "µs": 1e3, "ns": 1}[scale_unit]

    def bare(v):
        v /= scale
        return f"{v:.0f}" if v >= 100 else f"{v:.3g}"

    return f"{median} ({bare(f['min'])}–{bare(f['max'])})"


def table(results):
    """Markdown tables of a results file, one per section, peers side by side."""
    out = [f"Run of {results['date']}, commit {results['describe']}; "
           f"{results['machine']}; medians of {results['repetitions']} repetitions, "
           "(min–max) their spread; time per call, or per element or row where the row says so.",
           ""]
    figures = results["figures"]
    for section in SECTIONS + sorted({f["section"] for f in figures} - set(SECTIONS)):
        rows = {}
        for f in figures:
            if f["section"] == section:
                rows.setdefault((f["op"], f["case"]), {})[f["column"]] = f
        if not rows:
            continue
        present = {c for r in rows.values() for c in r}
        columns = [c for c in COLUMNS if c in present] + sorted(present - set(COLUMNS))
        ratio = "limit" in present
        head = ["operation", "case"] + columns + (["÷ limit"] if ratio else [])
        out += [f"**{section}**", "", "| " + " | ".join(head) + " |",
                "|" + "---|" * len(head)]
        for (op, case), r in rows.items():
            line = [op, case] + [cell(r.get(c)) for c in columns]
            if ratio:
                hv, lim = r.get("hvcalendar"), r.get("limit")
                line.append(f"{hv['median'] / lim['median']:.1f}×" if hv and lim else "")
            out.append("| " + " | ".join(line) + " |")
        out.append("")
    return "\n".join(out)


def write_readme(readme_path, results):
    with open(readme_path) as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        raise SystemExit(f"{readme_path} has no {BEGIN} ... {END} markers")
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(readme_path, "w") as f:
        f.write(head + BEGIN + "\n" + table(results) + "\n" + END + tail)


def worse(old, new):
    """new is worse than old: its median moved up by more than 5 % and lies above old's
    spread. (better: the same downwards.)"""
    return new["median"] > old["median"] * (1 + WORSE_BY) and new["median"] > old["max"]


def better(old, new):
    return new["median"] < old["median"] * (1 - WORSE_BY) and new["median"] < old["min"]


def save(path, results):
    """The results with one figure a line, so that a diff of two files reads figure by figure."""
    head = {k: v for k, v in results.items() if k != "figures"}
    with open(path, "w") as f:
        f.write(json.dumps(head, indent=1)[:-2] + ',\n "figures": [\n')
        f.write(",\n".join("  " + json.dumps(x, ensure_ascii=False) for x in results["figures"]))
        f.write("\n ]\n}\n")


def load(path):
    with open(path) as f:
        return json.load(f)


def label(f):
    return re.sub(r"\s+", " ", f"{f['section']}: {f['op']} | {f['case']} | {f['column']}")
