// Working days of a year straight from the date-holidays API, written apart
// from the generator so that the two can be compared.
import Holidays from 'date-holidays'
import { forEveryone } from './scope.mjs'

const DAY_MS = 86400000

/** Codes [country, state?, region?] of a key as the package names them. */
export function codesOf(key, places) {
  const p = places.find((x) => x.key === key)
  if (!p) throw new Error(`unknown key ${key}`)
  return p.codes
}

/**
 * The year's days that are working days of `week` (Monday first) and no
 * public holiday; a holiday counts only as whole days (one with a start time
 * is a part day and no day off) and a substitute day counts like a holiday.
 */
export function apiWorkdays(codes, week, year) {
  const hd = new Holidays(...codes)
  const off = new Set()
  for (const y of [year - 1, year]) {
    for (const h of hd.getHolidays(y)) {
      if (!forEveryone(codes[0], h) || !/^\d{4}-\d{2}-\d{2} 00:00:00/.test(h.date)) continue
      const n = Math.round((h.end - h.start) / DAY_MS)
      const first = Date.UTC(+h.date.slice(0, 4), +h.date.slice(5, 7) - 1, +h.date.slice(8, 10))
      for (let i = 0; i < n; i++) off.add(new Date(first + i * DAY_MS).toISOString().slice(0, 10))
    }
  }
  let work = 0
  for (let t = Date.UTC(year, 0, 1); t < Date.UTC(year + 1, 0, 1); t += DAY_MS) {
    const d = new Date(t)
    const iso = d.toISOString().slice(0, 10)
    if (week[(d.getUTCDay() + 6) % 7] === '1' && !off.has(iso)) work++
  }
  return work
}

export function daysInYear(year) {
  return (Date.UTC(year + 1, 0, 1) - Date.UTC(year, 0, 1)) / DAY_MS
}
