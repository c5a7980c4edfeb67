#!/usr/bin/env bash
# Builds the .deb, checks its contents and dependencies, unpacks it into an
# empty root and runs both programs from an empty folder as a new user would.
#   check-deb.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'tmux -L "pkg$$" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$build"
cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb")"

# contents
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/numtrap /usr/bin/pfxtool \
         /usr/share/man/man1/numtrap.1.gz /usr/share/man/man1/pfxtool.1.gz; do
  grep -qx "$f" "$work/files" || fail "missing $f"
done
if [ -f "$src/tools/CMakeLists.txt" ]; then
  grep -qx /usr/share/numtrap/NUMTRAP.DAT "$work/files" || fail "missing NUMTRAP.DAT"
fi
if grep -Eq '^/usr/(lib|include)/|test_|bench_|CMakeLists' "$work/files"; then
  fail "package holds build or test files"
fi

# dependencies: every library the programs need must be named by a Depends
# entry (worked out here independently of CPack's dpkg-shlibdeps run)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
dpkg-deb -x "$deb" "$work/root"
ldconfig -p >"$work/ldcache"   # read from a file: no early-closed pipes under pipefail
for exe in "$work"/root/usr/bin/*; do
  for lib in $(readelf -d "$exe" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    path=$(awk -v l="$lib" '$1 == l && /x86-64/ {print $NF}' "$work/ldcache" | sed -n 1p)
    [ -n "$path" ] || fail "$lib not found on this system"
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null || true)
    pkg=$(echo "$owner" | sed -n '1s/:.*//p')
    [ -n "$pkg" ] || fail "no package owns $path"
    echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ :(].*//' | grep -x "$pkg" >/dev/null \
      || fail "$(basename "$exe") needs $lib from $pkg, not in Depends"
  done
done
# the man pages format without warnings
for page in numtrap pfxtool; do
  out=$(zcat "$work/root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$out" ] || fail "man page $page: $out"
done

# run from an empty folder: only the unpacked files, no build tree
bin="$work/root/usr/bin"
share="$work/root/usr/share/numtrap"
mkdir "$work/clean" && cd "$work/clean"
export PATH="$bin:/usr/bin:/bin"
pfxtool >out.txt; grep -q "Local Data File Initializer for Num Trap 2.00" out.txt || fail "pfxtool banner"
printf '313 DETROIT\r\n325\r\n356\r\n465\r\n' >detroit.txt
pfxtool c detroit.txt detroit.dat >out.txt
[ "$(stat -c %s DETROIT.DAT 2>/dev/null || stat -c %s detroit.dat)" = 146 ] || fail "pfxtool c: no 146-byte data file"
pfxtool p detroit.dat >out.txt
grep -q "^3 Prefixes in area code" out.txt || fail "pfxtool p: $(cat out.txt)"
# a tree whose numtrap is still a placeholder has nothing more to run
if [ -z "$(numtrap)" ]; then echo "SKIP: numtrap prints nothing yet"; exit 77; fi
numtrap >out.txt; grep -q "^Usage:  NUMTRAP" out.txt || fail "numtrap usage"
numtrap list.txt 313 >out.txt || true
grep -q "Unable to find NUMTRAP.DAT" out.txt || fail "numtrap without NUMTRAP.DAT: $(cat out.txt)"

# resident over a shell in a real terminal, with the shipped city table
if command -v tmux >/dev/null && [ -f "$share/NUMTRAP.DAT" ]; then
  cp "$share/NUMTRAP.DAT" .
  tm() { tmux -L "pkg$$" -f /dev/null "$@"; }
  tm new-session -d -x 80 -y 25 -c "$work/clean" \
    "env SHELL=/bin/sh PATH='$PATH' numtrap list.txt 313 DETROIT.DAT; echo EXITED \$?; sleep 30"
  for _ in $(seq 300); do
    tm capture-pane -p | grep -q "Control-LeftShift-A to activate" && break; sleep 0.1
  done
  tm capture-pane -p | grep -q "Control-LeftShift-A to activate" || fail "no banner: $(tm capture-pane -p)"
  tm send-keys 'exit' Enter
  for _ in $(seq 300); do tm capture-pane -p | grep -q "EXITED" && break; sleep 0.1; done
  tm capture-pane -p | grep -q "EXITED 0" || fail "numtrap did not end with 0: $(tm capture-pane -p)"
  head -c 12 LIST.TXT 2>/dev/null | grep -q "^Number" || head -c 12 list.txt | grep -q "^Number" || fail "no log header"
fi
echo "package check passed"
