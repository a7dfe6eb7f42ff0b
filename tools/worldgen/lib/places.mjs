// The countries and regions of the package, as keys of our source.
import { readFileSync } from 'node:fs'
import Holidays from 'date-holidays'

// Hand-kept production calendars (data/production/) cover these; generated
// rows must not compete with them.
export const EXCLUDED = {
  RU: 'hand-kept production calendar in data/production/',
  // The package marks the religious holidays of every faith as public here,
  // though each is a day off only for that faith's believers: summed up they
  // make some 30 days off a year for everyone.
  ME: 'religious holidays for the believers of one faith only are marked public, so the figures overstate the days off',
  BA: 'religious holidays for the believers of one faith only are marked public, so the figures overstate the days off'
}

// The countries generated from python-holidays (tools/holidaysgen/countries.csv) stand in
// data/holidays/; WORLDGEN_ALL=1 writes them too, for that generator's input.
if (!process.env.WORLDGEN_ALL) {
  const list = readFileSync(new URL('../../holidaysgen/countries.csv', import.meta.url), 'utf8')
  for (const key of list.split('\n').slice(1).map((l) => l.trim()).filter(Boolean)) {
    EXCLUDED[key] = 'generated from python-holidays in data/holidays/ (tools/holidaysgen)'
  }
}

/** Package code to key part: upper case, only A-Z, 0-9 and '-'. */
function keyPart(code) {
  return String(code).toUpperCase().replace(/[^A-Z0-9-]/g, '')
}

/**
 * Every country, state and region of the package, parents before children:
 * { key, parent, name, codes: [country, state?, region?], level: 1 | 2 | 3 }.
 */
export function listPlaces() {
  const hd = new Holidays()
  const places = []
  const countries = hd.getCountries('en')
  for (const c of Object.keys(countries).sort()) {
    if (EXCLUDED[c]) continue
    const ck = keyPart(c)
    places.push({ key: ck, parent: 'root', name: countries[c], codes: [c], level: 1 })
    const states = hd.getStates(c, 'en') || {}
    for (const s of Object.keys(states).sort()) {
      const sk = `${ck}-${keyPart(s)}`
      places.push({ key: sk, parent: ck, name: states[s], codes: [c, s], level: 2 })
      const regions = hd.getRegions(c, s, 'en') || {}
      for (const r of Object.keys(regions).sort()) {
        places.push({ key: `${sk}-${keyPart(r)}`, parent: sk, name: regions[r], codes: [c, s, r], level: 3 })
      }
    }
  }
  const seen = new Set()
  for (const p of places) {
    if (!/^[A-Z0-9]+(-[A-Z0-9]+)*$/.test(p.key)) throw new Error(`bad key ${p.key} from ${p.codes}`)
    if (seen.has(p.key)) throw new Error(`two places give the key ${p.key}`)
    seen.add(p.key)
  }
  return places
}
