#!/usr/bin/env bash
# Prints how long txtfind takes to build the tree list of a subdirectory
# search beside `find DIR -type d` on the same generated tree, in one run.
# The command line has no quoted text, so txtfind stops right after the
# build (and removes its lists). Usage: bench/tree_list_speed.sh build/txtfind [DIRS]
set -eu
txtfind=$(realpath "${1:-build/txtfind}")
dirs=${2:-20000}
work=$(mktemp -d "${TMPDIR:-/tmp}/txtfind-tree.XXXXXX")
trap 'rm -rf "$work"' EXIT

# 20 top directories, 20 below each, and the rest spread below those.
per=$(( (dirs - 420) / 400 ))
for a in $(seq -w 1 20); do
  for b in $(seq -w 1 20); do
    mkdir -p "$work/T/D$a/E$b"
    (cd "$work/T/D$a/E$b" && for c in $(seq -w 1 "$per"); do mkdir "F$c"; done)
    : > "$work/T/D$a/E$b/NOTE.TXT"
  done
done
total=$(find "$work/T" -type d | wc -l)

seconds() { local s=$(date +%s.%N); "$@" > /dev/null 2>&1 || true; awk -v a="$s" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }'; }
export TXTFIND_DRIVES="C=$work"
printf '%-40s %10s %10s\n' "case" "txtfind s" "find s"
for run in 1 2 3; do
  printf '%-40s %10s %10s\n' "tree list of $total directories, run $run" \
    "$(seconds "$txtfind" 'C:\T\*.ZZZ' -r)" "$(seconds find "$work/T" -type d)"
done
[ ! -e "$work/DRCT\$\$\$2.DAT" ] || echo "the tree list was left behind"
if [ -x /usr/bin/time ]; then
  echo "peak memory of the build: $(/usr/bin/time -f %M "$txtfind" 'C:\T\*.ZZZ' -r 2>&1 >/dev/null | tail -1) KiB"
fi
