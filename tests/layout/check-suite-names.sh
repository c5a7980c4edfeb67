#!/usr/bin/env bash
# No two test programs share a suite name (a parameterised suite counts by
# its own name, not its instantiation's prefix).
#   check-suite-names.sh TEST_PROGRAM...
set -u
list=$(for p in "$@"; do
  "$p" --gtest_list_tests | sed -nE 's/^([^ ].*)\.$/\1/p' | sed -E 's|^[^/]*/||; s|/.*||' |
    sort -u | sed "s|\$| ${p##*/}|"
done)
dups=$(awk '{n[$1]++; at[$1] = at[$1] " " $2} END {for (s in n) if (n[s] > 1) print s ":" at[s]}' <<<"$list")
if [ -n "$dups" ]; then echo "suite names in more than one test program:"; echo "$dups"; exit 1; fi
echo "suite names: each in one test program ($(wc -l <<<"$list") suites)"
