"""From which year a generated key's days are provisional: projected by python-holidays
where the government or the moon has still to decide.

- A country whose government decrees its moved days and one-off days off year by year (a
  `special_*holidays` table or worked weekend days in at least 3 of the 5 years up to
  the last one decreed, and still decreeing: its last decreed year is STILL_DECREEING or
  later; CN, VN, BY, KZ, TH...) is provisional from the year after the last decreed year.
- A country with lunar holidays python-holidays only estimates (their English names say
  "estimated") is provisional from the first year of the unbroken run of such years that
  reaches the end of the data.
The earlier of the two; a key with neither is projected by its law's own rules and is
not provisional.
"""
import inspect
import sys

# python-holidays 0.102 was written in 2025-2026: a government whose last decreed year is
# earlier has stopped decreeing (Ukraine under martial law) or did so for a while only.
STILL_DECREEING = 2025


def decreed_years(obj, worked_days):
    """The years of the country's tables of decreed days and of its worked weekend days."""
    years = {d.year for d in worked_days}
    module = sys.modules[type(obj).__module__]
    for _, cls in inspect.getmembers(module, inspect.isclass):
        for attr, table in vars(cls).items():
            if attr.startswith("special_") and attr.endswith("holidays") and isinstance(table, dict):
                years.update(y for y in table if isinstance(y, int))
    return years


def provisional_from(obj, worked_days, english_names, last):
    """english_names: date -> English name of every day off python-holidays gives."""
    found = []
    decreed = decreed_years(obj, worked_days)
    top = max(decreed, default=None)
    if top is not None and STILL_DECREEING <= top < last and sum(y in decreed for y in range(top - 4, top + 1)) >= 3:
        found.append(top + 1)
    estimated = {d.year for d, name in english_names.items() if "estimated" in name.lower()}
    if last in estimated:
        year = last
        while year - 1 in estimated:
            year -= 1
        found.append(year)
    return min(found) if found else ""
