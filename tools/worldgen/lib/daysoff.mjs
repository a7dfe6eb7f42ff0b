// The whole days off of one place, read from a date-holidays instance.
import { normaliseNames } from './langs.mjs'
import { forEveryone } from './scope.mjs'

const DAY_MS = 86400000

/** 'YYYY-MM-DD' plus n days. */
export function addDays(iso, n) {
  const d = new Date(iso + 'T00:00:00Z')
  d.setUTCDate(d.getUTCDate() + n)
  return d.toISOString().slice(0, 10)
}

/**
 * The local dates a holiday covers as whole days. A holiday that starts at a
 * time of day (a half day such as "12-24 14:00") does not make that day a day
 * off; only the whole days after it count. `date` is the package's local start
 * ("2024-04-10 00:00:00", an Islamic day also carrying " -0600").
 */
export function wholeDays(holiday) {
  const m = /^(\d{4}-\d{2}-\d{2}) (\d{2}):(\d{2}):(\d{2})/.exec(holiday.date)
  if (!m) throw new Error('unexpected holiday date ' + holiday.date)
  const hours = (holiday.end - holiday.start) / 3600000
  const startHour = +m[2] + +m[3] / 60 + +m[4] / 3600
  const first = startHour === 0 ? 0 : 1
  const rest = hours - (first ? 24 - startHour : 0)
  // Rounded, since a day across a clock change lasts 23 or 25 hours.
  const count = Math.round(rest / 24)
  const days = []
  for (let i = 0; i < count; i++) days.push(addDays(m[1], first + i))
  return days
}

/**
 * Map of 'YYYY-MM-DD' (years from..to) to { holidays: [names], substitutes: [names] }
 * for the public holidays of `hd` (of `country`) that are days off for
 * everyone; names are normalised { lang: text } maps.
 */
// The names in every language and the word for a substitute day come from
// two members that the package does not document (`holidays[rule].name`,
// `__data.getSubstitueNames()`); the version is pinned, and a change there
// shows as names in one language only.
export function publicDaysOff(hd, country, fromYear, toYear) {
  const days = new Map()
  const substituteWord = normaliseNames(hd.__data.getSubstitueNames() || {})
  const lang0 = hd.getLanguages()[0] || 'en'
  for (let year = fromYear - 1; year <= toYear; year++) {
    for (const h of hd.getHolidays(year)) {
      if (!forEveryone(country, h)) continue
      const raw = hd.holidays[h.rule]?.name
      let names = normaliseNames(raw && typeof raw === 'object' ? raw : { [lang0]: h.name })
      if (h.substitute) names = withSubstituteWord(names, substituteWord)
      for (const date of wholeDays(h)) {
        const y = +date.slice(0, 4)
        if (y < fromYear || y > toYear) continue
        if (!days.has(date)) days.set(date, { holidays: [], substitutes: [] })
        days.get(date)[h.substitute ? 'substitutes' : 'holidays'].push(names)
      }
    }
  }
  return days
}

function withSubstituteWord(names, word) {
  const out = {}
  for (const [lang, text] of Object.entries(names)) {
    const w = word[lang] ?? word[lang.split('-')[0]]
    out[lang] = w ? `${text} (${w})` : text
  }
  return out
}

export { DAY_MS }
