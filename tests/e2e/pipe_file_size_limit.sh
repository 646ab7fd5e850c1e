# A copy file that would pass the host's limit on file sizes (ulimit -f)
# fails its write as a full disk does: one line on standard error naming
# the file and the host's reason, status 2, and what was written before the
# limit kept, where the host's signal ended the program with status 153.
set -u
TXTFIND=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/txtfind-fsize.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
fail() {
  echo "FAILED: $*"
  FAILURES=$((FAILURES + 1))
}
mkdir -p "$WORK/drive"
for i in $(seq 1 20000); do echo "main line $i"; done > "$WORK/drive/MANY.TXT"

(
  ulimit -f 64
  TXTFIND_DRIVES="C=$WORK/drive" "$TXTFIND" 'C:\MANY.TXT' '"main"' '//C:\OUT.TXT' 2>"$WORK/err" >/dev/null
  echo $? > "$WORK/status"
)
status=$(cat "$WORK/status")
[ "$status" = 2 ] || fail "the search past the limit gave status $status, not 2"
[ "$(cat "$WORK/err")" = 'txtfind: C:\OUT.TXT: File too large' ] || fail "standard error held: $(cat "$WORK/err")"
size=$(stat -c %s "$WORK/drive/OUT.TXT")
[ "$size" = 65536 ] || fail "the copy file holds $size bytes, not the 65536 the limit lets through"
head -c 200 "$WORK/drive/OUT.TXT" | grep -q 'FILE: C:\\MANY.TXT' || fail "the copy file does not start with the file's header"

if [ "$FAILURES" -eq 0 ]; then echo passed; exit 0; fi
exit 1
