// The page of hvcal serve: finds a country or region, shows its year from the /v1 answers.
'use strict';

const $ = (id) => document.getElementById(id);
const state = { key: '', name: '', year: new Date().getFullYear(), lang: 'en' };
const KIND_LABELS = {
  working: 'Working day', weekend: 'Day off', holiday: 'Holiday',
  transferred_off: 'Day off by transfer', transferred_work: 'Working day by transfer',
  paid_non_working: 'Paid day off',
};

// A /v1 answer as JSON; a problem's detail as the error's message.
async function getJson(path) {
  const res = await fetch(path, { headers: { Accept: 'application/json' } });
  const body = await res.json().catch(() => ({}));
  if (!res.ok) throw new Error(body.detail || res.status + ' ' + res.statusText);
  return body;
}

const calendarPath = (key) => '/v1/calendars/' + encodeURIComponent(key);
const iso = (y, m, d) => String(y).padStart(4, '0') + '-' + String(m).padStart(2, '0') + '-' + String(d).padStart(2, '0');
const utc = (y, m, d) => { const t = new Date(Date.UTC(2000, m - 1, d)); t.setUTCFullYear(y); return t; };
const isoWeekday = (date) => (date.getUTCDay() + 6) % 7 + 1;  // 1 Monday .. 7 Sunday

function say(text, isError) {
  const s = $('status');
  s.textContent = text;
  s.classList.toggle('error', !!isError);
}

function formatter(options) {
  try {
    return new Intl.DateTimeFormat(state.lang || 'en', { timeZone: 'UTC', ...options });
  } catch (e) {
    return new Intl.DateTimeFormat('en', { timeZone: 'UTC', ...options });
  }
}

// ---- Finding a key ---------------------------------------------------------------------

const search = { results: [], active: -1, timer: 0, asked: '' };

function showMatches(results) {
  const list = $('matches');
  const input = $('place');
  search.results = results;
  search.active = results.length ? 0 : -1;
  list.replaceChildren();
  results.forEach((r, i) => {
    const li = document.createElement('li');
    li.id = 'match-' + i;
    li.setAttribute('role', 'option');
    li.dataset.key = r.key;
    const name = document.createElement('span');
    name.className = 'match-name';
    name.textContent = r.name;
    const where = document.createElement('span');
    where.className = 'match-where';
    const others = [r.matched !== r.name && r.matched !== r.key ? r.matched : '', r.parent_name || '', r.key];
    where.textContent = others.filter(Boolean).join(' · ');
    li.append(name, ' ', where);
    li.addEventListener('mousedown', (e) => { e.preventDefault(); choose(i); });
    list.append(li);
  });
  list.hidden = results.length === 0;
  input.setAttribute('aria-expanded', String(results.length > 0));
  markActive();
}

function markActive() {
  const input = $('place');
  [...$('matches').children].forEach((li, i) => li.setAttribute('aria-selected', String(i === search.active)));
  if (search.active >= 0) {
    input.setAttribute('aria-activedescendant', 'match-' + search.active);
    $('match-' + search.active).scrollIntoView({ block: 'nearest' });
  } else {
    input.removeAttribute('aria-activedescendant');
  }
}

function closeMatches() {
  $('matches').hidden = true;
  $('place').setAttribute('aria-expanded', 'false');
  $('place').removeAttribute('aria-activedescendant');
}

async function findKeys(text) {
  search.asked = text;
  if (!text.trim()) { showMatches([]); return []; }
  const answer = await getJson('/v1/search?q=' + encodeURIComponent(text) + '&lang=' + encodeURIComponent(state.lang));
  if (search.asked !== text) return [];  // a later keystroke asked again
  showMatches(answer.results);
  if (!answer.results.length) say('Nothing is called "' + text + '".', false);
  else say(answer.results.length + ' found.', false);
  return answer.results;
}

function choose(i) {
  const r = search.results[i];
  if (!r) return;
  state.key = r.key;
  state.name = r.name;
  $('place').value = r.name;
  closeMatches();
  show();
}

function onPlaceKey(e) {
  const n = search.results.length;
  if (e.key === 'ArrowDown' && n) {
    e.preventDefault();
    if ($('matches').hidden) { $('matches').hidden = false; $('place').setAttribute('aria-expanded', 'true'); }
    search.active = (search.active + 1) % n;
    markActive();
  } else if (e.key === 'ArrowUp' && n) {
    e.preventDefault();
    search.active = (search.active - 1 + n) % n;
    markActive();
  } else if (e.key === 'Enter' && !$('matches').hidden && search.active >= 0) {
    e.preventDefault();
    choose(search.active);
  } else if (e.key === 'Escape') {
    closeMatches();
  }
}

