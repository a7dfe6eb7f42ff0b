/* The C interface's answers on random periods, as CSV for the SQL functions to match.
**   reference_answers DB SEED CASES OUT_DIR KEY...
** writes OUT_DIR/cases.csv (key, first, last, n, convention, and the answers),
** OUT_DIR/periods.csv (key, first, last, lang) and OUT_DIR/days.csv (their special days),
** and OUT_DIR/instants.csv: for each market of the database, instants (seconds since 1970,
** half of them a second around a session's edge) with the market's answers at them. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hvcalendar/calendar.h"

/* Each convention in the spellings a query may use: the SQL function reads them all. */
static const char* const conventions[][3] = {
    {"unadjusted", "Unadjusted", "UNADJUSTED"},
    {"following", "forward", "Following"},
    {"modified_following", "Modified-Following", "modified following"},
    {"preceding", "backward", "PRECEDING"},
    {"modified_preceding", "modified-preceding", "Modified Preceding"},
    {"nearest", "Nearest", "NEAREST"}};

/* A provisional year is answered as any other (the SQL functions warn of it). */
static void check(hv_status status, const char* what) {
  if (status != HV_OK && status != HV_PROVISIONAL) {
    fprintf(stderr, "reference_answers: %s: %s\n", what, hv_last_error());
    exit(1);
  }
}

static const char* iso(hv_day d, char* buf) {
  int32_t y, m, dd;
  check(hv_day_to_ymd(d, &y, &m, &dd), "day");
  sprintf(buf, "%04d-%02d-%02d", y, m, dd);
  return buf;
}

static void csv_text(FILE* f, const char* s) {
  fputc('"', f);
  for (; *s; s++) {
    if (*s == '"') fputc('"', f);
    fputc(*s, f);
  }
  fputc('"', f);
}

static FILE* open_out(const char* dir, const char* name) {
  char path[4096];
  FILE* f;
  snprintf(path, sizeof path, "%s/%s", dir, name);
  f = fopen(path, "w");
  if (!f) {
    perror(path);
    exit(1);
  }
  return f;
}

/* The answer of a step, or an empty field when none lies in the covered years. */
static void step_field(FILE* f, hv_status (*step)(const hv_calendar*, hv_instant, hv_instant*),
                       const hv_calendar* cal, hv_instant t) {
  hv_instant out = 0;
  hv_status status = step(cal, t, &out);
  if (status == HV_E_LIMIT) {
    fputc(',', f);
    return;
  }
  check(status, "step");
  fprintf(f, ",%lld", (long long)out);
}

static void market_instants(hv_db* db, const char* dir, int count) {
  FILE* f = open_out(dir, "instants.csv");
  size_t markets = 0, m;
  check(hv_db_market_count(db, &markets), "markets");
  for (m = 0; m < markets; m++) {
    hv_market_info info;
    hv_calendar* cal;
    hv_calendar_info years;
    hv_day first, last;
    int i;
    check(hv_db_market_at(db, m, &info), "market");
    check(hv_calendar_open(db, info.key, NULL, &cal), info.key);
    check(hv_calendar_info_get(cal, &years), "info");
    check(hv_day_from_ymd(years.first_year, 1, 2, &first), "first");
    check(hv_day_from_ymd(years.last_year, 12, 30, &last), "last");
    for (i = 0; i < count; i++) {
      hv_day d = first + (hv_day)(rand() % (last - first + 1));
      hv_instant t = (hv_instant)d * 86400 + rand() % 86400, u;
      hv_session s;
      hv_market_state state;
      hv_day day;
      int32_t open;
      int64_t seconds;
      check(hv_session_get(cal, d, &s), "session");
      if (i % 2 && (s.flags & HV_SESSION_TRADING)) {
        const hv_instant edges[4] = {s.open, s.close, s.break_start, s.break_end};
        t = edges[rand() % 4] + rand() % 3 - 1;
      }
      u = t + rand() % (20 * 86400) - 86400;
      check(hv_is_open(cal, t, &open), "is open");
      check(hv_market_state_at(cal, t, &state, &day), "state");
      check(hv_trading_seconds(cal, t, u, &seconds), "trading seconds");
      fprintf(f, "%s,%lld,%lld,%s,%s,%lld", info.key, (long long)t, (long long)u, open ? "t" : "f",
              hv_market_state_name(state), (long long)day);
      step_field(f, hv_next_open, cal, t);
      step_field(f, hv_next_close, cal, t);
      step_field(f, hv_prev_open, cal, t);
      step_field(f, hv_prev_close, cal, t);
      fprintf(f, ",%lld\n", (long long)seconds);
    }
    hv_calendar_close(cal);
  }
  fclose(f);
}

