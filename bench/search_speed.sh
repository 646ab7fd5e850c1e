#!/usr/bin/env bash
# Prints how long txtfind takes beside grep on the same data, and its peak
# memory: one large text file (no match, and many matches) and a directory
# of many small files. Usage: bench/search_speed.sh build/txtfind [MiB]
set -eu
txtfind=$(realpath "${1:-build/txtfind}")
mib=${2:-256}
work=$(mktemp -d "${TMPDIR:-/tmp}/txtfind-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

line='the quick brown fox jumps over the lazy dog near main street and the mill'
yes "$line" | head -c $((mib * 1024 * 1024)) > "$work/BIG.TXT"
mkdir "$work/MANY"
for i in $(seq -w 1 10000); do printf 'small file %s about nothing in particular\n' "$i" > "$work/MANY/F$i.TXT"; done

seconds() { local s=$(date +%s.%N); "$@" > "$work/out" 2>&1 || true; awk -v a="$s" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }'; }
peak() { /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -1; }

export TXTFIND_DRIVES="C=$work"
printf '%-44s %10s %10s\n' "case" "txtfind s" "grep s"
printf '%-44s %10s %10s\n' "$mib MiB, no match" \
  "$(seconds "$txtfind" 'C:\BIG.TXT' '"zebra"')" "$(seconds grep -ci zebra "$work/BIG.TXT")"
printf '%-44s %10s %10s\n' "$mib MiB, a match in most pieces" \
  "$(seconds "$txtfind" 'C:\BIG.TXT' '"main"')" "$(seconds grep -i main "$work/BIG.TXT")"
printf '%-44s %10s %10s\n' "10000 small files, one match" \
  "$(seconds "$txtfind" 'C:\MANY\*.TXT' '"file 00077 "')" "$(seconds grep -ri 'file 00077 ' "$work/MANY")"
if [ -x /usr/bin/time ]; then
  echo "peak memory of txtfind on $mib MiB: $(peak "$txtfind" 'C:\BIG.TXT' '"main"') KiB"
fi
