# txtfind with a page pause started at 80x12, where its pages cannot be
# shown: it says what it needs and waits, and once the terminal is 80x24 it
# shows the first page whole. Without a pause the same terminal shows the
# screen's bottom rows at once.
source "$(dirname "$0")/terminal_session.bash"

# Lines of exactly 70 bytes, CR LF included: one line a piece.
for i in $(seq -w 0 59); do printf '%-68s\r\n' "line $i has the word apple in it"; done > "$DRIVE/FRUIT.TXT"
PANE_ROWS=12 start_txtfind 'C:\FRUIT.TXT' '"apple"' -p
wait_for 15 pane_shows 'txtfind needs 80 x 24; this terminal is 80 x 12: enlarge it.' ||
  fail "no word about the size at 80x12"
pane_shows 'line 00' && fail "a report line was shown before the terminal fitted"
program_running || fail "the program did not wait for a larger terminal"

tm resize-window -x 80 -y 24
wait_for 15 pane_shows "Press any key to continue" || fail "no page once the terminal was 80x24"
read_screen
expect_text 1 1 '──────────'
expect_text 2 1 'FILE: C:\FRUIT.TXT'
expect_text 5 1 '--  line 00 has the word apple in it'
expect_text 23 1 '--  line 18 has the word apple in it'
expect_text 24 19 'Press any key to continue      ESC to Quit'
pane_shows 'txtfind needs' && fail "the line about the size stayed"
tm send-keys Escape
wait_for_end "ESC at the page pause"
[ "$STATUS" = 0 ] || fail "exit status '$STATUS', not 0"
expect_terminal_given_back

end_server
rm -f "$WORK/status" "$WORK/pid"
PANE_ROWS=12 start_txtfind 'C:\FRUIT.TXT' '"apple"'
wait_for_end "the search without a pause"
[ "$STATUS" = 0 ] || fail "exit status '$STATUS' without a pause, not 0"
wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
pane_shows 'txtfind needs' && fail "a run without a pause waited on 12 rows"
pane_shows '--  line 59 has' || fail "the last line of the report is not shown at 80x12"
finish
