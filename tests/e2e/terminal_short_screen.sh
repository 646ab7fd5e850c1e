# At 80x24, the size most terminals start with, txtfind shows its screen but
# the blank row under the last line written: a page of 23 lines whole, row 25
# on the last row with its colours, the page pause waiting there, ESC ending
# the search, and the shell going on where the program left the cursor.
source "$(dirname "$0")/terminal_session.bash"

# Lines of exactly 70 bytes, CR LF included: one line a piece.
for i in $(seq -w 0 59); do printf '%-68s\r\n' "line $i has the word apple in it"; done > "$DRIVE/FRUIT.TXT"
PANE_ROWS=24 start_txtfind 'C:\FRUIT.TXT' '"apple"' -p
wait_for 15 pane_shows "Press any key to continue" || fail "no page prompt"
read_screen
expect_text 24 19 'Press any key to continue      ESC to Quit'
expect_colour 24 19 25 93
# The page's 23 lines on rows 1 to 23: the rule over the header first.
expect_text 1 1 '──────────'
expect_colour 1 1 10 32
expect_text 2 1 'FILE: C:\FRUIT.TXT'
expect_colour 2 1 6 94
expect_text 5 1 '--  line 00 has the word apple in it'
expect_colour 5 5 5 37
expect_colour 5 26 5 93
expect_text 23 1 '--  line 18 has the word apple in it'
program_running || fail "the program did not wait at the page pause"

tm send-keys x
wait_for 10 pane_shows "--  line 41 has" || fail "the key did not show the next page"
read_screen
expect_text 1 1 '--  line 19 has'
expect_text 23 1 '--  line 41 has'
expect_text 24 19 'Press any key to continue'

tm send-keys Escape
wait_for_end "ESC at the page pause"
[ "$STATUS" = 0 ] || fail "exit status '$STATUS', not 0"
expect_terminal_given_back
read_screen
# The cursor stood on screen row 24, shown with row 25 on the pane's last
# row: the shell went on there, and its line end scrolled the pane by one.
expect_text 22 1 '--  line 41 has'
expect_text 23 1 'after the program'
[ "${ROWTEXT[24]// /}" = "" ] || fail "row 25 was not blanked at the end: '${ROWTEXT[24]}'"
finish
