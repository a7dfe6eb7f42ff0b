#!/usr/bin/env bash
# The printable year calendar of `hvcal year --format html` in headless Chromium: it prints
# on one A4 page, and a screenshot of it is taken (kept as ARTIFACTS/year-RU-2024.png for a
# look). Without chromium the test is skipped (exit status 77).
# By hand: hvcal year RU 2024 --format html -o ru.html, open it in a browser, print preview.
set -uo pipefail
hvcal=$1
db_dir=$2
artifacts=$3
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "chromium is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
"$hvcal" year RU 2024 --format html -o "$work/year.html" --db "$db_dir" || exit 1
flags=(--headless --disable-gpu --disable-background-networking --disable-component-update
       --disable-sync --no-first-run --user-data-dir="$work/profile")
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
fail=0
timeout 120 "$browser" "${flags[@]}" --screenshot="$artifacts/year-RU-2024.png" \
  --window-size=1200,1700 "file://$work/year.html" >"$work/log" 2>&1
[ -s "$artifacts/year-RU-2024.png" ] || { echo "FAIL no screenshot:"; cat "$work/log"; fail=1; }
timeout 120 "$browser" "${flags[@]}" --no-pdf-header-footer --print-to-pdf="$work/year.pdf" \
  "file://$work/year.html" >"$work/log" 2>&1
# The page tree's count: Chromium writes one /Pages node, "/Count N".
pages=$(grep -aoE '/Count [0-9]+' "$work/year.pdf" 2>/dev/null | head -1 | grep -oE '[0-9]+')
[ "${pages:-0}" -eq 1 ] || { echo "FAIL the year calendar prints on $pages pages, not one"; fail=1; }
[ $fail -eq 0 ] && echo "one printed page; screenshot $artifacts/year-RU-2024.png"
exit $fail
