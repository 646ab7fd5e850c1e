# Through a pipe: the report as plain UTF-8 lines (a file's bytes shown as
# their code page 437 glyphs), a malformed TXTFIND_DRIVES
# refused at the start with one line on standard error, a reader that
# stops early ending the search quietly, a report the host refuses, and a
# copy file past the host's limit on file sizes.
set -u
TXTFIND=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/txtfind-pipe.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
fail() {
  echo "FAILED: $*"
  FAILURES=$((FAILURES + 1))
}
mkdir -p "$WORK/drive/NOTES"
printf 'We live on Main Street.\r\nCaf\xc3\xa9 au lait.\r\n' > "$WORK/drive/NOTES/A.TXT"

out=$(TXTFIND_DRIVES="C=$WORK/drive" "$TXTFIND" 'C:\NOTES\A.TXT' '"main"' | cat)
want=$(printf '%s\n' "$(printf '─%.0s' {1..50})" 'FILE: C:\NOTES\A.TXT' 'SEARCHING FOR ** MAIN **' ' ' \
  '--  We live on Main Street.  Caf├⌐ au lait.   ')
[ "$out" = "$want" ] || fail "the plain report was:
$out"

# A header longer than the screen's 80 columns is one line, as is a
# not-found line of a long text: only the screen wraps.
long='CA-CERTIFICATES-LOCAL.TRIGGERS.AND.A.NAME.LONG.ENOUGH.TO.PASS.COLUMN.80'
printf 'gnu\r\n' > "$WORK/drive/NOTES/$long"
text=$(printf 'x%.0s' {1..90})
out=$(TXTFIND_DRIVES="C=$WORK/drive" "$TXTFIND" 'C:\NOTES\*.*' "\"$text\"" | cat)
printf '%s\n' "$out" | grep -qxF "FILE: C:\\NOTES\\$long" || fail "the long header was split:
$out"
[ "$(printf '%s\n' "$out" | grep -c -- "^$(printf '%s' "$text" | tr a-z A-Z) --NOT FOUND$")" = 2 ] || fail "a not-found line was split:
$out"

# In UTF-8 the same file's report is its characters, and the header's text
# and name theirs; any character set but cp437 and utf-8 is refused.
out=$(TXTFIND_CHARSET=UTF8 TXTFIND_DRIVES="C=$WORK/drive" "$TXTFIND" 'C:\NOTES\A.TXT' '"café"' | cat)
want=$(printf '%s\n' "$(printf '─%.0s' {1..50})" 'FILE: C:\NOTES\A.TXT' 'SEARCHING FOR ** CAFÉ **' ' ' \
  '--  We live on Main Street.  Café au lait.   ')
[ "$out" = "$want" ] || fail "the UTF-8 report was:
$out"
for charset in latin1 '' 'utf 8'; do
  err=$(TXTFIND_CHARSET="$charset" TXTFIND_DRIVES="C=$WORK/drive" "$TXTFIND" 'C:\NOTES\A.TXT' '"main"' 2>&1 >/dev/null)
  status=$?
  [ "$status" = 2 ] || fail "TXTFIND_CHARSET='$charset' gave status $status, not 2"
  [ "$err" = "txtfind: TXTFIND_CHARSET: \"$charset\" is not a character set (cp437 or utf-8)" ] ||
    fail "TXTFIND_CHARSET='$charset' gave '$err'"
done

for mapping in 'C:/srv/dos' 'C=' "C=$WORK/drive;c=/tmp"; do
  err=$(TXTFIND_DRIVES="$mapping" "$TXTFIND" 'C:\NOTES\A.TXT' '"main"' 2>&1 >/dev/null)
  status=$?
  [ "$status" = 2 ] || fail "TXTFIND_DRIVES='$mapping' gave status $status, not 2"
  case "$err" in
    "txtfind: TXTFIND_DRIVES: "*) ;;
    *) fail "TXTFIND_DRIVES='$mapping' gave '$err'" ;;
  esac
  [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "more than one line for TXTFIND_DRIVES='$mapping'"
done

for i in $(seq 1 200000); do echo "main line $i"; done > "$WORK/drive/MANY.TXT"
first=$(TXTFIND_DRIVES="C=$WORK/drive" "$TXTFIND" 'C:\MANY.TXT' '"main"' 2>"$WORK/err" | head -1)
[ "$first" = "$(printf '─%.0s' {1..50})" ] || fail "head -1 read '$first'"
[ ! -s "$WORK/err" ] || fail "a reader that stopped gave an error: $(cat "$WORK/err")"

# A report the host refuses (a full disk, a closed output) is named on
# standard error and ends with status 2, where the search said 0 with its
# report lost; a reader that stops (above) is no such failure.
for way in full closed; do
  if [ "$way" = full ]; then
    TXTFIND_DRIVES="C=$WORK/drive" "$TXTFIND" 'C:\NOTES\A.TXT' '"main"' >/dev/full 2>"$WORK/err"
  else
    TXTFIND_DRIVES="C=$WORK/drive" "$TXTFIND" 'C:\NOTES\A.TXT' '"main"' >&- 2>"$WORK/err"
  fi
  status=$?
  [ "$status" = 2 ] || fail "a $way output gave status $status, not 2"
  case "$(cat "$WORK/err")" in
    "txtfind: standard output: "*) ;;
    *) fail "a $way output gave on standard error: $(cat "$WORK/err")" ;;
  esac
done

# A copy file that would pass the host's limit on file sizes (ulimit -f)
# fails its write as a full disk does: one line on standard error naming
# the file and the host's reason, status 2, and what was written before the
# limit kept, where the host's signal ended the program with status 153.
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
