#!/usr/bin/env bash
# The route a user runs from a clone: plain cmake, build, install. It builds
# the programs only (no test or benchmark, whatever libraries the machine
# has), without a compiler warning, and installs only what belongs under
# the prefix (the package's own Debian files stay in the package).
#   plain-build-test.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$src" -B "$work/b" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$work/b" --parallel 4 >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build"; }
if grep -q "warning:" "$work/build.log"; then
  grep -A4 "warning:" "$work/build.log" | head -40
  fail "the Release build warns"
fi
built=$(find "$work/b" -type f -executable \( -name 'test_*' -o -name 'bench_*' -o -name 'fuzz_*' \) | head -5)
[ -z "$built" ] || fail "tests or benchmarks built without being asked for: $built"

cmake --install "$work/b" --prefix "$work/usr" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
(cd "$work/usr" && find . -type f | sed 's|^\./||' | sort) >"$work/files"
for f in bin/numtrap bin/pfxtool share/numtrap/NUMTRAP.DAT share/numtrap/README.md \
         share/man/man1/numtrap.1.gz share/doc/numtrap/copyright share/doc/numtrap/PFXTOOL.DOC; do
  grep -qx "$f" "$work/files" || fail "not installed: $f"
done
if grep -E 'lintian|changelog\.Debian' "$work/files"; then
  fail "cmake --install put the package's Debian files under the prefix"
fi
echo "plain route: programs only, no warning, $(wc -l <"$work/files") files installed"
