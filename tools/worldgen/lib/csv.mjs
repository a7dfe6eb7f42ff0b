// RFC 4180 CSV: a field with a comma, a quote or a line break is quoted,
// a quote inside is doubled; lines end in LF.

function field(value) {
  const s = value === undefined || value === null ? '' : String(value)
  return /[",\r\n]/.test(s) ? '"' + s.replace(/"/g, '""') + '"' : s
}

export function toCsv(columns, rows) {
  const lines = [columns.join(',')]
  for (const row of rows) lines.push(columns.map((c) => field(row[c])).join(','))
  return lines.join('\n') + '\n'
}

/** Parses CSV text into objects keyed by the header's column names. */
export function parseCsv(text) {
  const records = []
  let record = []
  let cur = ''
  let quoted = false
  let i = 0
  const endField = () => { record.push(cur); cur = '' }
  const endRecord = () => {
    endField()
    if (!(record.length === 1 && record[0] === '')) records.push(record)
    record = []
  }
  while (i < text.length) {
    const ch = text[i]
    if (quoted) {
      if (ch === '"') {
        if (text[i + 1] === '"') { cur += '"'; i++ } else quoted = false
      } else cur += ch
    } else if (ch === '"') quoted = true
    else if (ch === ',') endField()
    else if (ch === '\n') endRecord()
    else if (ch !== '\r') cur += ch
    i++
  }
  if (cur !== '' || record.length) endRecord()
  const [header, ...rest] = records
  if (!header) return []
  return rest.map((r) => Object.fromEntries(header.map((h, k) => [h, r[k] ?? ''])))
}
