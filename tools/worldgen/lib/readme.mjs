// The text of data/world/README.md, written with the data it describes.

function person(p) {
  // Names only: the package lists "Name <mail>", and the mail stays out.
  return String(p).replace(/\s*<[^>]*>/g, '').replace(/\s*\([^)]*\)/g, '').trim()
}

function wrap(text, width = 78) {
  const lines = []
  let line = ''
  for (const word of text.split(' ')) {
    if (line && line.length + 1 + word.length > width) {
      lines.push(line)
      line = word
    } else line = line ? `${line} ${word}` : word
  }
  if (line) lines.push(line)
  return lines.join('\n')
}

export function readme(info) {
  const { counts } = info
  const generated = 'generated from python-holidays in data/holidays/ (tools/holidaysgen)'
  const byPython = Object.entries(info.leftOut).filter(([, why]) => why === generated).map(([k]) => k)
  const leftOut = Object.entries(info.leftOut)
    .filter(([, why]) => why !== generated)
    .map(([k, why]) => `- \`${k}\`: ${why}`)
    .concat(byPython.length ? [`- ${byPython.length} countries (the list in \`tools/holidaysgen/countries.csv\`), with their sub-regions: ${generated}`] : [])
    .join('\n')
  const contributors = wrap(info.contributors.map(person).filter(Boolean).join(', ') + '.')
  const maintainers = info.maintainers.map(person).filter(Boolean).join(' and ')
  return `# Generated public holidays

One directory per country or region in the holiday source format
(\`docs/holiday-source.md\`): \`country.csv\`, \`holidays.csv\`, \`exceptions.csv\`,
\`names.csv\`. Do not edit by hand: the files are written by \`tools/worldgen\`
from the npm package \`date-holidays\` ${info.version}, for the years
${info.firstYear} to ${info.lastYear}.

Coverage: ${counts.countries} countries, ${counts.regions} sub-regions, names in
${counts.languages} languages; ${counts.holidays} holiday rows and
${counts.exceptions} exception rows.

## What is in it

- Only the package's \`public\` holidays, the days off for the general public.
  Bank holidays, school holidays, optional days and observances stay out,
  since every holiday row counts as a day off.
- A holiday that does not take the whole day (the package gives it a start
  time, such as Christmas Eve from 14:00) is not a day off and is left out. A
  holiday of several days (an Eid of three days) is one row per day.
- A holiday on the same day and month in consecutive years is one row with
  that year range; a movable one (Easter, the lunar and Islamic calendars) is
  one row per year. Islamic dates are the package's computed ones and may
  differ by a day from the dates announced each year.
- A holiday that the package marks public but that is a day off for one
  group only (China's Children's Day, Madagascar's Women's Day and its Eids,
  Kenya's Eid al-Adha for Muslims) is left out (\`tools/worldgen/lib/scope.mjs\`).
- Holidays on the same day are one row, their names joined with " / ".
- A substitute or observed day off (the package marks it \`substitute\`) is an
  exception of kind \`off\`. It is written only when it falls on a working day
  of the country's week and is no holiday itself, since elsewhere it changes
  nothing.
- A national day off that the package leaves out of a region is a \`work\`
  exception of that region, named after the national holiday: the region's data
  says that it works then, and no national day goes missing unsaid.
- A sub-region (state, province, canton, and the regions below them) is a
  country row under its parent, keyed by the ISO 3166-2 style code
  (\`DE-BY\`, \`US-CA\`, \`CH-ZH\`; one level deeper as \`DE-BY-A\`). Its rows are
  everything that applies there, the national holidays included, each with
  ids of its own.
- \`week\` and \`first_day\` come from a table in \`tools/worldgen/lib/weekdata.mjs\`
  (CLDR-style week data with corrections), not from the package.
- Ids are the key, the day and month, and the first year
  (\`DE-BY-1225-2000\`); exceptions \`KEY-SYYYYMMDD\`. They stay the same when
  the data is generated again.

## What the package does not give

- Working days moved onto a weekend (China's and Vietnam's make-up working
  Saturdays and Sundays, for one) are not in the package, so there are no
  \`work\` exceptions; counts for such countries have a few days off too many
  where a holiday bridge was worked off on a weekend.
- The package has ${info.packageCountries} countries and territories (among
  them \`IC\` Canary Islands, \`XK\` Kosovo and \`EH\` Western Sahara, which are
  kept as top-level keys as the package gives them); the countries of the
  world that it lacks have no directory here.

## \`type\` of a holiday row

| type | meaning |
|---|---|
| 1 | the holiday applies to the whole country |
| 2 | a holiday of the sub-region (state, province, canton) only |
| 3 | a holiday of a region below the sub-region only (municipal) |

A day that is a holiday in the country and in the region is type 1.

## Left out

${leftOut}

Hand-kept calendars win over generated rows; a country left out here has no
directory at all.

## Licence

The holiday data of \`date-holidays\` is available under the Creative Commons
Attribution-ShareAlike 4.0 International licence (CC BY-SA 4.0), as the
package states in its \`package.json\` (\`ISC AND CC-BY-SA-4.0\`, ISC covering
its code) and in its \`LICENSE\`; the package draws its data from Wikipedia
articles, which its \`LICENSE\` lists. (The package's README names CC BY-SA 3.0
for the same data.) This generated data is a derived work and is shared under
the same licence: see \`LICENSE\` beside this file, the package's licence file
copied unchanged.

In short, CC BY-SA 4.0 lets anyone share and adapt the data for any purpose,
on condition that they give credit to its authors, say whether it was changed,
and share what they make from it under the same licence.

Attribution: the holiday data comes from the npm package date-holidays
${info.version} by ${person(info.author)} (maintained by ${maintainers}), with the
contributors that the package names:
${contributors}

The data was changed in being generated: only days off for the general public
were kept, and they were rewritten into this source format.

## How to generate it again

\`\`\`
cd tools/worldgen
npm ci
node generate.mjs ../../data/world
node make_samples.mjs ../../tests/data/world_samples_2024.csv
node check_samples.mjs ../../data/world ../../tests/data/world_samples_2024.csv --all
\`\`\`
`
}
