#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, apt-get and sudo:
# what each group asks apt-get for, and that nothing runs once all is there.
#   install-deps-test.sh PATH/TO/install-deps.sh
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/bin"
# dpkg-query: the packages listed in $work/installed are installed
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
shift 2   # -W -f=FORMAT
for p in "$@"; do grep -qx "$p" "$STUB_DIR/installed" && echo "ii $p"; done
exit 0
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$STUB_DIR/apt.log"
STUB
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work"/bin/*
# hermetic: the script sees the stand-ins and the few tools it runs, never
# what this machine happens to have installed
for tool in bash sh env awk grep id sed tr cat rm chmod; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
provide() {  # stand-ins for the commands of the groups named
  local c
  for c in $("$script" --commands "$@"); do printf '#!/bin/sh\n' >"$work/bin/$c"; chmod +x "$work/bin/$c"; done
}
export STUB_DIR=$work PATH="$work/bin"

run() { : >"$work/apt.log"; "$script" "$@" >/dev/null; }
asked() { sed -n 's/^apt-get install -y -qq --no-install-recommends //p' "$work/apt.log" | tr ' ' '\n'; }

# nothing installed by dpkg: a group asks for its own packages only
: >"$work/installed"
provide build
run build
! grep -q install "$work/apt.log" || fail "build group: apt-get for tools whose commands are there: $(cat "$work/apt.log")"
run build test
asked | grep -qx libgtest-dev || fail "test group does not ask for libgtest-dev"
asked | grep -Eqx 'clang|libclang-rt-dev|libbenchmark-dev|libphonenumber-dev' \
  && fail "test group asks for fuzz or bench packages: $(asked | tr '\n' ' ')"
run build bench
asked | grep -qx libbenchmark-dev || fail "bench group does not ask for libbenchmark-dev"
run build fuzz
asked | grep -qx libclang-rt-dev || fail "fuzz group does not ask for libclang-rt-dev"
"$script" --list build | grep -Eqx 'clang|libclang-rt-dev|libgtest-dev' && fail "make demo's group holds test or fuzz packages"

# everything there: not even apt-get update
"$script" --list build test dos bench fuzz >"$work/installed"
provide build test dos bench fuzz
run build test dos bench fuzz
[ ! -s "$work/apt.log" ] || fail "apt-get ran with everything present: $(cat "$work/apt.log")"
echo "install-deps groups passed"
