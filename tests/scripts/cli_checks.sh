# What the hvcal test scripts share. Each check runs a command and compares its exit status
# and output (standard output and error together) with the expected ones; a mismatch sets
# fail=1.
fail=0
expect() {  # exit status, description, expected substring, command...
  local status=$1 what=$2 want=$3; shift 3
  local out rc
  out=$("$@" 2>&1)
  rc=$?
  [ "$rc" -eq "$status" ] || { echo "FAIL $what: exit status $rc, wanted $status: ${out:0:800}"; fail=1; }
  [[ "$out" == *"$want"* ]] || { echo "FAIL $what: wanted '$want', got: ${out:0:800}"; fail=1; }
}
check() {  # description, expected substring, command... (exit status 0)
  expect 0 "$@"
}
fails() {  # exit status, description, expected substring, command... (one line)
  local status=$1 what=$2; shift 2
  expect "$status" "$what" "$@"
  local lines; lines=$("${@:2}" 2>&1 | wc -l)
  [ "$lines" -eq 1 ] || { echo "FAIL $what: not one line"; fail=1; }
}
