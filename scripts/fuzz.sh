#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for the given time each and
# reports what ran and what it found.
#   scripts/fuzz.sh BUILD_DIR [SECONDS]      (make fuzz FUZZ_SECONDS=600)
# New inputs go to BUILD_DIR/corpus/NAME, crashes to BUILD_DIR/findings/NAME
# (those of earlier runs to BUILD_DIR/findings/NAME.earlier).
# FUZZ_JOBS targets run at a time (default: half the cores, at least 1).
set -uo pipefail
build=$(cd "${1:?build dir}" && pwd)
seconds=${2:-60}
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
targets=($(for t in "${targets[@]}"; do [ -x "$t" ] && [ -f "$t" ] && echo "$t"; done))
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/fuzz"; exit 1
fi
echo "fuzzing ${#targets[@]} targets, ${seconds} s each, $jobs at a time"

run_one() {
  local exe=$1 name seeds corpus findings log
  name=$(basename "$exe"); name=${name#fuzz_}
  seeds=$(cat "$exe.corpus" 2>/dev/null || true)
  corpus="$build/corpus/$name"; findings="$build/findings/$name"; log="$build/findings/$name.log"
  # what an earlier run found stays, apart, so that the table shows this run's
  if [ -d "$findings" ] && [ -n "$(ls -A "$findings")" ]; then
    mkdir -p "$findings.earlier" && mv "$findings"/* "$findings.earlier/"
  fi
  mkdir -p "$corpus" "$findings"
  local start=$SECONDS
  # -timeout: one input must end within 10 s (a hang is a finding too)
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" ${seeds:+"$seeds"} >"$log" 2>&1
  echo $? >"$log.rc"
  echo $((SECONDS - start)) >"$log.time"
}
running=0
for exe in "${targets[@]}"; do
  run_one "$exe" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
printf '\n%-16s %8s %12s %8s %8s %8s  %s\n' target seconds executions "exec/s" coverage corpus findings
for exe in "${targets[@]}"; do
  name=$(basename "$exe"); name=${name#fuzz_}
  log="$build/findings/$name.log"
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  execs=$(stat number_of_executed_units); rate=$(stat average_exec_per_sec)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  units=$(ls "$build/corpus/$name" | wc -l)
  found=$(ls "$build/findings/$name" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' || true)
  if [ -n "$found" ] || [ "$(cat "$log.rc")" != 0 ]; then
    status=1
    found="$(echo $found) (see $log)"
  else
    found=none
  fi
  printf '%-16s %8s %12s %8s %8s %8s  %s\n' "$name" "$(cat "$log.time")" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$units" "$found"
done
for exe in "${targets[@]}"; do
  name=$(basename "$exe"); name=${name#fuzz_}
  log="$build/findings/$name.log"
  if [ "$(cat "$log.rc")" != 0 ]; then
    echo; echo "== $name: first report"; grep -m1 -A12 -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal|timeout' "$log"
    echo "reproduce: $exe $build/findings/$name/<file>"
  fi
done
exit $status
