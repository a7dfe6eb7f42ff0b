# What the hvcal test scripts share: a check that output holds a text, and one that a
# command fails with one line holding a text. Both set fail=1 on a mismatch.
fail=0
check() {  # description, expected substring, command...
  local what=$1 want=$2; shift 2
  local out; out=$("$@" 2>&1)
  if [[ "$out" != *"$want"* ]]; then echo "FAIL $what: wanted '$want', got: $out"; fail=1; fi
}
fails() {  # description, expected substring, command... (must exit non-zero, one line)
  local what=$1 want=$2; shift 2
  local out; out=$("$@" 2>&1)
  local rc=$?
  [ "$rc" -ne 0 ] || { echo "FAIL $what: exit status 0"; fail=1; }
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "FAIL $what: not one line: $out"; fail=1; }
  [[ "$out" == *"$want"* ]] || { echo "FAIL $what: wanted '$want', got: $out"; fail=1; }
}
