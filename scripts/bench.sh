#!/usr/bin/env bash
# Runs the benchmark programs of a build one after the other and prints ONE table:
# each goal's figure beside its target and the peers, with the load of the machine.
# Each program's own tables go to BUILD_DIR/bench/details.txt.
#   scripts/bench.sh BUILD_DIR [NAME...]   (make bench; BENCH="relay hotkey" make bench)
# By default the goal benchmarks run (relay, hotkey, startup, pfxtool); the Google
# Benchmark programs (termmodel, scanner, ...) run when named.
set -uo pipefail
build=$(cd "${1:?build dir}" && pwd)
shift
wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && [ -n "${BENCH:-}" ] && read -ra wanted <<<"$BENCH"
[ ${#wanted[@]} -eq 0 ] && wanted=(relay hotkey startup pfxtool)
details="$build/bench/details.txt"
results="$build/bench/results.txt"
: >"$details"
: >"$results"
load() { cut -d' ' -f1-3 /proc/loadavg; }
load_before=$(load)
status=0
ran=0
for name in "${wanted[@]}"; do
  exe="$build/bench/bench_$name"
  [ -f "$exe" ] && [ -x "$exe" ] || { echo "(no bench_$name in $build/bench: skipped)"; continue; }
  start=$(date +%s)
  printf '== bench %s ... ' "$name"
  {
    echo "== bench $name (load $(load))"
    if grep -q benchmark_counters_tabular "$exe"; then
      "$exe" --benchmark_counters_tabular=true </dev/null 2>&1 || status=1
    else
      "$exe" </dev/null 2>/dev/null || status=1
    fi
    echo
  } >>"$details.part" 2>&1
  grep '^BENCH-RESULT ' "$details.part" >>"$results"
  grep -v '^BENCH-RESULT ' "$details.part" >>"$details"
  rm -f "$details.part"
  echo "$(( $(date +%s) - start )) s"
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || { echo "no benchmark programs in $build/bench"; exit 1; }
load_after=$(load)

# BENCH-RESULT goal=N what="..." value=V target="..." ok=0|1 [peer=V ...]
echo
echo "Goals of \`make bench\` ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average" \
     "$load_before before, $load_after after; details: ${details#"$PWD"/})"
echo
awk '
function field(line, key,    re, v) {
  re = " " key "=(\"[^\"]*\"|[^ ]*)"
  if (!match(line, re)) return "-"
  v = substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 2)
  gsub(/"/, "", v)
  return v
}
BEGIN {
  printf "| goal | figure | numtrap | target | met | direct | floor | ring | tmux | screen | dtach |\n"
  printf "|-----:|--------|--------:|--------|:---:|-------:|------:|-----:|-----:|-------:|------:|\n"
}
/^BENCH-RESULT / {
  ok = field($0, "ok"); met = ok == "1" ? "yes" : (ok == "0" ? "NO" : "-")
  printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", field($0, "goal"), field($0, "what"),
         field($0, "value"), field($0, "target"), met, field($0, "direct"), field($0, "floor"),
         field($0, "ring"), field($0, "tmux"), field($0, "screen"), field($0, "dtach")
}' < <(sort -s -t= -k2,2n "$results")
echo
echo "Peers: the same figure for the shell or cat alone (direct), the two floors (relays without a"
echo "screen model: floor, a copy loop whose every write completes, bench/relay/CopyRelay.cpp; ring, the"
echo "best one-thread relay, a ring between pty and terminal, bench/relay/RingRelay.cpp), tmux, GNU screen"
echo "and dtach; goal 1's peers are their time over the ring floor's. The bench terminal answers the"
echo "start-up queries as xterm does; 'silent terminal': one that never answers. '-': not measured."
exit $status
