# Sourced by postgres_test.sh: a schema of hostile values made by hand, copied by the
# library over libpq and by the extension through SPI, both sessions with floats printed
# rounded (extra_float_digits): the two copies hold the same cells, and the cells are the
# worked examples of hostile_copy.expected; a text where a day goes fails both readers alike.
echo "== one copier on both sides"
psql_q -f "$here/hostile_schema.sql" >/dev/null || fail "the hostile schema"
rounding="-c extra_float_digits=-15"
spill=$cluster_dir/data/base/pgsql_tmp
hostile="postgresql://hvadmin@/hvtest?host=$PGHOST&port=$PGPORT&schema=hostile"
ls "$spill" >"$work/spill.before" 2>/dev/null || true
# Its holiday on a day that is a text fails the key's calendar, through SPI and libpq alike.
refused="the holiday row 'h1' of XX holds HolidaysDay 'first', which is no whole number"
out=$(PGOPTIONS=$rounding psql_q -c "SET hvcalendar.database = 'sql:hostile'" \
  -c "SELECT hv_is_working_day('XX', '2024-01-01')" 2>&1) && fail "the extension read a text day"
[[ $out == *"$refused"* ]] || fail "the extension on a text day: $out"
out=$("$hvcal" is XX 2024-01-01 --db "$hostile" 2>&1) && fail "hvcal read a text day"
[[ $out == *"$refused"* ]] || fail "hvcal on a text day: $out"
spi_copy=$(ls "$spill" | grep -vxF -f "$work/spill.before" | grep '\.hdb$' || true)
PGOPTIONS=$rounding "$copy_check" copy "$hostile" "$PGPASSWORD" "$work/libpq.hdb" ||
  fail "the library's copy of the hostile schema"
if [ "$(echo "$spi_copy" | wc -w)" -ne 1 ]; then
  fail "the extension made no one copy of the hostile schema: '$spi_copy'"
else
  "$copy_check" dump "$spill/$spi_copy" >"$work/spi.dump"
  "$copy_check" dump "$work/libpq.hdb" >"$work/libpq.dump"
  diff "$work/spi.dump" "$work/libpq.dump" >"$work/copies.diff" ||
    { head -20 "$work/copies.diff"; fail "the copies through SPI and libpq differ"; }
  diff "$here/hostile_copy.expected" "$work/libpq.dump" >"$work/expected.diff" ||
    { head -20 "$work/expected.diff"; fail "the copy differs from the worked examples"; }
fi

# An error of the server in the middle of a copy (a table the role may not read) ends the
# query with the server's own error, and no part of the copy stays behind.
psql_q -c "GRANT USAGE ON SCHEMA hostile TO hvreader" -c "GRANT SELECT ON hostile.hd_version TO hvreader" \
  -c "UPDATE hostile.hd_version SET version = 8" || fail "a new version of the hostile schema"
out=$(psql_q -c "SET hvcalendar.database = 'sql:hostile'" -c "SET ROLE hvreader" \
  -c "SELECT hv_is_working_day('XX', '2024-01-01')" 2>&1) && fail "a copy without the rights to it"
[[ $out == *"permission denied for table"* ]] || fail "a copy without the rights to it: $out"
! ls "$spill" | grep -q '\.tmp$' || fail "a failed copy left its file: $(ls "$spill")"
