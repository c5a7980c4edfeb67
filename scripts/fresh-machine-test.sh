#!/usr/bin/env bash
# make test as on a fresh machine: in a private mount namespace (root
# needed) every installed package that is neither in the base image nor
# needed (Depends, Pre-Depends) by the groups make test installs (build,
# test, dos) has its files under /usr hidden behind an overlay; a clean copy
# of the tree then runs make test, whose install step must find everything
# it needs without them.
#   sudo scripts/fresh-machine-test.sh BASE_PACKAGES [JOBS]
# BASE_PACKAGES: the base image's packages, one a line (the name first, or
# second after a tab, as in a list of "apt<TAB>name<TAB>version").
set -euo pipefail
base=$(realpath "$1")
jobs=${2:-6}
src=$(cd "$(dirname "$0")/.." && pwd)
if [ "${NUMTRAP_FRESH_INSIDE:-}" != 1 ]; then
  exec unshare -m --propagation private env NUMTRAP_FRESH_INSIDE=1 "$0" "$@"
fi
work=$(mktemp -d)
trap 'umount /usr 2>/dev/null || true; rm -rf "$work"' EXIT

# the packages to hide: installed, but neither needed (Depends, Pre-Depends)
# by the base (its list, the essential and required packages) nor by the groups
dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\t${Depends}, ${Pre-Depends}\t${Essential}\t${Priority}\n' |
  awk -F'\t' -v base="$base" -v wanted="$("$src/scripts/install-deps.sh" --list build test dos | tr '\n' ' ')" '
    function strip(s) { gsub(/\([^)]*\)|:[a-z0-9]+|[ \t]/, "", s); return s }
    function pick(name,   p) { name = strip(name); if (name in inst) return name
                               return (name in prov) ? prov[name] : "" }
    BEGIN { while ((getline l < base) > 0) { n = split(l, f, "\t"); b[n >= 2 && f[1] == "apt" ? f[2] : f[1]] = 1 } }
    $1 ~ /^ii/ { inst[$2] = 1; dep[$2] = $4
                 if ($5 == "yes" || $6 == "required" || $6 == "important") b[$2] = 1
                 n = split($3, ps, ","); for (i = 1; i <= n; i++) { p = strip(ps[i]); if (p != "") prov[p] = $2 } }
    END {
      n = split(wanted, todo, " "); top = n
      for (p in b) todo[++top] = p
      while (top > 0) {
        p = pick(todo[top--]); if (p == "" || (p in keep)) continue
        keep[p] = 1
        m = split(dep[p], cl, ",")
        for (i = 1; i <= m; i++) {
          k = split(cl[i], alt, "|")
          for (j = 1; j <= k; j++) { q = pick(alt[j]); if (q != "") { todo[++top] = q; break } }
        }
      }
      for (p in inst) if (!(p in keep)) print p
    }' | sort >"$work/hidden"

# their files under /usr (also through /bin, /lib, /sbin) whited out
mkdir "$work/upper" "$work/overlay-work"
count=0
while read -r pkg; do
  while IFS= read -r f; do
    case $f in /bin/*|/sbin/*|/lib/*|/lib64/*) f=/usr$f ;; /usr/*) ;; *) continue ;; esac
    [ -e "$f" ] || [ -L "$f" ] || continue
    [ -d "$f" ] && [ ! -L "$f" ] && continue
    mkdir -p "$work/upper$(dirname "$f" | sed 's|^/usr||')"
    mknod "$work/upper${f#/usr}" c 0 0 2>/dev/null && count=$((count + 1))
  done < <(dpkg -L "$pkg" 2>/dev/null)
done <"$work/hidden"
mount -t overlay overlay -o "lowerdir=/usr,upperdir=$work/upper,workdir=$work/overlay-work" /usr
echo "hidden: $(wc -l <"$work/hidden") packages ($count files): $(tr '\n' ' ' <"$work/hidden")"

mkdir "$work/tree"
(cd "$src" && git ls-files -z | xargs -0 cp --parents -t "$work/tree")
cd "$work/tree"
start=$(date +%s)
status=0
make test JOBS="$jobs" >"$work/make-test.log" 2>&1 || status=$?
took=$(( $(date +%s) - start ))
grep -E "tests passed|tests failed|installing:" "$work/make-test.log" || true
[ $status -eq 0 ] || tail -40 "$work/make-test.log"
echo "make test: status $status after $took s, in $work/tree at commit $(cd "$src" && git rev-parse --short HEAD)"
exit $status