// ---- The year ----------------------------------------------------------------------------

async function show() {
  if (!state.key) return;
  const year = Number($('year').value);
  if (!Number.isInteger(year) || year < 100 || year > 9999) {
    say('The year must be a whole number from 100 to 9999.', true);
    return;
  }
  state.year = year;
  state.lang = $('lang').value;
  const query = '?year=' + year + '&lang=' + encodeURIComponent(state.lang);
  say('Loading ' + state.key + ' ' + year + '…', false);
  try {
    const [info, all, norms] = await Promise.all([
      getJson(calendarPath(state.key)),
      getJson(calendarPath(state.key) + '/days' + query),
      getJson(calendarPath(state.key) + '/norms?year=' + year),
    ]);
    render(info, all, norms);
    history.replaceState(null, '', '?key=' + encodeURIComponent(info.key) + '&year=' + year + '&lang=' + encodeURIComponent(state.lang));
    say('', false);
  } catch (err) {
    say(err.message, true);
  }
}

// `all`: every day of the year, as the library has it (its weeks by date too).
function render(info, all, norms) {
  const year = state.year;
  state.key = info.key;
  if (!state.name) { state.name = countryName(info.key) || info.name; $('place').value = state.name; }
  document.title = (state.name || info.name) + ' ' + year + ' — working days and holidays';
  $('title').textContent = (state.name || info.name) + ' (' + info.key + ') ' + year;
  const weekdays = info.week.map((w, i) => (w ? '' : formatter({ weekday: 'short' }).format(utc(2024, 1, 1 + i)))).filter(Boolean);
  $('coverage').textContent = (info.first_year != null ? 'Holiday data ' + info.first_year + '–' + info.last_year : 'No holiday data') +
    '. Days off by the week: ' + (weekdays.join(', ') || 'none') + '.';
  $('provisional').hidden = !norms.provisional;
  $('provisional').textContent = 'Provisional: the days of ' + year + ' are projected from the rules and not yet decreed; they may change.';
  $('outside').hidden = !all.outside_data;
  $('outside').textContent = year + ' is outside the years of the holiday data' +
    (info.first_year != null ? ' (' + info.first_year + '–' + info.last_year + ')' : '') + ': the days off shown are those of the week alone.';
  renderLinks(info.key, year);
  const byDate = new Map(all.days.map((d) => [d.date, d]));
  renderGrid(info, byDate);
  renderNorms(norms);
  renderDays(all.days.filter(isSpecial));
  $('calendar').hidden = false;
}

// A country's name in the language of the names, where the browser knows it.
function countryName(key) {
  if (!/^[A-Z]{2}$/.test(key)) return '';
  try { return new Intl.DisplayNames([state.lang || 'en'], { type: 'region', fallback: 'none' }).of(key) || ''; } catch (e) { return ''; }
}

function renderLinks(key, year) {
  const lang = encodeURIComponent(state.lang);
  const base = calendarPath(key);
  $('dl-ics').href = base + '/holidays.ics?year=' + year + '&lang=' + lang;
  $('dl-ics').setAttribute('download', key + '-' + year + '.ics');
  $('dl-csv').href = base + '/holidays.csv?year=' + year + '&lang=' + lang;
  $('dl-csv').setAttribute('download', key + '-' + year + '.csv');
  $('dl-html').href = base + '/year.html?year=' + year + '&lang=' + lang;
  const feed = location.host + base + '/holidays.ics?from=' + iso(year, 1, 1) + '&to=' + iso(year + 1, 12, 31) + '&lang=' + lang;
  $('subscribe').href = 'webcal://' + feed;
  $('feed-url').value = location.protocol + '//' + feed;
}

// A day the list names: no plain working day or day off by the week.
const isSpecial = (d) => (d.kind !== 'working' && d.kind !== 'weekend') || d.shortened || d.part_day > 0;

