#!/usr/bin/env bash
# Installs the Debian packages that the named groups need, and nothing else.
#   scripts/install-deps.sh build            make demo: build and run the programs
#   scripts/install-deps.sh build test       make build, make test
#   scripts/install-deps.sh ... bench        make bench: Google Benchmark and the peers
#   scripts/install-deps.sh ... fuzz         make fuzz: clang and its fuzzer runtime
#   scripts/install-deps.sh --list GROUP...  print what the groups need
#   scripts/install-deps.sh --commands GROUP...  the commands that prove some of them
# A package counts as present when dpkg-query says it is installed, or, for
# the tools a machine may have from elsewhere, when its command is found.
# With everything present it exits at once, without apt-get.
set -euo pipefail

# "package" (proved by dpkg-query) or "package:command" (proved by the command)
build=(cmake:cmake g++:g++ make:make gzip:gzip)
test=(libgtest-dev libgmock-dev tmux:tmux less:less vim:vim procps:ps
      dpkg-dev:dpkg-shlibdeps groff-base:groff lintian:lintian bash-completion
      screen:screen
      xvfb:Xvfb xterm:xterm xdotool:xdotool)
# the DOS build, its DOSBox tests and its FreeDOS tier in QEMU (make dos;
# make test runs them): g++ -m16 needs the 32-bit headers of g++-multilib;
# mtools puts files on the boot floppy and takes them off; objdump checks
# that the processor test is 8086 code
dos=(g++-multilib dosbox:dosbox qemu-system-x86:qemu-system-i386 mtools:mcopy binutils:objdump)
bench=(libbenchmark-dev dtach:dtach libphonenumber-dev)
fuzz=(clang:clang++ libclang-rt-dev)

list=0 commands=0
if [ "${1:-}" = --list ]; then list=1; shift; fi
if [ "${1:-}" = --commands ]; then commands=1; shift; fi
[ $# -gt 0 ] || set -- build
wanted=()
for group in "$@"; do
  case $group in
    build) wanted+=("${build[@]}") ;;
    test) wanted+=("${test[@]}" "${dos[@]}") ;;
    dos) wanted+=("${dos[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
    fuzz) wanted+=("${fuzz[@]}") ;;
    *) echo "install-deps.sh: unknown group $group (build, test, dos, bench, fuzz)" >&2; exit 2 ;;
  esac
done
if [ $list = 1 ]; then printf '%s\n' "${wanted[@]%%:*}"; exit 0; fi
if [ $commands = 1 ]; then
  for entry in "${wanted[@]}"; do [[ $entry != *:* ]] || echo "${entry#*:}"; done
  exit 0
fi

# the packages dpkg knows as installed, in one call
by_package=()
for entry in "${wanted[@]}"; do [[ $entry == *:* ]] || by_package+=("$entry"); done
installed=""
if [ ${#by_package[@]} -gt 0 ] && command -v dpkg-query >/dev/null; then
  installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${by_package[@]}" 2>/dev/null |
              awk '$1 == "ii" {print $2}' || true)
fi
missing=()
for entry in "${wanted[@]}"; do
  if [[ $entry == *:* ]]; then
    command -v "${entry#*:}" >/dev/null || missing+=("${entry%%:*}")
  else
    grep -qx "$entry" <<<"$installed" || missing+=("$entry")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
# each package once, in order
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')

if ! command -v apt-get >/dev/null; then
  echo "install-deps.sh: not a Debian system; please install: ${missing[*]}" >&2
  exit 1
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "installing: ${missing[*]}"
$sudo apt-get update -qq || true
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
