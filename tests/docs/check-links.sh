#!/bin/bash
# Every link of the README and of docs/ leads somewhere: a file of the tree
# and, where the link names one, a heading of that file.
# Usage: check-links.sh SOURCE_DIR
set -u
src=${1:?source dir}
status=0

# GitHub's anchor of a heading: lower case, punctuation dropped, blanks as "-"
slugs() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" |
    tr 'A-Z' 'a-z' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}

check_file() {
  local md=$1 dir target path anchor
  dir=$(dirname "$md")
  while IFS= read -r target; do
    case $target in http://*|https://*|mailto:*) continue ;; esac
    path=${target%%#*}
    anchor=
    [[ $target == *#* ]] && anchor=${target#*#}
    if [[ -z $path ]]; then path=$md; else path=$dir/$path; fi
    if [[ ! -e $path ]]; then
      echo "${md#"$src"/}: link to a missing file: $target"; status=1; continue
    fi
    if [[ -n $anchor ]] && ! slugs "$path" | grep -qxF -- "$anchor"; then
      echo "${md#"$src"/}: link to a missing heading: $target"; status=1
    fi
  done < <(grep -o '\]([^)]*)' "$md" | sed 's/^](\(.*\))$/\1/')
}

for md in "$src"/README.md "$src"/docs/*.md; do
  [[ -e $md ]] && check_file "$md"
done
exit $status
