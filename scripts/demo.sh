#!/usr/bin/env bash
# make demo: NUMTRAP resident over a shell in ./demo, with a screen of sample
# numbers to pop it up over. Needs a terminal of at least 80 columns.
# The log, demo/NUMBERS.TXT, is kept from one demo to the next.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
demo="${NUMTRAP_DEMO_DIR:-$src/demo}"  # another folder for the tests
log="$demo/NUMBERS.TXT"
mkdir -p "$demo"
# the shipped files are refreshed, the user's log never touched
cp "$build/NUMTRAP.DAT" "$build/DETROIT.DAT" "$src/data/SCREEN.TXT" "$demo/"

# The hot key that works here, decided as NUMTRAP decides it at load (its
# first line), then NUMTRAP's own hint lines, if any, which the sample
# screen would clear away.
if [ -t 0 ] && [ -t 1 ]; then
  hotkey=$("$build/numtrap-hotkey")
else
  hotkey="Ctrl+\\"
fi
key=${hotkey%%$'\n'*}
hints=""
[ "$hotkey" = "$key" ] || hints=${hotkey#*$'\n'}
if [ "$key" = "Ctrl+Shift+A" ]; then
  keys="Ctrl+Shift+A (or Ctrl+\\)"
else
  keys=$key
fi

# The shell NUMTRAP starts: it shows the sample screen, the hot key that
# works here and NUMTRAP's hint lines, then becomes the user's own shell.
cat >"$demo/demo-shell" <<'SHELL'
#!/bin/sh
SHELL="${NUMTRAP_DEMO_SHELL:-/bin/sh}"
export SHELL
unset NUMTRAP_DEMO_SHELL
clear
cat SCREEN.TXT
printf '\033[7m %s pops up NUMTRAP, Esc closes it, Alt-X unloads it. \033[0m\n' "$NUMTRAP_DEMO_KEYS"
[ -z "$NUMTRAP_DEMO_HINTS" ] || printf '%s\n' "$NUMTRAP_DEMO_HINTS"
echo "The numbers you save go to $NUMTRAP_DEMO_LOG; exit ends the demo."
unset NUMTRAP_DEMO_LOG NUMTRAP_DEMO_KEYS NUMTRAP_DEMO_HINTS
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
# what the session writes is newer than this (F5 may name other logs)
since="$demo/.session-start"
: >"$since"
cd "$demo"
status=0
NUMTRAP_DEMO_LOG="$log" NUMTRAP_DEMO_KEYS="$keys" NUMTRAP_DEMO_HINTS="$hints" \
  NUMTRAP_DEMO_SHELL="${SHELL:-/bin/sh}" SHELL="$demo/demo-shell" \
  "$build/numtrap" NUMBERS.TXT 313 DETROIT.DAT || status=$?

# Every log the session wrote: files changed since it began that start with
# the log's header, in the demo folder and the home folder (F5 takes a
# relative name in the folder of the program in front).
header=$(head -n 1 "$log" 2>/dev/null || true)
home=${HOME:-$demo}
written=()
if [ -n "$header" ]; then
  while IFS= read -r -d '' f; do
    [ "$(head -n 1 "$f" 2>/dev/null)" = "$header" ] && written+=("$f")
  done < <(find "$demo" -xdev -type f -newer "$since" -size -10M -print0 2>/dev/null
           find "$home" -xdev -maxdepth 3 -path "$demo" -prune -o \
             -type f -newer "$since" -size -10M -print0 2>/dev/null)
fi
rm -f "$since"
if [ ${#written[@]} -eq 0 ]; then
  echo "NUMTRAP has ended; this session wrote no log in $demo or $home."
else
  echo "NUMTRAP has ended; the logs this session wrote in $demo and $home:"
fi
for f in "${written[@]}"; do
  echo "== $f"
  cat "$f"
done
exit $status
