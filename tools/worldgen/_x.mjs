import Holidays from 'date-holidays'
const hd = new Holidays()
const countries = Object.keys(hd.getCountries('en'))
const stats = {types:{}, timed:[], long:[], short:[], langs:{}, subst:0}
for (const c of countries) {
  const keys = [[c]]
  for (const s of Object.keys(hd.getStates(c)||{})) { keys.push([c,s]); for (const r of Object.keys(hd.getRegions(c,s)||{})) keys.push([c,s,r]) }
  for (const k of keys) {
    const h = new Holidays(...k)
    for (const y of [2000, 2024, 2040]) {
      for (const x of h.getHolidays(y)) {
        stats.types[x.type]=(stats.types[x.type]||0)+1
        if (x.type!=='public') continue
        if (x.substitute) stats.subst++
        const dur = (x.end - x.start)/3600000
        if (!/ 00:00:00/.test(x.date) ) stats.timed.push(k.join('-')+' '+x.date+' '+dur+' '+x.name+' '+x.rule)
        else if (dur > 25) stats.long.push(k.join('-')+' '+x.date+' '+dur+' '+x.name+' '+x.rule)
        else if (dur < 23) stats.short.push(k.join('-')+' '+x.date+' '+dur+' '+x.name+' '+x.rule)
        const nm = h.holidays[x.rule]?.name
        if (nm && typeof nm==='object') for (const l of Object.keys(nm)) stats.langs[l]=(stats.langs[l]||0)+1
        else stats.nonamemap = (stats.nonamemap||0)+1
      }
    }
  }
}
console.log(stats.types, stats.subst, stats.nonamemap)
console.log('timed', stats.timed.length, [...new Set(stats.timed.map(s=>s.split(' ')[0]))].join(' '))
console.log(stats.timed.slice(0,40).join('\n'))
console.log('long', stats.long.length); console.log(stats.long.slice(0,40).join('\n'))
console.log('short', stats.short.length); console.log(stats.short.slice(0,20).join('\n'))
console.log(Object.keys(stats.langs).length, JSON.stringify(stats.langs))