function dayText(date, d) {
  const long = formatter({ weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' }).format(date);
  if (!d) return long;
  let text = long + ': ' + (KIND_LABELS[d.kind] || d.kind);
  if (d.shortened) text += ', shortened by ' + d.hours_cut + ' h';
  if (d.part_day > 0) text += ', ' + Math.round(d.part_day * 100) + ' % of the day off';
  if (d.name && isSpecial(d)) text += ' — ' + d.name;
  return text;
}

function renderGrid(info, byDate) {
  const year = state.year;
  const grid = $('year-grid');
  grid.replaceChildren();
  const first = info.first_day_of_week >= 1 && info.first_day_of_week <= 7 ? info.first_day_of_week : 1;
  grid.dataset.first = String(first);
  const monthName = formatter({ month: 'long' });
  const weekdayName = formatter({ weekday: 'short' });
  const weekdayLong = formatter({ weekday: 'long' });
  const today = new Date();
  const todayIso = iso(today.getFullYear(), today.getMonth() + 1, today.getDate());
  let focusDate = '';
  for (let m = 1; m <= 12; m++) {
    const table = document.createElement('table');
    table.className = 'month';
    const caption = document.createElement('caption');
    caption.textContent = monthName.format(utc(year, m, 1));
    const head = document.createElement('tr');
    for (let k = 0; k < 7; k++) {
      const wd = (first - 1 + k) % 7 + 1;
      const th = document.createElement('th');
      th.scope = 'col';
      const sample = utc(2024, 1, wd);  // 1 January 2024 was a Monday
      th.textContent = weekdayName.format(sample);
      th.setAttribute('abbr', weekdayLong.format(sample));
      if (!info.week[wd - 1]) th.className = 'off';
      head.append(th);
    }
    const thead = document.createElement('thead');
    thead.append(head);
    const tbody = document.createElement('tbody');
    const lead = (isoWeekday(utc(year, m, 1)) - first + 7) % 7;
    const days = new Date(Date.UTC(2001, m, 0)).getUTCDate() + (m === 2 && isLeap(year) ? 1 : 0);
    let row = null;
    for (let cell = 0; cell < 42; cell++) {
      if (cell % 7 === 0) { row = document.createElement('tr'); tbody.append(row); }
      const day = cell - lead + 1;
      const td = document.createElement('td');
      if (day >= 1 && day <= days) {
        const date = utc(year, m, day);
        const key = iso(year, m, day);
        const d = byDate.get(key);
        const kind = d ? d.kind : info.week[isoWeekday(date) - 1] ? 'working' : 'weekend';
        td.textContent = String(day);
        td.dataset.date = key;
        td.dataset.kind = kind;
        td.className = kind === 'weekend' ? 'off' : kind;
        if (d && (d.shortened || d.part_day > 0)) td.classList.add('shortened');
        if (key === todayIso) { td.classList.add('today'); focusDate = key; }
        td.tabIndex = -1;
        td.setAttribute('aria-label', dayText(date, d || { kind }));
        if (d && d.name && isSpecial(d)) td.title = d.name;
      } else {
        td.className = 'empty';
      }
      row.append(td);
    }
    table.append(caption, thead, tbody);
    grid.append(table);
  }
  const start = grid.querySelector('td[data-date="' + (focusDate || iso(year, 1, 1)) + '"]');
  if (start) start.tabIndex = 0;
  $('day-detail').textContent = '';
}

function isLeap(y) { return (y % 4 === 0 && y % 100 !== 0) || y % 400 === 0; }

// Arrow keys, Page Up and Down, Home and End move among the year's days (one of them in
// the tab order at a time).
function onGridKey(e) {
  const td = e.target.closest('td[data-date]');
  if (!td) return;
  const [y, m, d] = td.dataset.date.split('-').map(Number);
  let date = utc(y, m, d);
  const first = Number(td.closest('.year-grid').dataset.first || 1);
  const step = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 }[e.key];
  if (step) date = utc(y, m, d + step);
  else if (e.key === 'PageUp') date = utc(y, m - 1, Math.min(d, 28));
  else if (e.key === 'PageDown') date = utc(y, m + 1, Math.min(d, 28));
  else if (e.key === 'Home') date = utc(y, m, d - ((isoWeekday(date) - first + 7) % 7));
  else if (e.key === 'End') date = utc(y, m, d + 6 - ((isoWeekday(date) - first + 7) % 7));
  else if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); detail(td); return; }
  else return;
  e.preventDefault();
  const next = $('year-grid').querySelector('td[data-date="' + iso(date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate()) + '"]');
  if (!next) return;
  td.tabIndex = -1;
  next.tabIndex = 0;
  next.focus();
}

function detail(td) {
  $('day-detail').textContent = td.getAttribute('aria-label');
}

function renderNorms(norms) {
  const table = $('norms');
  table.replaceChildren();
  const caption = document.createElement('caption');
  caption.textContent = 'Working days and hours of ' + norms.year + (norms.without_short_days ? ' (the data has no shortened days)' : '');
  const head = document.createElement('tr');
  ['Period', 'Calendar days', 'Working days', 'Days off', ...norms.week_hours.map((h) => h + '-hour week')].forEach((t, i) => {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = t;
    if (i >= 4) th.className = 'num';
    head.append(th);
  });
  const thead = document.createElement('thead');
  thead.append(head);
  const tbody = document.createElement('tbody');
  const monthName = formatter({ month: 'long' });
  for (const r of norms.rows) {
    const tr = document.createElement('tr');
    tr.className = r.period;
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = r.period === 'month' ? monthName.format(utc(norms.year, r.index, 1))
      : r.period === 'quarter' ? 'Q' + r.index : r.period === 'half' ? 'H' + r.index : 'Year';
    tr.append(th);
    for (const v of [r.calendar_days, r.working_days, r.days_off, ...r.hours.map((h) => Math.round(h * 10) / 10)]) {
      const td = document.createElement('td');
      td.textContent = String(v);
      tr.append(td);
    }
    tbody.append(tr);
  }
  table.append(caption, thead, tbody);
}

