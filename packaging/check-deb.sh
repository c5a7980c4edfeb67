#!/usr/bin/env bash
# Builds the .deb, runs lintian on it (any error or warning fails), checks its
# contents and dependencies, installs it into an empty root and runs both
# programs there as an ordinary user, the installed samples read-only.
#   check-deb.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d)
sock="pkg$$"
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=../tests/support/programs.sh
source "$src/tests/support/programs.sh"
need lintian dpkg-shlibdeps groff tmux

# the ordinary user: nobody when we are root, else ourselves
if [ "$(id -u)" -eq 0 ]; then
  uid=$(id -u nobody); gid=$(id -g nobody)
  as_user() { setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"; }
else
  uid=$(id -u)
  as_user() { "$@"; }
fi
trap 'as_user tmux -L "$sock" kill-server 2>/dev/null || true; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

cd "$build"
cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb")"

# lintian, as a user (it warns about running as root), from a folder that
# user may enter: the build tree may lie below one only we can (mktemp -d)
chmod 755 "$work" "$work/out"
(cd "$work" && as_user lintian --fail-on error,warning --no-cfg "$deb") >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian"; }
echo "lintian: no error or warning"

# the long description: continuation lines of one blank, which apt wraps
dpkg-deb -f "$deb" Description | tail -n +2 >"$work/description"
[ -s "$work/description" ] || fail "no long description"
! grep -q '^  ' "$work/description" || fail "description lines that apt shows unwrapped: $(cat "$work/description")"

# contents
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/numtrap /usr/bin/pfxtool \
         /usr/share/man/man1/numtrap.1.gz /usr/share/man/man1/pfxtool.1.gz \
         /usr/share/doc/numtrap/copyright /usr/share/doc/numtrap/changelog.Debian.gz \
         /usr/share/bash-completion/completions/numtrap /usr/share/bash-completion/completions/pfxtool \
         /usr/share/numtrap/NUMTRAP.DAT /usr/share/numtrap/DETROIT.DAT /usr/share/numtrap/SCREEN.TXT \
         /usr/share/numtrap/README.md /usr/share/doc/numtrap/PFXTOOL.DOC /usr/share/numtrap/dos/PFXTOOL.DOC \
         /usr/share/lintian/overrides/numtrap \
         /usr/share/numtrap/dos/NUMTRAP.COM /usr/share/numtrap/dos/PFXTOOL.COM; do
  grep -qx "$f" "$work/files" || fail "missing $f"
done
if grep -Eq '^/usr/(lib|include)/|test_|bench_|CMakeLists' "$work/files"; then
  fail "package holds build or test files"
fi

# install into an empty root (its own dpkg database; the host's libraries
# stand in for the dependencies, checked below)
root="$work/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
dpkg --instdir="$root" --admindir="$root/var/lib/dpkg" --force-depends --force-not-root \
  --log=/dev/null --install "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --install"; }
dpkg --admindir="$root/var/lib/dpkg" -s numtrap | grep -q "^Status: install ok installed" \
  || fail "not installed in the empty root"
