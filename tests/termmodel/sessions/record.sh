#!/usr/bin/env bash
# Records the sessions replayed by the differential test: each program runs under
# `script` in a tmux pane of the given size, driven with send-keys. Run by hand;
# the recordings are kept in this folder (header and footer lines of `script` cut).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sock=numtrap-record-$$
work=$(mktemp -d)
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# record NAME COLS ROWS COMMAND -- KEYS...   (a key "@N" waits N tenths of a second)
# ./record.sh NAME... records only those sessions.
wanted=" $* "
record() {
  local name=$1 cols=$2 rows=$3 cmd=$4
  if [ "$wanted" != "  " ] && [[ $wanted != *" $name "* ]]; then return; fi
  shift 4
  [ "$1" = "--" ] && shift
  tmux -L "$sock" -f /dev/null new-session -d -s rec -x "$cols" -y "$rows" \
    "cd $work && TERM=xterm-256color LANG=C.UTF-8 script -q -c \"$cmd\" $work/raw"
  sleep 0.5
  for k in "$@"; do
    if [[ $k == @* ]]; then sleep "$(echo "${k#@}" | awk '{print $1/10}')"; else tmux -L "$sock" send-keys -t rec "$k" || true; fi
  done
  while tmux -L "$sock" has-session -t rec 2>/dev/null; do sleep 0.2; done
  # cut the "Script started" line and the "Script done" line
  sed '1d' "$work/raw" | sed '$d' | head -c -1 > "$here/$name.${cols}x${rows}.typescript"
}

printf 'int main(void) {\n  /* comment */\n  return 0;\n}\n' > "$work/hello.c"
for i in $(seq 1 60); do echo "line $i: some text to page through, with words"; done > "$work/text.txt"

record bash 80 24 "env -i TERM=xterm-256color HOME=$work PS1='\\[\\e[1;32m\\]user@host\\[\\e[0m\\]:\\[\\e[1;34m\\]~\\[\\e[0m\\]\\$ ' bash --norc -i" -- \
  "ls --color=always -la /usr/share/doc | head -30" Enter @5 \
  "printf '\\e[38;5;208mOrange\\e[0m \\e[38;2;10;200;30mGreen\\e[0m \\e[1;4;3mbold\\e[0m \\u4e2d\\u6587 e\\u0301\\n'" Enter @5 \
  "echo -e 'a\\tb\\tc'; printf '%s\\n' {1..30}" Enter @5 exit Enter
record less 80 24 "less -R text.txt" -- @5 Space @3 Space @3 "/words" Enter @3 b @3 G @3 q
record man 80 24 "MANPAGER='less -R' man ls" -- @10 Space @3 Space @3 q
record vim 80 24 "vim --clean -N hello.c" -- @10 j j A " // more" Escape @3 o "x = 1;" Escape @3 ":set nu" Enter @3 dd @3 ":q!" Enter
record top 100 30 "top -d 0.3 -n 6" -- @40
record htop 100 30 "htop -d 3" -- @20 F6 @3 Escape @3 q
record mc 80 24 "mc -u --nosubshell $work" -- @20 Down Down @3 F3 @5 q @3 F10 @3 Enter
record vim-wide 120 40 "vim --clean -N text.txt" -- @10 ":syntax on" Enter ":set list" Enter 30j @3 "/words" Enter @3 "ciwWORDS" Escape @3 ":vsplit" Enter @5 ":q!" Enter ":q!" Enter
record bash-narrow 50 20 "env -i TERM=xterm-256color HOME=$work PS1='\\$ ' bash --norc -i" -- \
  "ls --color=always -l /usr/bin | head -25" Enter @5 "printf '%s' {1..60}; echo" Enter @3 exit Enter
record git 80 24 "git -C $here/../../../../../.. log --color=always -p -3 | less -R" -- @10 Space @3 q

[ "$wanted" = "  " ] || exit 0

# Sequences programs send, written directly (no program needed). Kept clear of the
# places where tmux is not xterm (EL/BS at a pending wrap, IL outside the region,
# mode 1048, CHT which tmux lacks), which the unit tests pin down instead.
{
  printf '\e[H\e[2J\e[1;31mred\e[0m \e[38;5;208m208\e[0m \e[38;2;10;200;30mrgb\e[0m \e[48;5;17mbg\e[0m'
  printf ' \e[1;2;3;4;5;7;9mmany\e[0m \e[4:3mcurly\e[4:0m \e[21mdbl\e[24m \e[38:2::1:2:3mcolon\e[0m \e[53mover\e[55m\r\n'
  printf '\e[91mbright\e[0m \e[102mbrightbg\e[0m \e[8mhidden\e[28m \e[7mrev\e[27m \e[2mdim\e[22m\r\n'
  printf '\xe4\xb8\xad\xe6\x96\x87 e\xcc\x81 \xf0\x9f\x98\x80 \xe2\x94\x8c\xe2\x94\x80\r\n'
  printf '\e[5;79H\xe4\xb8\xadX\r\n'                            # wide character wraps first
  printf 'abcdefghij\e[7;3H\e[4hINS\e[4l\e[7;1H\e[2@\e[7;12H\e[3P\e[7;5H\e[2X\r\n'
  printf '\e(0lqqqk\e(B x\e)0\x0eax\x0f\r\n'
  printf '\ta\tb\e[3g\e[10;20H\eH\r\tc\e[11;1H\t\td\r\n'
  printf 'z\e[5b\r\n'
  printf '\e[14;1H1\r\n2\r\n3\r\n4\r\n5\e[14;18r\e[16;1H\e[2L\e[18;1H\e[M\e[14;1H\e[S\e[T\e[r'
  printf '\e[20;1H\e[44m\e[K\e[0m\e[21;1Hxyz\e[41m\e[1K\e[0m\e[21;10H\e[42m\e[3X\e[0m'
  printf '\e[22;1H\e[?7l%s\e[?7h' "$(printf '%090d' 0)"
  printf '\e[23;75H0123456789'                                 # autowrap into the last row
  printf '\e7\e[2;50H\e[1;35mSAVED\e8more\e[0m'
  printf '\e[?1h\e=\e[?25l\e[10;40H'
} > "$here/edges.80x24.typescript"
{
  printf 'main screen text\e[?1049h\e[H\e[2Jalt screen\e[3;3H\e[1;33mcolour\e[0m'
  printf '\e[5;10r\e[?6h\e[1;1Horigin\e[20;1Hclamped\e[?6l\e[r\e[24;80H\xe4\xb8\xad!'
} > "$here/alt.80x24.typescript"