int main(int argc, char** argv) {
  hv_db* db;
  FILE *cases, *periods, *days;
  hv_calendar* calendars[64] = {NULL};
  int i, count, keys = argc - 5;
  if (argc < 6 || keys > 64) {
    fprintf(stderr, "usage: reference_answers DB SEED CASES OUT_DIR KEY...\n");
    return 2;
  }
  srand((unsigned)atoi(argv[2]));
  count = atoi(argv[3]);
  check(hv_db_open(argv[1], NULL, 0, &db), "open");
  cases = open_out(argv[4], "cases.csv");
  periods = open_out(argv[4], "periods.csv");
  days = open_out(argv[4], "days.csv");
  for (i = 0; i < count; i++) {
    const char* key = argv[5 + i % keys];
    const char* lang = i % 2 ? "ru" : "en";
    hv_calendar* cal;
    hv_calendar_info info;
    hv_day start, first, last, added, adjusted, next, prev;
    hv_counts c;
    hv_norm norm;
    int32_t working;
    int n = rand() % 601 - 300, convention = rand() % 6;
    double week_hours = (rand() % 3 == 0) ? 36 : 40;
    char b1[16], b2[16], b3[16], b4[16], b5[16], b6[16];
    /* Opened once: a calendar's first day list looks up the language of its names. */
    if (!calendars[i % keys]) check(hv_calendar_open(db, key, NULL, &calendars[i % keys]), key);
    cal = calendars[i % keys];
    check(hv_calendar_info_get(cal, &info), "info");
    /* Two years inside the covered years at either end: a move of 300 working days takes
    ** about 14 months, so that no answer reaches past the data. */
    if (info.last_year - info.first_year < 6) {
      fprintf(stderr, "reference_answers: %s covers too few years\n", key);
      return 1;
    }
    check(hv_day_from_ymd(info.first_year + 2, 1, 1, &start), "start");
    first = start + rand() % ((info.last_year - info.first_year - 5) * 365);
    last = first + rand() % 500 - 20; /* now and then reversed: counts nothing */
    check(hv_is_working_day(cal, first, &working), "is");
    check(hv_count(cal, first, last, &c), "count");
    check(hv_add_working_days(cal, first, n, &added), "add");
    check(hv_adjust(cal, first, convention, &adjusted), "adjust");
    check(hv_next_working_day(cal, first, &next), "next");
    check(hv_prev_working_day(cal, first, &prev), "prev");
    check(hv_norm_get(cal, first, last, week_hours, &norm), "norm");
    fprintf(cases, "%s,%s,%s,%d,%s,%s,%lld,%lld,%s,%s,%s,%s,%g,%.17g\n", key, iso(first, b1),
            iso(last, b2), n, conventions[convention][rand() % 3], working ? "t" : "f",
            (long long)c.working_days, (long long)c.days_off, iso(added, b3),
            iso(adjusted, b4), iso(next, b5), iso(prev, b6), week_hours, norm.hours);
    if (i < 40) {
      hv_day_list* list;
      size_t k;
      fprintf(periods, "%s,%s,%s,%s\n", key, iso(first, b1), iso(last, b2), lang);
      check(hv_special_days(cal, first, last, lang, &list), "special days");
      for (k = 0; k < list->count; k++) {
        fprintf(days, "%s,%s,%s,%s,%s,%s,", key, iso(first, b1), iso(last, b2), lang,
                iso(list->days[k].day, b3), hv_day_kind_name(list->days[k].kind));
        csv_text(days, list->days[k].name);
        fprintf(days, ",%s\n", list->days[k].shortened ? "t" : "f");
      }
      hv_day_list_free(list);
    }
  }
  for (i = 0; i < keys; i++) hv_calendar_close(calendars[i]);
  market_instants(db, argv[4], count);
  fclose(cases);
  fclose(periods);
  fclose(days);
  hv_db_close(db);
  return 0;
}