for exe in "$root"/usr/bin/*; do
  ! readelf -S "$exe" | grep -q '\.symtab' || fail "$(basename "$exe") is not stripped"
  readelf -d "$exe" | grep -q "BIND_NOW" || fail "$(basename "$exe"): no -z now"
  readelf -h "$exe" | grep -q "DYN" || fail "$(basename "$exe"): not PIE"
done

# dependencies: every library the programs need must be named by a Depends
# entry (worked out here independently of CPack's dpkg-shlibdeps run)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
ldconfig -p >"$work/ldcache"   # read from a file: no early-closed pipes under pipefail
for exe in "$root"/usr/bin/*; do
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
  out=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$out" ] || fail "man page $page: $out"
done

# bash completion: pfxtool's commands and data files, numtrap's local data file
if [ -f /usr/share/bash-completion/bash_completion ]; then
  mkdir "$work/complete" && touch "$work/complete/A.DAT" "$work/complete/b.dat" "$work/complete/C.TXT"
  got=$(cd "$work/complete" && bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1/pfxtool"; source "$1/numtrap"
    try() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
            "_${1}" "$1" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"; printf "%s;" "$(printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " ")"; }
    try pfxtool ""; try pfxtool p ""; try pfxtool -c ""; try pfxtool c x.txt ""; try numtrap LOG.TXT 313 ""
  ' _ "$root/usr/share/bash-completion/completions")
  want="--help --version -V -h a c d p r t ;A.DAT b.dat ;C.TXT ;A.DAT b.dat ;A.DAT b.dat ;"
  [ "$got" = "$want" ] || fail "bash completion: got '$got', want '$want'"
fi

# the installed README speaks of the installed files, not of a build tree
! grep -Eq 'build/|data/|make (demo|test|build)' "$root/usr/share/numtrap/README.md" \
  || fail "the installed README names files of the source tree"

# run as the ordinary user from a folder of their own: only the installed
# files, no build tree; the installed samples are read-only
bin="$root/usr/bin"
share="$root/usr/share/numtrap"
chmod -R a-w "$share"
touch "$work/installed"   # nothing under $share may change after this
home="$work/home"
mkdir "$home" && chown "$uid" "$home" && chmod 700 "$home"
chmod 755 "$root"
run() { as_user env -i HOME="$home" PATH="$bin:/usr/bin:/bin" TERM=xterm "$@"; }
cd "$home"
run pfxtool >out.txt 2>&1 || true
grep -q "Local Data File Initializer for Num Trap 2.00" out.txt || fail "pfxtool banner: $(cat out.txt)"
run pfxtool p "$share/DETROIT.DAT" >out.txt 2>&1 || fail "pfxtool p on the read-only sample: $(cat out.txt)"
grep -q "Prefixes in area code" out.txt || fail "pfxtool p: $(cat out.txt)"
run pfxtool t "$share/DETROIT.DAT" detroit.txt >out.txt 2>&1 || fail "pfxtool t: $(cat out.txt)"
run pfxtool c detroit.txt mine.dat >out.txt 2>&1 || fail "pfxtool c: $(cat out.txt)"
cmp -s MINE.DAT "$share/DETROIT.DAT" 2>/dev/null || cmp -s mine.dat "$share/DETROIT.DAT" \
  || fail "pfxtool t then c does not give the sample back"
run numtrap >out.txt 2>&1 || true
grep -q "^Usage:  NUMTRAP" out.txt || fail "numtrap usage: $(cat out.txt)"
mkdir empty && chown "$uid" empty
(cd empty && run numtrap list.txt 313 >../out.txt 2>&1) || true
grep -q "Unable to find NUMTRAP.DAT" out.txt || fail "numtrap without NUMTRAP.DAT: $(cat out.txt)"

# resident over a shell in a real terminal, started in the folder of the
# read-only city table with the read-only sample local data file, the log
# named by its whole path at home
tm() { as_user env -i HOME="$home" SHELL=/bin/sh TERM=xterm PATH="$bin:/usr/bin:/bin" tmux -L "$sock" -f /dev/null "$@"; }
tm new-session -d -x 80 -y 25 -c "$share" \
  "env SHELL=/bin/sh numtrap '$home/list.txt' 313 DETROIT.DAT; echo EXITED \$?; sleep 30"
for _ in $(seq 300); do
  tm capture-pane -p 2>/dev/null | grep -q "Control-LeftShift-A to activate" && break; sleep 0.1
done
tm capture-pane -p 2>/dev/null | grep -q "Control-LeftShift-A to activate" || fail "no banner: $(tm capture-pane -p)"
tm send-keys 'exit' Enter
for _ in $(seq 300); do tm capture-pane -p 2>/dev/null | grep -q "EXITED" && break; sleep 0.1; done
tm capture-pane -p 2>/dev/null | grep -q "EXITED 0" || fail "numtrap did not end with 0: $(tm capture-pane -p)"
head -c 6 "$home/list.txt" | grep -q "^Number" || fail "no log header in $home/list.txt"
[ -z "$(find "$share" -newer "$work/installed")" ] || fail "numtrap or pfxtool wrote into $share"
echo "package check passed"
