// Public holidays that the package marks public but that are days off only
// for one group of people (its note says whom), so no day off for the general
// public. Country code, then the package's rules.
const GROUP_ONLY = {
  CN: ['06-01'], // Children's Day: children under 14
  MG: ['03-08', '1 Shawwal', '10 Dhu al-Hijjah'], // women; Muslims
  KE: ['10 Dhu al-Hijjah'] // persons of the Islamic faith
}

/** True when the holiday `h` (from getHolidays) of `country` is a day off for everyone. */
export function forEveryone(country, h) {
  return h.type === 'public' && !(GROUP_ONLY[country] || []).includes(h.rule)
}
