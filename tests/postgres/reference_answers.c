/* The C interface's answers on random periods, as CSV for the SQL functions to match.
**   reference_answers DB SEED CASES OUT_DIR KEY...
** writes OUT_DIR/cases.csv (key, first, last, n, convention, and the answers),
** OUT_DIR/periods.csv (key, first, last, lang) and OUT_DIR/days.csv (their special days). */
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
  fclose(cases);
  fclose(periods);
  fclose(days);
  hv_db_close(db);
  return 0;
}
