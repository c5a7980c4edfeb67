#!/usr/bin/env bash
# make demo: NUMTRAP resident over a shell in ./demo, with a screen of sample
# numbers to pop it up over. Needs a terminal of at least 80 columns.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
demo="$src/demo"
rm -rf "$demo" && mkdir "$demo"
cp "$build/NUMTRAP.DAT" "$build/DETROIT.DAT" "$demo/"
cp "$src/data/NUMBERS.TXT" "$demo/SAMPLE.TXT"

# The shell NUMTRAP starts: it shows the sample screen and the hot keys, then
# becomes the user's own shell.
cat >"$demo/demo-shell" <<'SHELL'
#!/bin/sh
SHELL="${NUMTRAP_DEMO_SHELL:-/bin/sh}"
export SHELL
unset NUMTRAP_DEMO_SHELL
clear
cat SAMPLE.TXT
printf '\033[7m Ctrl+Shift+A (or Ctrl+\\) pops up NUMTRAP, Esc closes it, Alt-X unloads it. \033[0m\n'
exec "$SHELL"
SHELL
chmod +x "$demo/demo-shell"

if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "make demo needs a terminal (it starts NUMTRAP resident over a shell)." >&2
  exit 1
fi
cd "$demo"
NUMTRAP_DEMO_SHELL="${SHELL:-/bin/sh}" SHELL="$demo/demo-shell" \
  "$build/numtrap" NUMBERS.TXT 313 DETROIT.DAT
echo "NUMTRAP has ended; the numbers you saved:"
cat NUMBERS.TXT
