#!/usr/bin/env bash
# Fails when a file of the programs includes a header from a folder that its
# layer may not use. The layers and what each may include are the table
# under "## Layers" in docs/design.md: a row "| `folder/` | `other/`, ... |",
# "nothing" for none. Tests, benchmarks and fuzz targets are not layers.
# Usage: tools/check_layers.sh [REPOSITORY]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A allowed=()
while IFS= read -r row; do
  folder=$(sed -n 's/^| `\([a-z_]*\)\/` |.*/\1/p' <<< "$row")
  [ -n "$folder" ] || continue
  uses=$(cut -d'|' -f3 <<< "$row" | tr -d '` ' | tr ',' ' ' | sed 's/\///g; s/nothing//')
  allowed[$folder]=" $uses "
done < <(sed -n '/^## Layers/,/^## /p' docs/design.md | grep '^| `')

if [ "${#allowed[@]}" -eq 0 ]; then
  echo "check_layers: no table of layers found in docs/design.md" >&2
  exit 1
fi

failures=0
for dir in */; do
  folder=${dir%/}
  case $folder in build* | tests | fuzz | bench | docs | man | samples | tools) continue ;; esac
  sources=$(find "$folder" -maxdepth 1 \( -name '*.cc' -o -name '*.h' \) ! -name '*_test.cc' | sort)
  [ -n "$sources" ] || continue
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "check_layers: $folder/ holds code but has no row in the table of docs/design.md" >&2
    failures=$((failures + 1))
    continue
  fi
  for file in $sources; do
    while IFS= read -r used; do
      [ "$used" = "$folder" ] && continue
      case "${allowed[$folder]}" in
        *" $used "*) ;;
        *)
          echo "check_layers: $file includes a header of $used/, which $folder/ may not use" >&2
          failures=$((failures + 1))
          ;;
      esac
    done < <(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file" | sort -u)
  done
done
if [ "$failures" -gt 0 ]; then exit 1; fi
echo "check_layers: every include follows the table of layers"
