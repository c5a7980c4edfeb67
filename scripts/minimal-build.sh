#!/usr/bin/env bash
# The README's install route as on a machine with only a compiler and CMake:
# in a private mount namespace (root needed) the test and benchmark
# libraries, g++-multilib's 32-bit headers, tmux, clang and lintian are
# hidden; a clean copy of the tree is configured, built on CPUS and
# installed into a scratch prefix.
#   sudo scripts/minimal-build.sh [CPUS]      (default: 0,1)
set -euo pipefail
cpus=${1:-0,1}
src=$(cd "$(dirname "$0")/.." && pwd)
if [ "${NUMTRAP_MINIMAL_INSIDE:-}" != 1 ]; then
  exec unshare -m --propagation private env NUMTRAP_MINIMAL_INSIDE=1 "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
empty="$work/empty" && mkdir "$empty"
for d in /usr/include/gtest /usr/include/gmock /usr/include/benchmark /usr/src/googletest \
         /usr/lib/x86_64-linux-gnu/cmake/GTest /usr/lib/x86_64-linux-gnu/cmake/benchmark; do
  [ -d "$d" ] && mount --bind "$empty" "$d"
done
gnu=/usr/include/x86_64-linux-gnu/gnu
if [ -d "$gnu" ]; then
  mkdir "$work/gnu" && cp -a "$gnu/." "$work/gnu/"
  rm -f "$work"/gnu/stubs-32.h "$work"/gnu/stubs-x32.h
  mount --bind "$work/gnu" "$gnu"
fi
for f in /usr/bin/tmux /usr/bin/clang /usr/bin/clang++ /usr/bin/lintian; do
  [ -e "$f" ] && mount --bind /dev/null "$f"
done
mkdir "$work/tree"
(cd "$src" && git ls-files -z | xargs -0 cp --parents -t "$work/tree")
cd "$work/tree"
start=$(date +%s.%N)
taskset -c "$cpus" cmake -S . -B build >"$work/log" 2>&1 &&
  taskset -c "$cpus" cmake --build build --parallel >>"$work/log" 2>&1 || { tail -30 "$work/log"; exit 1; }
took=$(echo "$(date +%s.%N) - $start" | bc)
grep -E "^-- NUMTRAP_" "$work/log" || true
cmake --install build --prefix "$work/inst" >/dev/null
printf 'built and installed in %.1f s on CPUs %s: %s\n' "$took" "$cpus" \
  "$(cd "$work/inst" && find . -type f | sort | tr '\n' ' ')"
