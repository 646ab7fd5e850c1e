#!/usr/bin/env bash
# Runs txtfind beside cat, GNU grep, ripgrep and find on the same generated
# data (the same on every machine: bench/make_corpus and bench/make_tree),
# with repeated runs of the two commands of each row taken in turn, and
# prints each ratio of medians beside its target. Needs ripgrep and python3
# (Debian: apt-get install ripgrep python3). Usage:
# bench/compare.sh [BUILD_DIR] [MIB] [RUNS]
set -eu
build=$(realpath "${1:-build}")
mib=${2:-1024}
runs=${3:-7}
for tool in rg python3; do
  command -v "$tool" >/dev/null || { echo "compare.sh needs $tool (apt-get install ripgrep python3)"; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/txtfind-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "generating $mib MiB of text, a tree of 20,211 directories and a directory of 100,000 files ..."
"$build/make_corpus" BIG.TXT "$mib"
"$build/make_tree" tree T
"$build/make_tree" files D
# Written out before anything is timed: the host writing out 2 GiB of new
# files made the first rows of one run up to six times as slow as the same
# command timed later in it.
sync
cat BIG.TXT > /dev/null
export TXTFIND_DRIVES="C=$work"
txtfind="$build/txtfind"

# Each command is a small script, so that the quoting of the DOS paths and
# the quoted text stays plain. Every output file is removed after its run,
# in the run: an output file truncated by the next run's redirection makes
# ext4 write it out at once, a cost of the file system, not of the search.
script() {  # name, then the command line
  local name=$1
  shift
  printf '#!/usr/bin/env bash\ncd %q\n%s\n' "$work" "$*" > "$name.sh"
  chmod +x "$name.sh"
  echo "$work/$name.sh"
}

# The medians, in seconds, of two commands run in turn, and the median of
# the ratios of each pair: a warm-up of each, then RUNS runs of the one and
# of the other, one after the other. A machine whose speed drifts (the other
# tenants of a VM) then weighs on both alike, where a block of runs of one
# and then a block of the other catch two different moments (the same
# command measured 1.7 s and 2.3 s in one run of this script that way).
# Failures are allowed: the tree list alone is timed through txtfind's stop
# at a missing text.
medians() {
  local i start end
  "$1" >/dev/null 2>&1 || true
  "$2" >/dev/null 2>&1 || true
  : > times.txt
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N); "$1" >/dev/null 2>&1 || true; end=$(date +%s%N)
    echo "1 $((end - start))" >> times.txt
    start=$(date +%s%N); "$2" >/dev/null 2>&1 || true; end=$(date +%s%N)
    echo "2 $((end - start))" >> times.txt
  done
  python3 -c '
import statistics
runs = {"1": [], "2": []}
for line in open("times.txt"):
    which, ns = line.split()
    runs[which].append(int(ns) / 1e9)
ratios = [a / b for a, b in zip(runs["1"], runs["2"])]
print("%.3f %.3f %.2f" % (statistics.median(runs["1"]), statistics.median(runs["2"]), statistics.median(ratios)))'
}

# The processor time of the whole machine so far, and the part of it the
# host gave to other guests (steal): on a virtual machine a row taken while
# others took a tenth or more of the processors says less than one taken at
# 0%, and a program waiting on its threads suffers more than one that does not.
cpuTimes() { awk '/^cpu / { total = 0; for (i = 2; i <= NF; i++) total += $i; print total, $9 }' /proc/stat; }

row() {  # label, txtfind script, reference script, target ratio
  local ours theirs ratio total0 steal0 total1 steal1 stolen=-
  [ -r /proc/stat ] && read -r total0 steal0 <<< "$(cpuTimes)"
  read -r ours theirs ratio <<< "$(medians "$2" "$3")"
  if [ -r /proc/stat ]; then
    read -r total1 steal1 <<< "$(cpuTimes)"
    stolen=$(awk -v t="$((total1 - total0))" -v s="$((steal1 - steal0))" 'BEGIN { printf "%.0f%%", (t > 0 ? 100 * s / t : 0) }')
  fi
  printf '%-58s %8s %8s %6s  <= %-4s %6s\n' "$1" "$ours" "$theirs" "$ratio" "$4" "$stolen"
}

rareOff=$(script rare-off "$txtfind 'C:\\BIG.TXT' '\"zebra\"' '//C:\\OUT.TXT'; rm -f OUT.TXT")
denseOff=$(script dense-off "$txtfind 'C:\\BIG.TXT' '\"mill\"' '//C:\\OUT.TXT'; rm -f OUT.TXT")
rareOn=$(script rare-on "$txtfind 'C:\\BIG.TXT' '\"zebra\"' > out; rm -f out")
denseOn=$(script dense-on "$txtfind 'C:\\BIG.TXT' '\"mill\"' > out; rm -f out")
treeList=$(script tree-list "$txtfind 'C:\\T\\*.TXT' -r")
treeSearch=$(script tree-search "$txtfind 'C:\\T\\*.TXT' '\"zebra\"' -r '//C:\\OUT.TXT'; rm -f OUT.TXT")
treeDense=$(script tree-dense "$txtfind 'C:\\T\\*.TXT' '\"mill\"' -r '//C:\\OUT.TXT'; rm -f OUT.TXT")
treeNone=$(script tree-none "$txtfind 'C:\\T\\*.ZZZ' '\"zebra\"' -r '//C:\\OUT.TXT'; rm -f OUT.TXT")
manyFiles=$(script many-files "$txtfind 'C:\\D\\*.TXT' '\"zebra\"' '//C:\\OUT.TXT'; rm -f OUT.TXT")

