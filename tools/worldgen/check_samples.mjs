// Checks the generated text against the date-holidays API with a plain
// day-by-day model of how the library counts a year: the week, then every
// holiday row, then the exception rows; and checks the tree against the
// rules of the database builder.
//   node check_samples.mjs DATADIR SAMPLES.csv        the sample table
//   node check_samples.mjs DATADIR SAMPLES.csv --all  also every key and year
import fs from 'node:fs'
import path from 'node:path'
import { parseCsv } from './lib/csv.mjs'
import { listPlaces } from './lib/places.mjs'
import { apiWorkdays, codesOf } from './lib/apicount.mjs'
import { validateTree } from './lib/validate.mjs'

const [dataDir, samplesFile, mode] = process.argv.slice(2)
if (!dataDir || !samplesFile) {
  console.error('usage: node check_samples.mjs DATADIR SAMPLES.csv [--all]')
  process.exit(2)
}

function read(key, file) {
  const p = path.join(dataDir, key, file)
  return fs.existsSync(p) ? parseCsv(fs.readFileSync(p, 'utf8')) : []
}

const DAY_MS = 86400000
const iso = (t) => new Date(t).toISOString().slice(0, 10)
const workingByWeek = (week, t) => week[(new Date(t).getUTCDay() + 6) % 7] === '1'

/**
 * Working days of `year` for `key` as the library counts them: every holiday
 * row turns a working day into a day off on its own (two rows on one working
 * day count twice, which is reported as a fault), then each exception row.
 */
function modelWorkdays(key, year, week, faults) {
  const kind = new Map()
  for (let t = Date.UTC(year, 0, 1); t < Date.UTC(year + 1, 0, 1); t += DAY_MS) {
    kind.set(iso(t), workingByWeek(week, t) ? 'work' : 'weekend')
  }
  const holidayDates = new Set()
  for (const r of read(key, 'holidays.csv')) {
    if (+r.from > year || +r.to < year) continue
    const t = Date.UTC(year, +r.month - 1, +r.day)
    const d = iso(t)
    if (+d.slice(5, 7) !== +r.month) faults.push(`${key}: ${r.id} has no date in ${year}`)
    if (holidayDates.has(d)) faults.push(`${key}: two holiday rows on ${d}`)
    holidayDates.add(d)
    if (kind.get(d) === 'work') kind.set(d, 'holiday')
  }
  for (const r of read(key, 'exceptions.csv')) {
    const d = r.date.slice(0, 10)
    if (!kind.has(d)) continue
    if (r.kind === 'off' && kind.get(d) === 'work') kind.set(d, 'off')
    else if (r.kind === 'off' && kind.get(d) === 'off') faults.push(`${key}: two day-off exceptions on ${d}`)
    else if (r.kind === 'work') kind.set(d, 'work')
  }
  return [...kind.values()].filter((k) => k === 'work').length
}

const places = listPlaces()
const faults = []
let passed = 0
let failed = 0

/** Runs one check; its faults are the ones it adds to `faults`. */
function check(fn) {
  const before = faults.length
  fn()
  if (faults.length > before) failed++
  else passed++
}

check(() => faults.push(...validateTree(dataDir)))

// Rows of keys another generator writes (tools/holidaysgen) are that one's to check.
const samples = parseCsv(fs.readFileSync(samplesFile, 'utf8')).filter((s) => fs.existsSync(path.join(dataDir, s.key, 'country.csv')))
for (const s of samples) check(() => {
  const country = parseCsv(fs.readFileSync(path.join(dataDir, s.key, 'country.csv'), 'utf8'))[0]
  if (country.week !== s.week) faults.push(`${s.key}: week ${country.week} in the data, ${s.week} in the samples`)
  const got = modelWorkdays(s.key, 2024, s.week, faults)
  if (got !== +s.expected_workdays) faults.push(`${s.key}: ${got} working days in the data, ${s.expected_workdays} expected`)
  if (+s.expected_workdays + +s.expected_daysoff !== 366) faults.push(`${s.key}: the sample's days do not add up to 366`)
})

if (mode === '--all') {
  const [from, to] = [2000, 2040]
  for (const key of fs.readdirSync(dataDir).filter((k) => fs.existsSync(path.join(dataDir, k, 'country.csv')))) {
    const { week } = parseCsv(fs.readFileSync(path.join(dataDir, key, 'country.csv'), 'utf8'))[0]
    const codes = codesOf(key, places)
    for (let y = from; y <= to; y++) check(() => {
      const got = modelWorkdays(key, y, week, faults)
      const want = apiWorkdays(codes, week, y)
      if (got !== want) faults.push(`${key} ${y}: ${got} working days in the data, ${want} from the package`)
    })
  }
}

for (const f of faults) console.log(f)
console.log(`${passed} passed, ${failed} failed`)
process.exit(faults.length ? 1 : 0)
