#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Does nothing when everything is already there.
set -euo pipefail

# package:command-or-file that proves it is installed
needs=(
  "cmake:/usr/bin/cmake"
  "g++:/usr/bin/g++"
  "make:/usr/bin/make"
  "pkg-config:/usr/bin/pkg-config"
  "libgtest-dev:/usr/include/gtest/gtest.h"
  "libgmock-dev:/usr/include/gmock/gmock.h"
  "libbenchmark-dev:/usr/include/benchmark/benchmark.h"
  "tmux:/usr/bin/tmux"
  "less:/usr/bin/less"
  "vim:/usr/bin/vim"
  "procps:/usr/bin/ps"
  "clang:/usr/bin/clang++"
  "dpkg-dev:/usr/bin/dpkg-shlibdeps"
  "groff-base:/usr/bin/groff"
  "libclang-rt-dev:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a"
  # dos: g++ -m16 needs the 32-bit headers; the DOS tests run in DOSBox
  "g++-multilib:/usr/include/x86_64-linux-gnu/gnu/stubs-32.h"
  "dosbox:/usr/bin/dosbox"
)
# optional extras (benchmark peers); a failure to get them is not fatal
optional=(
  "libphonenumber-dev:/usr/include/phonenumbers/phonenumberutil.h"
  "screen:/usr/bin/screen"
  "dtach:/usr/bin/dtach"
)

missing=()
for entry in "${needs[@]}"; do
  [ -e "${entry#*:}" ] || missing+=("${entry%%:*}")
done
missing_opt=()
if [ "${WITH_OPTIONAL:-1}" = 1 ]; then
  for entry in "${optional[@]}"; do
    [ -e "${entry#*:}" ] || missing_opt+=("${entry%%:*}")
  done
fi
[ ${#missing[@]} -eq 0 ] && [ ${#missing_opt[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "installing: ${missing[*]} ${missing_opt[*]}"
$sudo apt-get update -qq || true
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for pkg in "${missing_opt[@]}"; do
  $sudo apt-get install -y -qq --no-install-recommends "$pkg" || echo "optional package $pkg not installed"
done
