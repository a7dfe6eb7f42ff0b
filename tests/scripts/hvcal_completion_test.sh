#!/usr/bin/env bash
# The completions of bash, zsh and fish offer the commands, a command's options, their
# values (only those the command takes), the database's keys and languages, and file names
# where a file is wanted. All three ask hvcal itself (hvcal __complete), so the same table
# of cases runs through each shell.
set -uo pipefail
hvcal=$(realpath "$1")
completions=$2  # the directory of hvcal.bash-completion, _hvcal and hvcal.fish
db_dir=$3       # a database with the keys ZZ and ZS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
ln -s "$hvcal" "$work/bin/hvcal"
export PATH="$work/bin:$PATH" HV_DB_DIR="$db_dir"
fail=0

# Each case: what, a word that must be offered, a word that must not ('' for none), and the
# words typed, the last being completed.
cases=(
  "commands|holidays||hvcal ho"
  "a command's option|--convention||hvcal adjust RU 2024-03-31 --con"
  "conventions|modified_following||hvcal adjust RU 2024-03-31 --convention mod"
  "shift units|workdays||hvcal shift RU 2024-03-01 -1 wo"
  "colours|never||hvcal --color n"
  "dates|today||hvcal is ZZ to"
  "keys of the database|ZZ||hvcal count Z"
  "db commands|build||hvcal db bu"
  "db import formats|ics||hvcal db import i"
  "db diff|diff||hvcal db di"
  "languages of the database|en||hvcal days ZZ 2024-05-01 2024-05-02 --lang "
  "the year's formats|html|json|hvcal year ZZ 2024 --format "
  "the year's page|landscape||hvcal year ZZ 2024 --format html --orientation "
  "formats of count|csv|html|hvcal count ZZ 2024-05-01 2024-05-31 --format "
  "options after a --db value|--format||hvcal count --db $db_dir ZZ 2024-05-01 2024-05-31 --fo"
)
"$hvcal" db push --help >/dev/null 2>&1 && cases+=("db push|push||hvcal db pu")

check() {  # shell, what, wanted, unwanted, offered words (one string)
  local shell=$1 what=$2 want=$3 unwanted=$4 got=" $5 "
  [[ "$got" == *" $want "* ]] || { echo "FAIL $shell, $what: no '$want' in:$got"; fail=1; }
  [ -z "$unwanted" ] || [[ "$got" != *" $unwanted "* ]] ||
    { echo "FAIL $shell, $what: '$unwanted' offered:$got"; fail=1; }
}

# bash: the function the completion installs, called as bash calls it.
bash_offers() {
  bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); _hvcal
           echo "${COMPREPLY[*]}"' _ "$completions/hvcal.bash-completion" "$@"
}
# zsh: the completion function with compadd and _files standing in for the widget's.
zsh_offers() {
  zsh -f -c 'compadd() { [[ $1 == -a ]] && print -r -- ${(P)2}; }; _files() { print -r -- @files; }
             fpath=("$1" $fpath); autoload -Uz _hvcal; shift
             words=("$@"); CURRENT=$#; _hvcal' _ "$completions" "$@"
}
# fish: its own completion of a command line.
fish_offers() {
  fish --no-config -c 'source $argv[1]; complete -C (string join " " -- $argv[2..])' \
    "$completions/hvcal.fish" "$@" | cut -f1 | tr '\n' ' '
}

shells=(bash)
command -v zsh >/dev/null && shells+=(zsh) || echo "zsh is not installed: its completion is not checked"
command -v fish >/dev/null && shells+=(fish) || echo "fish is not installed: its completion is not checked"
for shell in "${shells[@]}"; do
  for c in "${cases[@]}"; do
    IFS='|' read -r what want unwanted line <<<"$c"
    read -ra words <<<"$line"
    [[ "$line" == *" " ]] && words+=("")  # completing an empty word
    check "$shell" "$what" "$want" "$unwanted" "$("${shell}_offers" "${words[@]}")"
  done
  # A file where a file is wanted: the shell's own file completion (zsh's stands in above).
  touch "$work/page-to-write.html"
  file=$work/page-to-write.html
  [ "$shell" = zsh ] && file=@files
  check "$shell" "file names" "$file" "" \
    "$("${shell}_offers" hvcal year ZZ 2024 --format html -o "$work/page-to")"
done
[ $fail -eq 0 ] && echo "completions of ${shells[*]} offer what they should"
exit $fail
