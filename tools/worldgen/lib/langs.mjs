import { readFileSync } from 'node:fs'
import { parseCsv } from './csv.mjs'

// The package names languages mostly by ISO 639-1, with a few country codes
// used in their place; these map them to ISO 639.
const ALIASES = {
  cz: 'cs', // Czech
  ge: 'ka', // Georgian
  jp: 'ja', // Japanese
  dk: 'da',
  gr: 'el',
  ua: 'uk',
  vn: 'vi',
  kr: 'ko',
  se: 'sv',
  ls: 'sl' // one Slovenian name is filed under "ls"
}

const CODE = /^[a-z]{2,3}(-([A-Z]{2}|[A-Z][a-z]{3}|[0-9]{3}))?$/

/** ISO 639 code (with optional region or script) for a package language, or null. */
export function normaliseLang(raw) {
  const [base, sub] = String(raw).split(/[-_]/)
  const lang = ALIASES[base.toLowerCase()] ?? base.toLowerCase()
  let code = lang
  if (sub !== undefined) {
    code += '-' + (sub.length === 4 ? sub[0].toUpperCase() + sub.slice(1).toLowerCase() : sub.toUpperCase())
  }
  return CODE.test(code) ? code : null
}

/**
 * A name map ({ lang: text }) with its languages normalised; a key that is no
 * language is dropped, and a code given as itself wins over an alias of it.
 */
export function normaliseNames(map) {
  const out = {}
  const keys = Object.keys(map).sort((a, b) => isAlias(a) - isAlias(b))
  for (const raw of keys) {
    const text = typeof map[raw] === 'string' ? map[raw].trim() : ''
    const code = normaliseLang(raw)
    if (code && text && !(code in out)) out[code] = cyrillicI(code, text)
  }
  if (!Object.keys(out).some((l) => l.split('-')[0] === 'en')) {
    const en = Object.entries(out).map(([l, t]) => ENGLISH.get(`${l}|${t}`)).find(Boolean)
    if (en) out.en = en
  }
  return out
}

// English for the names the package gives in other languages only (english.csv).
const ENGLISH = new Map(
  parseCsv(readFileSync(new URL('./english.csv', import.meta.url), 'utf8')).map((r) => [`${r.lang}|${r.text}`, r.en])
)

// Belarusian and Ukrainian write the dotted i in Cyrillic (і, U+0456); the package's
// Belarusian names carry the Latin letter in its place ("Радунiца").
const CYRILLIC_I = new Set(['be', 'uk'])

function cyrillicI(code, text) {
  if (!CYRILLIC_I.has(code.split('-')[0])) return text
  return text.replace(/(?<=[\u0400-\u04FF] ?)i|i(?= ?[\u0400-\u04FF])/g, '\u0456')
    .replace(/(?<=[\u0400-\u04FF])I|I(?=[\u0400-\u04FF])/g, '\u0406')
}

function isAlias(raw) {
  return String(raw).split(/[-_]/)[0].toLowerCase() in ALIASES ? 1 : 0
}
