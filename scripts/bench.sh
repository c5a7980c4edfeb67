#!/usr/bin/env bash
# Runs every benchmark program of a build (BUILD_DIR/bench/bench_*) one after
# the other, on an otherwise quiet machine, and prints their tables.
#   scripts/bench.sh BUILD_DIR [NAME...]     (make bench; BENCH=relay make bench)
set -uo pipefail
build=$(cd "${1:?build dir}" && pwd)
shift
wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && [ -n "${BENCH:-}" ] && read -ra wanted <<<"$BENCH"
shopt -s nullglob
status=0
ran=0
for exe in "$build"/bench/bench_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=$(basename "$exe"); name=${name#bench_}
  if [ ${#wanted[@]} -gt 0 ] && ! printf '%s\n' "${wanted[@]}" | grep -qx "$name"; then continue; fi
  echo "== bench $name"
  start=$(date +%s)
  if grep -q benchmark_counters_tabular "$exe"; then
    "$exe" --benchmark_counters_tabular=true </dev/null || status=1   # a Google Benchmark program
  else
    "$exe" </dev/null || status=1
  fi
  echo "(bench $name took $(( $(date +%s) - start )) s)"
  echo
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || { echo "no benchmark programs in $build/bench"; exit 1; }
exit $status
