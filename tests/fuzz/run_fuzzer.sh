#!/usr/bin/env bash
# Runs one fuzzer for HV_FUZZ_SECONDS (default 10) on its corpus in WORK, seeded from the
# test fixtures. The corpus stays between runs, so that longer runs build on shorter ones;
# a crash leaves its input in WORK (crash-*, leak-*, timeout-*, oom-*).
# Usage: run_fuzzer.sh FUZZER sources|xml|ics FIXTURES WORK
set -euo pipefail
fuzzer=$1 kind=$2 fixtures=$3 work=$4
seconds=${HV_FUZZ_SECONDS:-10}
mkdir -p "$work/corpus" "$work/seeds"
case "$kind" in
  sources)  # a region's four files, separated by lines "==", as the fuzzer reads them
    n=0
    for region in "$fixtures"/db/good*/*/ "$fixtures"/calendar/*/; do
      n=$((n + 1))
      for f in country holidays exceptions names; do
        [ "$f" = country ] || printf '\n==\n'
        [ -f "$region/$f.csv" ] && cat "$region/$f.csv"
      done > "$work/seeds/region-$n"
    done ;;
  xml) cp "$fixtures"/import/*.xml "$work/seeds/" ;;
  ics) cp "$fixtures"/import/*.ics "$work/seeds/" ;;
  none) ;;  # grows its corpus from nothing
esac
cd "$work"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  corpus seeds
