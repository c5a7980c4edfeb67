#!/usr/bin/env bash
# Every program the tests find through tests/support (programs.txt) is
# installed by the group it names, and that group is one `make test` installs.
#   programs-test.sh PATH/TO/install-deps.sh PATH/TO/programs.txt
set -euo pipefail
script=$1 list=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
made=$("$script" --list test dos)
n=0
while read -r program package group; do
  case $program in ''|'#'*) continue ;; esac
  case $group in test|dos) ;; *) fail "$program: group $group is not one make test installs (test, dos)" ;; esac
  grep -qx "$package" <<<"$("$script" --list "$group")" \
    || fail "$program: package $package is not in scripts/install-deps.sh's group $group"
  grep -qx "$package" <<<"$made" || fail "$program: $package is not in --list test dos"
  n=$((n + 1))
done <"$list"
[ $n -gt 0 ] || fail "no programs read from $list"
echo "$n programs, each in its group"
