// Working week and first day of the week per country, after CLDR weekData,
// corrected where the law or common practice differs (noted per line).
// week: seven 0/1 flags, Monday first, 1 = working day.
// A key not listed here takes its parent's entry, and a country not listed
// takes DEFAULT (Monday to Friday, week starting on Monday).

export const DEFAULT = { week: '1111100', first_day: 'mon' }

const FRI_SAT = '1111001'
const FRI = '1111011'
const SUN = '1111110'

export const WEEK = {
  // Friday and Saturday off
  BH: { week: FRI_SAT, first_day: 'sat' },
  DZ: { week: FRI_SAT, first_day: 'sat' },
  EG: { week: FRI_SAT, first_day: 'sat' },
  LY: { week: FRI_SAT, first_day: 'sat' },
  SD: { week: FRI_SAT, first_day: 'sat' },
  SA: { week: FRI_SAT, first_day: 'sun' },
  IL: { week: FRI_SAT, first_day: 'sun' },
  BD: { week: FRI_SAT, first_day: 'sun' }, // since 2009; not in CLDR's weekend list
  // Friday the only weekly day off
  IR: { week: FRI, first_day: 'sat' },
  DJ: { week: FRI, first_day: 'sat' }, // labour code: weekly rest on Friday
  SO: { week: FRI, first_day: 'mon' }, // weekly rest on Friday
  // Friday and Sunday off
  BN: { week: '1111010', first_day: 'mon' },
  // Sunday the only weekly day off (CLDR)
  IN: { week: SUN, first_day: 'sun' },
  UG: { week: SUN, first_day: 'mon' },
  // Saturday and Sunday off since 2022 (CLDR still has Saturday as first day)
  AE: { week: '1111100', first_day: 'mon' },
  // Malaysian states that rest on Friday and Saturday
  'MY-02': { week: FRI_SAT, first_day: 'sun' }, // Kedah
  'MY-03': { week: FRI_SAT, first_day: 'sun' }, // Kelantan
  'MY-11': { week: FRI_SAT, first_day: 'sun' }, // Terengganu
  // Saturday and Sunday off, week starting on Sunday (CLDR firstDay sun)
  ...Object.fromEntries(
    'AG AS BR BS BT BW BZ CA CN CO DM DO ET GT GU HK HN ID JM JP KE KH KR LA MH MM MO MT MX MZ NI NP PA PE PH PK PR PT PY SG SV TH TT TW UM US VE VI WS YE ZA ZW'
      .split(' ')
      .map((k) => [k, { week: '1111100', first_day: 'sun' }])
  ),
  // Saturday off only
  NP: { week: '1111101', first_day: 'sun' },
  // Friday before Saturday off, week from Friday (CLDR)
  MV: { week: FRI_SAT, first_day: 'fri' },
  // Friday and Saturday off, week from Saturday (CLDR)
  ...Object.fromEntries(
    'IQ JO KW OM QA SY'.split(' ').map((k) => [k, { week: FRI_SAT, first_day: 'sat' }])
  ),
  YE: { week: FRI_SAT, first_day: 'sun' },
  AF: { week: '1110011', first_day: 'sat' } // Thursday and Friday
}

/** The week entry of the first of `keys` (a key, then its parents) that has one. */
export function weekOf(...keys) {
  for (const k of keys) if (WEEK[k]) return WEEK[k]
  return DEFAULT
}
