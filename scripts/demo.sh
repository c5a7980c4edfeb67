#!/usr/bin/env bash
# make demo: a short PFXTOOL session on the sample files, in ./demo.
# (NUMTRAP's resident demo takes over here once the terminal host is in.)
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
rm -rf "$src/demo" && mkdir "$src/demo" && cd "$src/demo"
cp "$src/data/DETROIT.TXT" detroit.txt
run() { echo "\$ pfxtool $*"; "$build/pfxtool" "$@"; }
run c detroit.txt detroit.dat
run -a detroit.dat 356 325 465
run r detroit.dat 224
run t detroit.dat local.txt
echo "\$ ls"; ls