printf '%-58s %8s %8s %6s  %-7s %6s\n' "case (txtfind against)" "txtfind" "other" "ratio" "target" "stolen"
row "rare text, $mib MiB, screen off: against rg -c" "$rareOff" "$(script rg-rare 'rg -c -a -i -F zebra BIG.TXT')" 1.0
row "rare text, screen off: against cat" "$rareOff" "$(script cat 'cat BIG.TXT > /dev/null')" 1.0
row "text in 45% of the pieces, screen off: against rg > out" "$denseOff" \
  "$(script rg-dense 'rg -a -i -F mill BIG.TXT > out; rm -f out')" 0.8
row "rare text, screen on to a file: against screen off" "$rareOn" "$rareOff" 1.2
row "text in 45% of the pieces, screen on to a file: against off" "$denseOn" "$denseOff" 1.2
# UTF-8 against code page 437, the same search of the same file.
row "UTF-8, rare ASCII text: against code page 437" \
  "$(script rare-utf8 "TXTFIND_CHARSET=utf-8 $txtfind 'C:\\BIG.TXT' '\"zebra\"' '//C:\\OUT.TXT'; rm -f OUT.TXT")" "$rareOff" 1.2
row "UTF-8, text in 45% of the pieces, to a pipe: against cp437" \
  "$(script dense-utf8 "TXTFIND_CHARSET=utf-8 $txtfind 'C:\\BIG.TXT' '\"mill\"' | cat > /dev/null")" \
  "$(script dense-pipe "$txtfind 'C:\\BIG.TXT' '\"mill\"' | cat > /dev/null")" 1.2
row "UTF-8, rare text of accented letters: against code page 437" \
  "$(script accented-utf8 "TXTFIND_CHARSET=utf-8 $txtfind 'C:\\BIG.TXT' '\"zébrà\"' '//C:\\OUT.TXT'; rm -f OUT.TXT")" \
  "$(script accented-cp437 "$txtfind 'C:\\BIG.TXT' '\"zébrà\"' '//C:\\OUT.TXT'; rm -f OUT.TXT")" 1.5
row "tree list of the tree: against find -type d" "$treeList" "$(script find 'find T -type d')" 1.0
row "subdirectory search of the tree: against grep -r -c" "$treeSearch" \
  "$(script grep-tree 'grep -r -c -a -i -F zebra T')" 1.0
row "subdirectory search of the tree: against rg -j1" "$treeSearch" "$(script rg-tree1 'rg -j1 -c -a -i -F zebra T')" 1.0
row "subdirectory search of the tree: against rg on all cores" "$treeSearch" \
  "$(script rg-tree 'rg -c -a -i -F zebra T')" 1.0
row "tree search, text in most files: against rg > out" "$treeDense" \
  "$(script rg-tree-dense 'rg -a -i -F mill T > out; rm -f out')" 1.0
row "subdirectory search matching no file: against find -iname" "$treeNone" \
  "$(script find-none "find T -iname '*.zzz'")" 1.0
row "100,000 files in one directory: against grep -r -c" "$manyFiles" \
  "$(script grep-files 'grep -r -c -a -i -F zebra D')" 1.0
row "100,000 files in one directory: against rg on all cores" "$manyFiles" \
  "$(script rg-files 'rg -c -a -i -F zebra D')" 1.0
# The tree search on fewer processors: both programs held to them.
if command -v taskset >/dev/null && [ "$(nproc)" -ge 4 ]; then
  row "tree search on 4 processors: against rg -j4" "$(script tree-4 "taskset -c 0-3 $treeSearch")" \
    "$(script rg-tree-4 'taskset -c 0-3 rg -j4 -c -a -i -F zebra T')" 1.0
fi
if command -v taskset >/dev/null; then
  row "tree search on 1 processor: against rg -j1" "$(script tree-1 "taskset -c 0 $treeSearch")" \
    "$(script rg-tree-1 'taskset -c 0 rg -j1 -c -a -i -F zebra T')" 1.0
fi

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
if [ -x /usr/bin/time ]; then
  truncate -s 10G HUGE.TXT
  echo "peak memory, KiB (targets: 16384 for a file of any size, 32768 for the tree and for 100,000 files):"
  echo "  $mib MiB, text in 45% of the pieces: $(peak "$txtfind" 'C:\BIG.TXT' '"mill"' '//C:\OUT.TXT')"
  rm -f OUT.TXT
  echo "  10 GiB (sparse):                      $(peak "$txtfind" 'C:\HUGE.TXT' '"zebra"' '//C:\OUT.TXT')"
  rm -f OUT.TXT HUGE.TXT
  echo "  the tree, subdirectory search:        $(peak "$txtfind" 'C:\T\*.TXT' '"zebra"' -r '//C:\OUT.TXT')"
  rm -f OUT.TXT
  echo "  100,000 files:                        $(peak "$txtfind" 'C:\D\*.TXT' '"zebra"' '//C:\OUT.TXT')"
  rm -f OUT.TXT
fi
