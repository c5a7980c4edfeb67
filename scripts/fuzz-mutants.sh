#!/usr/bin/env bash
# Do the fuzz targets catch a broken rule? Breaks one rule at a time in a
# scratch copy of the tree (the tree itself is never touched), builds the
# target that should notice, fuzzes it for at most SECONDS and reports how
# long it took to find, or NOT FOUND. Needs clang (make fuzz installs it).
#   scripts/fuzz-mutants.sh [SECONDS]
set -uo pipefail
seconds=${1:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir "$tree"
(cd "$src" && git ls-files -z | xargs -0 cp --parents -t "$tree")
CC=clang CXX=clang++ cmake -S "$tree" -B "$work/build" -DNUMTRAP_FUZZ=ON -DNUMTRAP_TESTS=ON \
  -DNUMTRAP_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1

# target | name | file | perl substitution that breaks the rule
mutants=(
  'recog_scan|"300" not rejected|numtrap/recognition/Patterns.cpp|s{  if \(Copy\(text, pos, RejectStart.size\(\)\) == RejectStart\) return true;\n}{}'
  'recog_scan|"400/9600" not rejected|numtrap/recognition/Patterns.cpp|s{\{"200/2400", "400/9600"\}}{{"200/2400"}}'
  'recog_scan|"200/2400" not rejected|numtrap/recognition/Patterns.cpp|s{\{"200/2400", "400/9600"\}}{{"400/9600"}}'
  'recog_scan|rightmost place, not leftmost|numtrap/recognition/Patterns.cpp|s{mask\.find\(NumberPatterns}{mask.rfind(NumberPatterns}'
  'recog_scan|seven-digit layouts first|numtrap/recognition/Patterns.cpp|s{mask\.find\(NumberPatterns\[patternNo - 1\]\)}{mask.find(NumberPatterns[(patternNo + 8) % PatternCount])}'
  'recog_scan|description cut at 58|numtrap/recognition/Extract.cpp|s{DescriptionMax\) rest = rest\.substr\(0, DescriptionMax\)}{DescriptionMax + 1) rest = rest.substr(0, DescriptionMax + 1)}'
  'recog_scan|trailing blanks kept|numtrap/recognition/Extract.cpp|s{  while \(!rest\.empty\(\) && rest\.back\(\) == . .\) rest\.remove_suffix\(1\);\n}{}'
  'popup_loop|cursor row not given back|numtrap/resident/PopupEntry.cpp|s{std::uint8_t\(SavedCursorPos >> 8\)}{std::uint8_t((SavedCursorPos >> 8) ? (SavedCursorPos >> 8) - 1 : 0)}'
  'popup_loop|cursor shape not given back|numtrap/resident/PopupEntry.cpp|s{  SetShape\(SavedCursorShape\);\n\}}{  SetShape(0x0607);\n\}}'
  'popup_loop|highlight left on row 1|numtrap/popup/PopupLoop.cpp|s{if \(!NoNumbers\) RestoreRect\(ScanRow}{if (!NoNumbers && ScanRow != 1) RestoreRect(ScanRow}'
  'popup_loop|bar column 80 not restored|numtrap/popup/PopupLoop.cpp|s{RestoreRect\(BarRow, 1, 1, 80, BarCopy\)}{RestoreRect(BarRow, 1, 1, 79, BarCopy)}'
)

status=0
printf '%-12s %-32s %9s %10s  %s\n' target mutant seconds executions "found by"
for m in "${mutants[@]}"; do
  IFS='|' read -r target name file subst <<<"$m"
  cp "$tree/$file" "$work/orig"
  perl -0pi -e "$subst" "$tree/$file"
  if cmp -s "$tree/$file" "$work/orig"; then
    printf '%-12s %-32s  the change no longer applies to %s\n' "$target" "$name" "$file"; status=1; continue
  fi
  if ! cmake --build "$work/build" -j "${JOBS:-8}" --target "fuzz_$target" >"$work/build.log" 2>&1; then
    printf '%-12s %-32s  does not build\n' "$target" "$name"; cp "$work/orig" "$tree/$file"; status=1; continue
  fi
  rm -rf "$work/corpus" "$work/find" && mkdir "$work/corpus" "$work/find"
  start=$(date +%s.%N)
  "$work/build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$work/find/" \
    "$work/corpus" "$tree/tests/fuzz/$target/corpus" >"$work/log" 2>&1
  took=$(echo "$(date +%s.%N) - $start" | bc)
  cp "$work/orig" "$tree/$file"
  execs=$(grep -o '^#[0-9]*' "$work/log" | tail -1 | tr -d '#')
  found=$(grep -m1 "property failed" "$work/log" | sed 's/.*property failed: //')
  [ -n "$found" ] || status=1
  printf '%-12s %-32s %9.1f %10s  %s\n' "$target" "$name" "$took" "${execs:-<100}" "${found:-NOT FOUND}"
done
exit $status
