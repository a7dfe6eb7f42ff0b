// Turns the days off of one place into the rows of its source directory.

const MAX_ID = 40

/** ISO day of week, 1 = Monday … 7 = Sunday, of 'YYYY-MM-DD'. */
export function isoWeekday(iso) {
  return ((new Date(iso + 'T00:00:00Z').getUTCDay() + 6) % 7) + 1
}

export function isWorking(week, iso) {
  return week[isoWeekday(iso) - 1] === '1'
}

/** One name map for the holidays that share a day, their texts joined per language. */
export function mergeNames(list) {
  const seen = new Set()
  const unique = list.filter((n) => {
    const k = JSON.stringify(n)
    return seen.has(k) ? false : (seen.add(k), true)
  })
  if (unique.length === 1) return unique[0]
  const texts = {}
  for (const names of unique) {
    for (const [lang, text] of Object.entries(names)) {
      texts[lang] = texts[lang] || []
      if (!texts[lang].includes(text)) texts[lang].push(text)
    }
  }
  return Object.fromEntries(Object.entries(texts).map(([lang, list]) => [lang, list.join(' / ')]))
}

/** Gives each distinct name map a readable key, unique in its directory. */
export class NameTable {
  constructor() {
    this.byJson = new Map()
    this.used = new Set()
    this.rows = []
  }

  keyFor(names) {
    if (Object.keys(names).length === 0) return ''
    const sorted = Object.fromEntries(Object.entries(names).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)))
    const json = JSON.stringify(sorted)
    if (this.byJson.has(json)) return this.byJson.get(json)
    const base = slug(names.en ?? Object.values(sorted)[0]) || 'holiday'
    let key = base
    for (let i = 2; this.used.has(key); i++) key = `${base}-${i}`
    this.used.add(key)
    this.byJson.set(json, key)
    for (const [lang, text] of Object.entries(sorted)) this.rows.push({ name: key, lang, text })
    return key
  }
}

// A readable key of at most 32 characters, cut between words.
function slug(text) {
  const full = String(text)
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
  if (full.length <= 32) return full
  const head = full.slice(0, 33)
  const lastDash = head.lastIndexOf('-')
  return (lastDash > 0 ? head.slice(0, lastDash) : head.slice(0, 32)).replace(/-+$/, '')
}

function checkedId(id) {
  if (id.length > MAX_ID) throw new Error(`id longer than ${MAX_ID} characters: ${id}`)
  return id
}

/**
 * holidays.csv rows: one per day, month and name over consecutive years, so a
 * fixed holiday is one row with its year range and a movable one a row a year.
 * `typeOf(date)` gives the HolidaysType of a day.
 */
export function holidayRows(key, days, typeOf, names) {
  const groups = new Map()
  for (const [date, day] of days) {
    if (day.holidays.length === 0) continue
    const mmdd = date.slice(5)
    const name = names.keyFor(mergeNames(day.holidays))
    const type = typeOf(date)
    const g = `${mmdd}|${name}|${type}`
    if (!groups.has(g)) groups.set(g, { mmdd, name, type, years: [] })
    groups.get(g).years.push(+date.slice(0, 4))
  }
  const rows = []
  for (const { mmdd, name, type, years } of groups.values()) {
    years.sort((a, b) => a - b)
    for (let i = 0; i < years.length; ) {
      let j = i
      while (j + 1 < years.length && years[j + 1] === years[j] + 1) j++
      rows.push({
        id: checkedId(`${key}-${mmdd.replace('-', '')}-${years[i]}`),
        day: +mmdd.slice(3),
        month: +mmdd.slice(0, 2),
        from: years[i],
        to: years[j],
        type,
        name
      })
      i = j + 1
    }
  }
  rows.sort((a, b) => a.month - b.month || a.day - b.day || a.from - b.from)
  return rows
}

/**
 * exceptions.csv rows: a substitute day off that falls on a working day of the
 * week and is no holiday itself (elsewhere it would change nothing).
 */
export function exceptionRows(key, days, week, names) {
  const rows = []
  for (const [date, day] of [...days].sort(([a], [b]) => (a < b ? -1 : 1))) {
    if (day.holidays.length > 0 || day.substitutes.length === 0 || !isWorking(week, date)) continue
    rows.push({
      id: checkedId(`${key}-S${date.replace(/-/g, '')}`),
      date,
      kind: 'off',
      name: names.keyFor(mergeNames(day.substitutes))
    })
  }
  return rows
}

/**
 * exceptions.csv rows that say a region works on a national day off its data leaves out
 * (the package's region does not keep it): a `work` row named after the national holiday,
 * on each such day that the region's week works, so that no national day is lost unsaid.
 */
export function notKeptRows(key, days, countryDays, week, names) {
  const rows = []
  for (const [date, day] of [...countryDays].sort(([a], [b]) => (a < b ? -1 : 1))) {
    if (days.has(date) || !isWorking(week, date)) continue
    const list = day.holidays.length > 0 ? day.holidays : day.substitutes
    if (list.length === 0) continue
    rows.push({
      id: checkedId(`${key}-W${date.replace(/-/g, '')}`),
      date,
      kind: 'work',
      name: names.keyFor(mergeNames(list))
    })
  }
  return rows
}
