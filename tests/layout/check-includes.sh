#!/usr/bin/env bash
# Every include of the product's sources points down or sideways: a folder
# may include only what its row below allows. Interfaces are the headers
# directly in platform/pc, platform/dos and platform/tsr; the implementation
# folders below them are for their own platform's code alone.
#   check-includes.sh SOURCE_ROOT
set -u
root=${1:?usage: check-includes.sh SOURCE_ROOT}
cd "$root" || exit 2

iface='platform/(pc|dos|tsr)/[^/]+$'
# folder (ERE, whole path)   what its files may include (ERE, whole path)
rules=(
  'common/charset'           '^common/charset/'
  'common'                   "^(common/[^/]+$|platform/dos/[^/]+$)"
  'termmodel'                '^(termmodel/|common/charset/)'
  'platform/pc'              '^platform/pc/[^/]+$'
  'platform/pc/calls'        '^platform/pc/[^/]+$'
  'platform/pc/model'        '^platform/pc/'
  'platform/dos'             '^(platform/dos/[^/]+$|common/charset/)'
  'platform/dos/posix'       '^(platform/dos/|common/charset/)'
  'platform/tsr'             "^$iface"
  'platform/tsr/sim'         "^($iface|platform/pc/model/|platform/dos/posix/|platform/tsr/sim/)"
  'platform/tsr/linux'       "^($iface|platform/pc/model/|platform/dos/posix/|platform/tsr/linux/|termmodel/|common/charset/)"
  'platform/realdos(/.*)?'   "^($iface|platform/realdos/)"
  'numtrap(/.*)?'            "^(numtrap/|common/[^/]+$|$iface)"
  'pfxtool'                  "^(pfxtool/|common/[^/]+$|platform/dos/[^/]+$)"
)

allowed_for() {  # folder -> its rule, or nothing
  local i
  for ((i = 0; i < ${#rules[@]}; i += 2)); do
    if [[ $1 =~ ^(${rules[i]})$ ]]; then printf '%s' "${rules[i+1]}"; return; fi
  done
}

bad=0
while IFS= read -r file; do
  dir=${file%/*}
  allow=$(allowed_for "$dir")
  if [ -z "$allow" ]; then
    echo "$file: its folder $dir has no row in tests/layout/check-includes.sh"
    bad=1; continue
  fi
  while IFS= read -r inc; do
    [[ $inc =~ $allow ]] || { echo "$file: includes $inc (not allowed from $dir)"; bad=1; }
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
done < <(git ls-files -- common termmodel platform numtrap pfxtool \
           | grep -E '\.(h|cpp|S|inc)$')
[ $bad = 0 ] && echo "includes: every one points down or sideways"
exit $bad
