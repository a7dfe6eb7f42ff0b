// Writes the sample table of working days in 2024 for the library's tests,
// computed from the date-holidays API: node make_samples.mjs OUTFILE
import fs from 'node:fs'
import { toCsv } from './lib/csv.mjs'
import { listPlaces } from './lib/places.mjs'
import { weekOf } from './lib/weekdata.mjs'
import { apiWorkdays, codesOf, daysInYear } from './lib/apicount.mjs'

const YEAR = 2024
// Countries and sub-regions of every continent, several weeks and calendars.
const KEYS = [
  'DE', 'DE-BY', 'US', 'US-CA', 'FR', 'GB', 'GB-SCT', 'JP', 'CN', 'BR', 'IN', 'AU', 'AU-NSW',
  'CA-QC', 'CH-ZH', 'ZA', 'EG', 'SA', 'AE', 'IL', 'MX', 'AR', 'NZ', 'KR', 'TR', 'IR', 'BD',
  'BN', 'MY-03'
]

const out = process.argv[2]
if (!out) {
  console.error('usage: node make_samples.mjs OUTFILE')
  process.exit(2)
}
const places = listPlaces()
const rows = KEYS.map((key) => {
  const codes = codesOf(key, places)
  const chain = codes.map((_, i) => places.find((p) => p.codes.join() === codes.slice(0, i + 1).join()).key).reverse()
  const { week } = weekOf(...chain)
  const workdays = apiWorkdays(codes, week, YEAR)
  return { key, week, expected_workdays: workdays, expected_daysoff: daysInYear(YEAR) - workdays }
})
const tmp = `${out}.tmp-${process.pid}`
fs.writeFileSync(tmp, toCsv(['key', 'week', 'expected_workdays', 'expected_daysoff'], rows))
fs.renameSync(tmp, out)
for (const r of rows) console.log(`${r.key} ${r.week} ${r.expected_workdays} ${r.expected_daysoff}`)
