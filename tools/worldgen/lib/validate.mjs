// The rules that the database builder applies to a source tree, checked on
// the generated text so that a fault shows before the build does.
import fs from 'node:fs'
import path from 'node:path'
import { parseCsv } from './csv.mjs'

const DAYS = ['mon', 'tue', 'wed', 'thu', 'fri', 'sat', 'sun']
const LANG = /^[a-z]{2,3}(-([A-Z]{2}|[A-Z][a-z]{3}|[0-9]{3}))?$/

function dateExists(y, m, d) {
  const t = new Date(Date.UTC(y, m - 1, d))
  return t.getUTCFullYear() === y && t.getUTCMonth() === m - 1 && t.getUTCDate() === d
}

/** Faults of the tree under `dataDir`, as 'KEY/file: what is wrong'. */
export function validateTree(dataDir) {
  const faults = []
  const keys = fs.readdirSync(dataDir).filter((k) => fs.existsSync(path.join(dataDir, k, 'country.csv')))
  const keySet = new Set(keys)
  const ids = new Set()
  const read = (key, file) => {
    const p = path.join(dataDir, key, file)
    return fs.existsSync(p) ? parseCsv(fs.readFileSync(p, 'utf8')) : []
  }
  const useId = (where, id) => {
    if (!id || id.length > 40) faults.push(`${where}: id "${id}" empty or longer than 40`)
    if (ids.has(id)) faults.push(`${where}: duplicate id ${id}`)
    ids.add(id)
  }
  for (const key of keys) {
    const [c, ...more] = read(key, 'country.csv')
    if (!c || more.length) faults.push(`${key}/country.csv: not exactly one row`)
    else {
      if (c.key !== key) faults.push(`${key}/country.csv: names key ${c.key}`)
      if (c.parent !== 'root' && !keySet.has(c.parent)) faults.push(`${key}/country.csv: parent ${c.parent} is no country`)
      if (!DAYS.includes(c.first_day)) faults.push(`${key}/country.csv: first_day ${c.first_day}`)
      if (!/^[01]{7}$/.test(c.week)) faults.push(`${key}/country.csv: week ${c.week}`)
    }
    const names = read(key, 'names.csv')
    const defined = new Set(names.map((n) => n.name))
    for (const n of names) {
      if (!LANG.test(n.lang)) faults.push(`${key}/names.csv: language ${n.lang}`)
      if (!n.text) faults.push(`${key}/names.csv: empty text for ${n.name}`)
    }
    const named = (file, r) => {
      if (r.name && !defined.has(r.name)) faults.push(`${key}/${file}: name ${r.name} undefined`)
    }
    for (const r of read(key, 'holidays.csv')) {
      useId(`${key}/holidays.csv`, r.id)
      named('holidays.csv', r)
      if (!(+r.from >= 1 && +r.to <= 9999 && +r.from <= +r.to)) faults.push(`${key}/holidays.csv: years ${r.from}-${r.to}`)
      for (let y = +r.from; y <= +r.to; y++) {
        if (!dateExists(y, +r.month, +r.day)) faults.push(`${key}/holidays.csv: ${r.id} has no date in ${y}`)
      }
      if (!['0', '1', '2', '3'].includes(r.type)) faults.push(`${key}/holidays.csv: type ${r.type}`)
    }
    for (const r of read(key, 'exceptions.csv')) {
      useId(`${key}/exceptions.csv`, r.id)
      named('exceptions.csv', r)
      const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(r.date)
      if (!m || !dateExists(+m[1], +m[2], +m[3])) faults.push(`${key}/exceptions.csv: date ${r.date}`)
      if (!['work', 'off'].includes(r.kind)) faults.push(`${key}/exceptions.csv: kind ${r.kind}`)
    }
  }
  return faults
}
