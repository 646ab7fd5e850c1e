# A subdirectory search with the page pause in a real terminal: the notice,
# the files of several directories in the tree list's order, the pause on
# row 25, and ESC at it ending the search. The level lists are gone after;
# the end through a pause leaves the tree list on drive C.
source "$(dirname "$0")/terminal_session.bash"

for d in "" A1/ A/ A/DEEP/; do
  mkdir -p "$DRIVE/DOCS/$d"
  for i in $(seq -w 0 9); do printf '%-68s\r\n' "apple $i in ${d:-top}"; done > "$DRIVE/DOCS/${d}F.TXT"
done
start_txtfind 'C:\DOCS\*.TXT' '"apple"' -r -p
wait_for 15 pane_shows "Press any key to continue" || fail "no page prompt"
read_screen
expect_text 25 19 'Press any key to continue      ESC to Quit'
# Files of 4 header lines and 10 report lines: 23 lines a page.
expect_text 2 1 'FILE: C:\DOCS\F.TXT'
expect_text 16 1 'FILE: C:\DOCS\A1\F.TXT'
expect_text 23 1 '--  apple 4 in A1/'
program_running || fail "the program did not wait at the page pause"
[ -e "$DRIVE/DRCT\$\$\$2.DAT" ] || fail "no tree list while the search runs"

tm send-keys x
wait_for 10 pane_shows 'FILE: C:\DOCS\A\DEEP\F.TXT' || fail "the key did not show the next page"
read_screen
expect_text 1 1 '--  apple 5 in A1/'
expect_text 7 1 'FILE: C:\DOCS\A\F.TXT'
expect_text 21 1 'FILE: C:\DOCS\A\DEEP\F.TXT'
expect_text 25 19 'Press any key to continue'
program_running || fail "the program did not wait at the second page pause"
tm send-keys Escape
wait_for_end "ESC at the page pause"
[ "$STATUS" = 0 ] || fail "exit status '$STATUS', not 0"
expect_terminal_given_back
[ ! -e "$DRIVE/DRCT\$\$\$\$.DAT" ] || fail "the level list was left on drive C"
[ ! -e "$DRIVE/DRCT\$\$\$3.DAT" ] || fail "the next-level list was left on drive C"
[ "$(cat "$DRIVE/DRCT\$\$\$2.DAT")" = "$(printf '\r\nC:\\DOCS\\*.TXT\r\nC:\\DOCS\\A1\\*.TXT\r\nC:\\DOCS\\A\\*.TXT\r\nC:\\DOCS\\A\\DEEP\\*.TXT\r')" ] ||
  fail "the tree list left by the pause holds: $(cat -A "$DRIVE/DRCT\$\$\$2.DAT")"
finish
