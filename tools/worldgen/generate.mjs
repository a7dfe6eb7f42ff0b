// Writes the generated public holidays (data/world) from the date-holidays
// package: node generate.mjs OUTDIR
import fs from 'node:fs'
import path from 'node:path'
import { createRequire } from 'node:module'
import Holidays from 'date-holidays'
import { toCsv } from './lib/csv.mjs'
import { publicDaysOff } from './lib/daysoff.mjs'
import { EXCLUDED, listPlaces } from './lib/places.mjs'
import { NameTable, holidayRows, exceptionRows, notKeptRows } from './lib/rows.mjs'
import { weekOf } from './lib/weekdata.mjs'
import { readme } from './lib/readme.mjs'
import { normaliseLang } from './lib/langs.mjs'

const FIRST_YEAR = 2000
const LAST_YEAR = 2040

const require = createRequire(import.meta.url)
const pkgDir = path.dirname(require.resolve('date-holidays/package.json'))
const pkg = JSON.parse(fs.readFileSync(path.join(pkgDir, 'package.json'), 'utf8'))

function holidayDates(days) {
  return new Set([...days].filter(([, d]) => d.holidays.length > 0).map(([date]) => date))
}

function main(outArg) {
  if (!outArg) {
    console.error('usage: node generate.mjs OUTDIR')
    process.exit(2)
  }
  const out = path.resolve(outArg)
  const tmp = `${out}.tmp-${process.pid}`
  fs.rmSync(tmp, { recursive: true, force: true })
  fs.mkdirSync(tmp, { recursive: true })
  try {
    build(tmp)
  } catch (e) {
    fs.rmSync(tmp, { recursive: true, force: true })
    throw e
  }
  swapIn(tmp, out)
}

function build(tmp) {
  const leftOut = { ...EXCLUDED }
  const datesOf = new Map() // key -> holiday dates, for the types of its regions
  const daysOf = new Map() // country key -> its days off, for the national days a region does not keep
  const langs = new Set()
  const counts = { countries: 0, regions: 0, holidays: 0, exceptions: 0 }
  const places = listPlaces()

  for (const place of places) {
    const country = place.codes[0]
    if (leftOut[country] && place.level > 1) continue
    const hd = new Holidays(...place.codes)
    const days = publicDaysOff(hd, country, FIRST_YEAR, LAST_YEAR)
    if (place.level === 1 && holidayDates(days).size === 0) {
      leftOut[country] = 'the package gives it no public holiday'
      continue
    }
    datesOf.set(place.key, holidayDates(days))
    if (place.level === 1) daysOf.set(place.key, days)

    const chain = [place.key]
    for (let p = place.parent; p !== 'root'; p = places.find((x) => x.key === p).parent) chain.push(p)
    const { week, first_day: firstDay } = weekOf(...chain)
    const countrySet = datesOf.get(chain[chain.length - 1])
    const stateSet = place.level === 3 ? datesOf.get(chain[1]) : null
    const typeOf = (date) =>
      place.level === 1 || countrySet.has(date) ? 1 : stateSet && stateSet.has(date) ? 2 : place.level

    const names = new NameTable()
    const holidays = holidayRows(place.key, days, typeOf, names)
    const exceptions = exceptionRows(place.key, days, week, names)
    if (place.level > 1) {
      exceptions.push(...notKeptRows(place.key, days, daysOf.get(chain[chain.length - 1]), week, names))
      exceptions.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0))
    }
    for (const n of names.rows) langs.add(n.lang)

    const dir = path.join(tmp, place.key)
    fs.mkdirSync(dir)
    const row = { key: place.key, parent: place.parent, name: place.name, first_day: firstDay, week }
    fs.writeFileSync(path.join(dir, 'country.csv'), toCsv(['key', 'parent', 'name', 'first_day', 'week'], [row]))
    fs.writeFileSync(path.join(dir, 'holidays.csv'), toCsv(['id', 'day', 'month', 'from', 'to', 'type', 'name'], holidays))
    fs.writeFileSync(path.join(dir, 'exceptions.csv'), toCsv(['id', 'date', 'kind', 'name'], exceptions))
    fs.writeFileSync(path.join(dir, 'names.csv'), toCsv(['name', 'lang', 'text'], names.rows))

    counts[place.level === 1 ? 'countries' : 'regions']++
    counts.holidays += holidays.length
    counts.exceptions += exceptions.length
  }

  counts.languages = langs.size
  const info = {
    version: pkg.version,
    packageCountries: Object.keys(new Holidays().getCountries()).length,
    author: pkg.author,
    maintainers: pkg.maintainers || [],
    contributors: pkg.contributors || [],
    counts,
    languages: [...langs].sort(),
    leftOut,
    firstYear: FIRST_YEAR,
    lastYear: LAST_YEAR
  }
  fs.writeFileSync(path.join(tmp, 'README.md'), readme(info))
  fs.writeFileSync(path.join(tmp, 'languages.csv'), toCsv(['key', 'languages'], countryLanguages()))
  fs.copyFileSync(path.join(pkgDir, 'LICENSE'), path.join(tmp, 'LICENSE'))

  console.log(`date-holidays ${pkg.version}: ${counts.countries} countries, ${counts.regions} sub-regions, ` +
    `${counts.languages} languages, ${counts.holidays} holiday rows, ${counts.exceptions} exception rows`)
  console.log('left out: ' + Object.entries(leftOut).map(([k, v]) => `${k} (${v})`).join(', '))
}

// The languages the package gives each country, its main one first; English only where
// the country's data lists it (the test of the shipped names asks every row for English
// and for one of these).
function countryLanguages() {
  const data = JSON.parse(fs.readFileSync(path.join(pkgDir, 'data', 'holidays.json'), 'utf8')).holidays
  return Object.keys(data)
    .sort()
    .map((c) => ({ key: c, languages: [...new Set((data[c].langs || []).map(normaliseLang).filter(Boolean))].join(' ') }))
}

function swapIn(tmp, out) {
  // Swap the new tree in: the old one is moved aside first, since a rename
  // cannot replace a directory that has entries.
  const old = `${out}.old-${process.pid}`
  if (fs.existsSync(out)) fs.renameSync(out, old)
  fs.renameSync(tmp, out)
  fs.rmSync(old, { recursive: true, force: true })
}

try {
  main(process.argv[2])
} catch (e) {
  console.error(e.stack || String(e))
  process.exit(1)
}
