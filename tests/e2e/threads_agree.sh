# The report is the same bytes whatever TXTFIND_THREADS says: on the bundled
# sample drive and on a generated tree, through a pipe and in the copy file,
# with no read-ahead thread and with the default; a value that is no number
# of threads is refused at the start with one line.
set -u
TXTFIND=$(realpath "$1")
SAMPLES=$(realpath "$(dirname "$0")/../../samples/drive")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/txtfind-threads.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
fail() {
  echo "FAILED: $*"
  FAILURES=$((FAILURES + 1))
}

# A tree of 6 x 8 directories with five files in each, one in 17 holding the text.
mkdir -p "$WORK/gen"
n=0
for a in $(seq 1 6); do
  for b in $(seq 1 8); do
    mkdir -p "$WORK/gen/T/A$a/B$b"
    for f in 1 2 3 4 5; do
      n=$((n + 1))
      { printf 'file %s of the tree\r\n' "$n"; [ $((n % 17)) = 0 ] && printf 'a zebra here\r\n'; } > "$WORK/gen/T/A$a/B$b/F$f.TXT"
    done
  done
done
touch -d '1 hour ago' $(find "$WORK/gen" -type d)

# Runs txtfind on the drive $1 with TXTFIND_THREADS=$2 ("" for unset): its
# output and its copy file, into $WORK/$3.
run() {
  local drive=$1 threads=$2 name=$3
  shift 3
  cp -a "$drive" "$WORK/$name.drive"
  if [ -n "$threads" ]; then
    TXTFIND_THREADS=$threads TXTFIND_DRIVES="C=$WORK/$name.drive" "$TXTFIND" "$@" '/C:\OUT.TXT' > "$WORK/$name.out" 2>&1
  else
    TXTFIND_DRIVES="C=$WORK/$name.drive" "$TXTFIND" "$@" '/C:\OUT.TXT' > "$WORK/$name.out" 2>&1
  fi
  echo "status $?" >> "$WORK/$name.out"
  cat "$WORK/$name.drive/OUT.TXT" >> "$WORK/$name.out"
  rm -rf "$WORK/$name.drive"
}

check() {  # what, drive, arguments
  local what=$1 drive=$2
  shift 2
  run "$drive" 0 none "$@"
  run "$drive" "" default "$@"
  run "$drive" 3 three "$@"
  cmp -s "$WORK/none.out" "$WORK/default.out" || fail "$what: no threads and the default differ"
  cmp -s "$WORK/none.out" "$WORK/three.out" || fail "$what: no threads and three differ"
  grep -q '^FILE: ' "$WORK/none.out" || fail "$what: nothing was searched"
}

check "the sample drive, a wildcard" "$SAMPLES" 'C:\NOTES\*.TXT' '"main street"'
check "the sample drive with its subdirectories" "$SAMPLES" 'C:\*.*' '"the"' -r
check "a generated tree" "$WORK/gen" 'C:\T\*.TXT' '"zebra"' -r

for value in x -1 65 '' ' 4'; do
  err=$(TXTFIND_THREADS="$value" TXTFIND_DRIVES="C=$SAMPLES" "$TXTFIND" 'C:\README.TXT' '"x"' 2>&1 >/dev/null)
  status=$?
  [ "$status" = 2 ] || fail "TXTFIND_THREADS='$value' gave status $status, not 2"
  [ "$err" = "txtfind: TXTFIND_THREADS: \"$value\" is not a number of threads from 0 to 64" ] ||
    fail "TXTFIND_THREADS='$value' gave '$err'"
done

if [ "$FAILURES" -eq 0 ]; then echo passed; exit 0; fi
exit 1