function renderDays(days) {
  const list = $('days');
  list.replaceChildren();
  const long = formatter({ weekday: 'short', day: 'numeric', month: 'long' });
  for (const d of days) {
    const [y, m, dd] = d.date.split('-').map(Number);
    const li = document.createElement('li');
    li.className = d.kind + (d.shortened || d.part_day > 0 ? ' shortened' : '');
    const when = document.createElement('time');
    when.dateTime = d.date;
    when.textContent = long.format(utc(y, m, dd));
    const what = document.createElement('span');
    let text = d.name || '';
    const kind = KIND_LABELS[d.kind] || d.kind;
    if (d.shortened) text += (text ? ' — ' : '') + 'shortened by ' + d.hours_cut + ' h';
    else if (d.part_day > 0) text += (text ? ' — ' : '') + Math.round(d.part_day * 100) + ' % of the day off';
    else if (d.kind !== 'holiday') text += (text ? ' — ' : '') + kind.toLowerCase();
    what.textContent = text;
    li.append(when, ' ', what);
    list.append(li);
  }
  if (!days.length) {
    const li = document.createElement('li');
    li.textContent = 'No holidays or transfers.';
    list.append(li);
  }
}

// ---- Start -------------------------------------------------------------------------------

async function start() {
  const params = new URLSearchParams(location.search);
  const asked = params.get('year');
  $('year').value = asked && /^\d{3,4}$/.test(asked) ? asked : String(state.year);
  try {
    const { languages } = await getJson('/v1/languages');
    const select = $('lang');
    const want = params.get('lang') || (navigator.language || 'en').split('-')[0];
    select.replaceChildren();
    const names = (() => { try { return new Intl.DisplayNames(['en'], { type: 'language' }); } catch (e) { return null; } })();
    for (const code of ['en', ...languages.filter((c) => c !== 'en')]) {
      const o = document.createElement('option');
      o.value = code;
      let label = code;
      try { if (names) label = names.of(code) + ' (' + code + ')'; } catch (e) { /* a code Intl does not know */ }
      o.textContent = label;
      select.append(o);
    }
    select.value = [...select.options].some((o) => o.value === want) ? want : 'en';
    state.lang = select.value;
  } catch (err) {
    say(err.message, true);
  }
  const key = params.get('key');
  if (key) {
    state.key = key;
    $('place').value = key;
    show();
  } else {
    $('place').focus();
  }
}

$('place').addEventListener('input', () => {
  state.key = '';
  clearTimeout(search.timer);
  const text = $('place').value;
  search.timer = setTimeout(() => findKeys(text).catch((err) => say(err.message, true)), 150);
});
$('place').addEventListener('keydown', onPlaceKey);
$('place').addEventListener('blur', () => setTimeout(closeMatches, 100));
$('pick').addEventListener('submit', async (e) => {
  e.preventDefault();
  if (!state.key) {
    clearTimeout(search.timer);
    const results = await findKeys($('place').value).catch((err) => { say(err.message, true); return []; });
    if (!results.length) return;
    search.results = results;
    choose(0);
    return;
  }
  show();
});
$('year-back').addEventListener('click', () => { $('year').value = String(Number($('year').value) - 1); show(); });
$('year-next').addEventListener('click', () => { $('year').value = String(Number($('year').value) + 1); show(); });
$('lang').addEventListener('change', () => { state.lang = $('lang').value; state.name = ''; show(); });
$('year-grid').addEventListener('keydown', onGridKey);
$('year-grid').addEventListener('click', (e) => {
  const td = e.target.closest('td[data-date]');
  if (td) { $('year-grid').querySelectorAll('td[tabindex="0"]').forEach((c) => { c.tabIndex = -1; }); td.tabIndex = 0; td.focus(); detail(td); }
});
$('copy-feed').addEventListener('click', async () => {
  const input = $('feed-url');
  try {
    await navigator.clipboard.writeText(input.value);
    say('The feed address is copied.', false);
  } catch (e) {
    input.select();
    say('Press Ctrl+C to copy the selected address.', false);
  }
});
start();
