#!/usr/bin/env bash
# make demo: NUMTRAP resident over a shell in ./demo, with a screen of sample
# numbers to pop it up over. Needs a terminal of at least 80 columns.
# The log, demo/NUMBERS.TXT, is kept from one demo to the next.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
demo="$src/demo"
log="$demo/NUMBERS.TXT"
mkdir -p "$demo"
# the shipped files are refreshed, the user's log never touched
cp "$build/NUMTRAP.DAT" "$build/DETROIT.DAT" "$src/data/SCREEN.TXT" "$demo/"

# The shell NUMTRAP starts: it shows the sample screen and the hot keys, then
# becomes the user's own shell.
cat >"$demo/demo-shell" <<'SHELL'
#!/bin/sh
SHELL="${NUMTRAP_DEMO_SHELL:-/bin/sh}"
export SHELL
unset NUMTRAP_DEMO_SHELL
clear
cat SCREEN.TXT
printf '\033[7m Ctrl+Shift+A (or Ctrl+\\) pops up NUMTRAP, Esc closes it, Alt-X unloads it. \033[0m\n'
echo "The numbers you save go to $NUMTRAP_DEMO_LOG; exit ends the demo."
unset NUMTRAP_DEMO_LOG
exec "$SHELL"
SHELL
chmod +x "$demo/demo-shell"

if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "make demo needs a terminal (it starts NUMTRAP resident over a shell)." >&2
  exit 1
fi
if [ -e "$log" ]; then
  echo "The demo log $log is kept; the numbers you save are added to it."
else
  echo "The numbers you save go to $log."
fi
cd "$demo"
status=0
NUMTRAP_DEMO_LOG="$log" NUMTRAP_DEMO_SHELL="${SHELL:-/bin/sh}" SHELL="$demo/demo-shell" \
  "$build/numtrap" NUMBERS.TXT 313 DETROIT.DAT || status=$?
if [ -f "$log" ]; then
  echo "NUMTRAP has ended; the numbers saved so far, in $log:"
  cat "$log"
fi
exit $status
