#!/usr/bin/env bash
# The bash completion offers the commands, the options of a command and their values.
set -uo pipefail
. "$1"
fail=0
complete_line() {  # the words typed so far, the last one being completed
  COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
  _hvcal
  echo "${COMPREPLY[*]}"
}
want() {  # description, expected word, words...
  local what=$1 word=$2; shift 2
  local got; got=" $(complete_line "$@") "
  [[ "$got" == *" $word "* ]] || { echo "FAIL $what: no '$word' in:$got"; fail=1; }
}
want "commands" holidays hvcal ho
want "a command's option" --convention hvcal adjust RU 2024-03-31 --con
want "conventions" modified_following hvcal adjust RU 2024-03-31 --convention mod
want "shift units" workdays hvcal shift RU 2024-03-01 -1 wo
want "colours" never hvcal --color n
want "dates" today hvcal is RU to
want "db commands" build hvcal db bu
want "db diff" diff hvcal db di
exit $fail
