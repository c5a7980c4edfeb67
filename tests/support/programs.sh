# Sourced by shell tests: need PROGRAM... fails (status 1) naming the group
# of scripts/install-deps.sh that installs a program that is not there, or
# that no group installs one (tests/support/programs.txt lists them).
programs_list="$(dirname "${BASH_SOURCE[0]}")/programs.txt"
need() {
  local name entry
  for name in "$@"; do
    entry=$(awk -v p="$name" '$1 == p && $1 !~ /^#/ {print $2, $3}' "$programs_list")
    if [ -z "$entry" ]; then
      echo "FAIL: no group installs $name: add it to tests/support/programs.txt and its package to scripts/install-deps.sh" >&2
      exit 1
    fi
    if ! command -v "$name" >/dev/null; then
      set -- $entry
      echo "FAIL: $name is not installed: \`scripts/install-deps.sh $2\` installs it (package $1); \`make test\` runs that" >&2
      exit 1
    fi
  done
}
