# txtfindp on a terminal of 80x23 says on one line what it needs and waits;
# made 80x24, the size most terminals start with, it starts with its screen
# shown but the blank row 24 (blank on every page of the dialogue, and under
# the last line written in a report), row 25 on the terminal's last row, and
# a page pause and the closing question waiting there. Without a terminal it says it needs one.
source "$(dirname "$0")/terminal_session.bash"

# Lines of exactly 70 bytes, CR LF included: one line a piece.
for i in $(seq -w 0 59); do printf '%-68s\r\n' "line $i has the word apple in it"; done > "$DRIVE/FRUIT.TXT"
PANE_ROWS=23 start_txtfindp
wait_for 10 pane_shows "txtfindp needs 80 x 24; this terminal is 80 x 23: enlarge it, or ESC quits." ||
  fail "no word about the size"
program_running || fail "txtfindp gave up on a small terminal"
tm resize-window -x 80 -y 24
wait_for 10 pane_shows "ENTER TEXT TO SEARCH FOR:" || fail "txtfindp did not start once the terminal was large enough"
read_screen
expect_text 3 5 '╔═══'
expect_text 9 5 '║ ║       ENTER TEXT TO SEARCH FOR:'
expect_text 23 5 '╚═══'

tm send-keys apple Enter
wait_for 10 pane_shows "ENTER PAUSE MODE (P,T,N,Q): " || fail "no pause mode prompt"
tm send-keys P Enter
tm send-keys 'C:\FRUIT.TXT' Enter
tm send-keys N Enter
wait_for 15 pane_shows "Press any key to continue" || fail "no page prompt"
read_screen
expect_text 24 19 'Press any key to continue      ESC to Quit'
expect_colour 24 19 25 93
# The page's 23 lines whole: the header from row 1, line 18 on row 23.
expect_text 2 1 'FILE: C:\FRUIT.TXT'
expect_text 23 1 '--  line 18 has the word apple in it'
program_running || fail "the program did not wait at the page pause"

tm send-keys Escape
wait_for 10 pane_shows "Search another? (Y/N)" || fail "no closing question after ESC"
read_screen
expect_text 24 29 'Search another? (Y/N)'
tm send-keys n
wait_for_end "n at the closing question"
[ "$STATUS" = 0 ] || fail "exit status '$STATUS' after a search that found the text, not 0"
expect_terminal_given_back

out=$("$TXTFINDP" < /dev/null 2>&1 | cat)
[ "$out" = "txtfindp: needs a terminal: standard input and output must both be one" ] || fail "without a terminal: '$out'"
finish
