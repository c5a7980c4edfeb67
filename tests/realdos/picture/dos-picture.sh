#!/usr/bin/env bash
# The README's picture of the bar on DOS: NUMTRAP.COM resident in DOSBox
# over the sample screen, the hot key and Down twice typed by TESTDRV.COM,
# whose snapshot of display memory at the next key read is rendered to PNG
# with the VGA console font.
#   tests/realdos/picture/dos-picture.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/packaging/screenshots/numtrap-dos-bar.png}
font=/usr/share/consolefonts/Uni2-VGA16.psf.gz
need=()
[ -e "$font" ] || need+=(console-setup-linux)
[ -e /usr/include/zlib.h ] || need+=(zlib1g-dev)
[ -x /usr/bin/dosbox ] || need+=(dosbox)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/home"
cp "$build/dos/NUMTRAP.COM" "$build/dos/TESTDRV.COM" "$build/NUMTRAP.DAT" "$build/DETROIT.DAT" "$work/c/"
cp "$root/data/SCREEN.TXT" "$work/c/SCREEN.TXT"
printf 'SHOW SCREEN.TXT\r\nKEYS DOWN DOWN ESC\r\nHOT\r\n' >"$work/c/PIC.TXT"
printf '@echo off\r\nNUMTRAP LIST.TXT 313 DETROIT.DAT\r\nTESTDRV PIC.TXT P\r\n' >"$work/c/RUN.BAT"
printf '[dosbox]\nmachine=vgaonly\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[autoexec]\nmount c %s\nc:\ncall RUN.BAT\nexit\n' \
  "$work/c" >"$work/dosbox.conf"
HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 dosbox -conf "$work/dosbox.conf" >/dev/null 2>&1
[ -e "$work/c/P003.SNP" ] || { echo "no snapshot from DOSBox" >&2; cat "$work/c/P.LOG" >&2 || true; exit 1; }
g++ -std=c++20 -O2 -I"$root" "$root/tests/realdos/picture/snap-to-sgr.cpp" "$root/common/charset/Cp437.cpp" \
  -o "$work/snap-to-sgr"
g++ -std=c++20 -O2 "$root/scripts/render-capture.cpp" -lz -o "$work/render-capture"
"$work/snap-to-sgr" "$work/c/P003.SNP" >"$work/capture.txt"
mkdir -p "$(dirname "$out")"
"$work/render-capture" "$font" 80 25 "$out" <"$work/capture.txt"
echo "wrote $out"
