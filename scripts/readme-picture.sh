#!/usr/bin/env bash
# The README's picture of the bar: numtrap over the sample screen in a real
# terminal (a tmux pane of 80x25), the hot key pressed, the screen captured
# with its colours and rendered to PNG with the VGA console font.
#   scripts/readme-picture.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/packaging/screenshots/numtrap-bar.png}
font=/usr/share/consolefonts/Uni2-VGA16.psf.gz
need=()
[ -e "$font" ] || need+=(console-setup-linux)
[ -e /usr/include/zlib.h ] || need+=(zlib1g-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d)
sock="ntpicture$$"
tm() { tmux -L "$sock" -f "$work/tmux.conf" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
printf 'set -g status off\nset -s escape-time 0\nset -g default-terminal screen\n' >"$work/tmux.conf"
g++ -std=c++20 -O2 "$root/scripts/render-capture.cpp" -lz -o "$work/render-capture"
cp "$build/NUMTRAP.DAT" "$build/DETROIT.DAT" "$root/data/SCREEN.TXT" "$work/"

wait_for() {  # text, limit in tenths of a second
  for _ in $(seq "${2:-100}"); do tm capture-pane -p -t : | grep -q -- "$1" && return 0; sleep 0.1; done
  echo "timed out waiting for: $1" >&2; tm capture-pane -p -t : >&2; return 1
}
tm new-session -d -x 80 -y 25 -c "$work" \
  "env -u NUMTRAP_SOCKET SHELL=/bin/sh PS1='$ ' ENV= '$build/numtrap' LIST.TXT 313 DETROIT.DAT"
wait_for "Control-LeftShift-A to activate."
tm send-keys -t : -l 'clear; cat SCREEN.TXT'; tm send-keys -t : Enter
wait_for "use your default area code."
tm send-keys -t : -H 1b 5b 39 37 3b 36 75          # Ctrl+Shift+A (CSI u)
wait_for "Num Trap 2.00"
tm send-keys -t : Down; tm send-keys -t : Down
wait_for "NEWYORK\|NoNwk\|NotLocal" 30 || true
tm capture-pane -p -e -t : >"$work/capture.txt"
mkdir -p "$(dirname "$out")"
"$work/render-capture" "$font" 80 25 "$out" <"$work/capture.txt"
tm send-keys -t : Escape
echo "wrote $out"
