#include "postgres.h"

#include "utils/memutils.h"

#include "count_table.h"

/* Enough for 179 years of data (a calendar covering more keeps its first ones here), and
** a count there fits 16 bits: the table of a few decades stays in the processor's nearest
** cache, which the rows' random periods reach at random. */
#define MAX_DAYS 65535

HvpgCountTable* hvpg_count_table_build(const hv_calendar* cal) {
  hv_calendar_info info;
  hv_day first, last, d;
  HvpgCountTable* table;
  uint16 running = 0;
  if (hv_calendar_info_get(cal, &info) != HV_OK || info.first_year > info.last_year ||
      hv_day_from_ymd(info.first_year, 1, 1, &first) != HV_OK ||
      hv_day_from_ymd(info.last_year, 12, 31, &last) != HV_OK) {
    return NULL;
  }
  if (last - first + 1 > MAX_DAYS) last = first + MAX_DAYS - 1;
  table = MemoryContextAllocExtended(TopMemoryContext,
                                     offsetof(HvpgCountTable, running) +
                                         sizeof(uint16) * (size_t)(last - first + 2),
                                     MCXT_ALLOC_NO_OOM);
  if (!table) return NULL;
  table->before = first - 1;
  table->provisional = last + 1;
  table->running[0] = 0;
  /* Each day as the calendar counts it: the table holds the days up to the first that is
  ** not answered plainly, or provisional, or plain again after a provisional one. A period
  ** is provisional when it touches a provisional day, so one boundary says which are. */
  for (d = first; d <= last; d++) {
    hv_counts counts;
    hv_status status = hv_count(cal, d, d, &counts);
    if (status == HV_PROVISIONAL && table->provisional > last) table->provisional = d;
    if ((status != HV_OK && status != HV_PROVISIONAL) ||
        (status == HV_OK && table->provisional <= last) ||
        (counts.working_days != 0 && counts.working_days != 1)) {
      break;
    }
    running += (uint16)counts.working_days;
    table->running[d - first + 1] = running;
  }
  if (d == first) {
    pfree(table);
    return NULL;
  }
  table->last = d - 1;
  if (table->provisional > table->last) table->provisional = table->last + 1;
  return table;
}
