#!/usr/bin/env bash
# The wall calendar of `hvcal year --format html` in headless Chromium, as a user prints it:
# for each page of the table below it prints on one A4 sheet of the orientation asked; the
# browser's own layout has every month's six weeks of seven cells, every row of the norms
# as many cells as the header, nothing spilling out of its box; the labels are in the
# language asked (English where there are none). A screenshot of each is kept in ARTIFACTS
# for a look. Without chromium the test is skipped (exit status 77).
# By hand: hvcal year RU 2024 --format html --lang ru -o ru.html, open it, print preview.
set -uo pipefail
hvcal=$1
db_dir=$2
artifacts=$3
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "chromium is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"
flags=(--headless --disable-gpu --disable-background-networking --disable-component-update
       --disable-sync --no-first-run --user-data-dir="$work/profile")
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
fail=0

# Run in the page once the browser has laid it out: what is wrong, or "ok", in an attribute
# of <body> that --dump-dom shows.
cat >"$work/check.js" <<'EOF'
<script>
window.addEventListener('load', () => {
  const problems = [];
  const inside = (inner, outer, what) => {
    const a = inner.getBoundingClientRect(), b = outer.getBoundingClientRect();
    if (a.bottom > b.bottom + 1 || a.right > b.right + 1 || a.top < b.top - 1 || a.left < b.left - 1)
      problems.push(what + ' spills out of its box');
  };
  const months = document.querySelectorAll('section.month');
  if (months.length !== 12) problems.push(months.length + ' months');
  months.forEach((m, i) => {
    const rows = m.querySelectorAll('tr');
    if (rows.length !== 7) problems.push('month ' + (i + 1) + ': ' + rows.length + ' rows');
    rows.forEach(r => { if (r.cells.length !== 7) problems.push('month ' + (i + 1) + ': a row of ' + r.cells.length); });
    inside(m.querySelector('table'), m, 'month ' + (i + 1));
  });
  const norms = document.querySelector('table.norms');
  const width = norms ? norms.rows[0].cells.length : 0;
  if (width !== 20) problems.push('the norms have ' + width + ' columns');
  if (norms) for (const r of norms.rows) if (r.cells.length !== width) problems.push('a norms row of ' + r.cells.length);
  const page = document.querySelector('.page');
  for (const part of document.querySelectorAll('header, main, section.norms, section.special, table.norms, ul.days'))
    inside(part, page, part.tagName.toLowerCase() + '.' + part.className);
  if (norms) inside(norms, norms.parentElement, 'the norms table');
  document.body.setAttribute('data-check', problems.length ? problems.join('; ') : 'ok');
});
</script>
EOF

# page: key, year, --lang, orientation, words the page must show, a word it must not
check_page() {
  local key=$1 year=$2 lang=$3 orientation=$4 want=$5 unwanted=$6
  local name="year-$key-$year-$orientation" html="$work/page.html"
  "$hvcal" year "$key" "$year" --format html --lang "$lang" --orientation "$orientation" \
    -o "$html" --db "$db_dir" || { echo "FAIL $name: hvcal failed"; fail=1; return; }
  timeout 120 "$browser" "${flags[@]}" --no-pdf-header-footer --print-to-pdf="$work/page.pdf" \
    "file://$html" >"$work/log" 2>&1
  # The page tree's count: Chromium writes one /Pages node, "/Count N"; the sheet's size in
  # points is the first /MediaBox.
  local pages box
  pages=$(grep -aoE '/Count [0-9]+' "$work/page.pdf" 2>/dev/null | head -1 | grep -oE '[0-9]+')
  [ "${pages:-0}" -eq 1 ] || { echo "FAIL $name prints on ${pages:-no} pages, not one"; fail=1; }
  box=$(grep -aoE '/MediaBox \[0 0 [0-9.]+ [0-9.]+\]' "$work/page.pdf" | head -1 | grep -oE '[0-9.]+ [0-9.]+\]' | tr -d ']')
  local w=${box% *} h=${box#* }
  case $orientation in
    portrait) [ "${w%.*}" -eq 594 ] && [ "${h%.*}" -eq 841 ] || { echo "FAIL $name: a sheet of $box, not A4 portrait"; fail=1; } ;;
    landscape) [ "${w%.*}" -eq 841 ] && [ "${h%.*}" -eq 594 ] || { echo "FAIL $name: a sheet of $box, not A4 landscape"; fail=1; } ;;
  esac
  sed 's#</body>#'"$(tr -d '\n' <"$work/check.js" | sed 's/[&#\\]/\\&/g')"'</body>#' "$html" >"$work/checked.html"
  timeout 120 "$browser" "${flags[@]}" --window-size=1300,1300 --dump-dom "file://$work/checked.html" \
    >"$work/dom" 2>"$work/log"
  local verdict
  verdict=$(grep -oE 'data-check="[^"]*"' "$work/dom" | head -1)
  [ "$verdict" = 'data-check="ok"' ] || { echo "FAIL $name: ${verdict:-no verdict}"; fail=1; }
  local word
  IFS='|' read -ra words <<<"$want"
  for word in "${words[@]}"; do
    grep -qF -- "$word" "$html" || { echo "FAIL $name: no '$word'"; fail=1; }
  done
  [ -z "$unwanted" ] || ! grep -qF -- "$unwanted" "$html" || { echo "FAIL $name: '$unwanted' on the page"; fail=1; }
  timeout 120 "$browser" "${flags[@]}" --hide-scrollbars --screenshot="$artifacts/$name.png" \
    --window-size=1200,1700 "file://$html" >"$work/log" 2>&1
  [ -s "$artifacts/$name.png" ] || { echo "FAIL $name: no screenshot"; fail=1; }
}

check_page RU 2024 ru portrait '<html lang="ru">|Январь|Пн|Нормы рабочего времени|40-часовая неделя|Праздники и переносы|Россия' January
check_page RU 2024 ru landscape 'Декабрь|рабочий день по переносу|1 кв.' 'Working days'
check_page JP 2025 ja portrait '<html lang="ja">|1月|祝日|日本' January
check_page DE-BY 2025 de landscape 'Januar|Feiertag|Sollarbeitszeit|Mo.' January
check_page SE 2025 en portrait 'Sweden|Norms of working hours|Holidays and transfers' ''
# A language neither ICU nor the page's labels know: English, and the page says so.
check_page US 2026 xx portrait '<html lang="en">|January|United States' ''
# Past the data: the page says so.
check_page RU 2099 en portrait 'outside the years of the holiday data (2002–2040)' ''
[ $fail -eq 0 ] && echo "one printed page each; screenshots in $artifacts"
exit $fail
