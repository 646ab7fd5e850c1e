# The page pause in a real terminal: the prompt on row 25 from column 19
# once 23 lines fill the screen, row 24 empty; a key shows the next page
# from row 1; ESC ends the search.
source "$(dirname "$0")/terminal_session.bash"

# Lines of exactly 70 bytes, CR LF included: one line a piece.
for i in $(seq -w 0 59); do printf '%-68s\r\n' "line $i has the word apple in it"; done > "$DRIVE/FRUIT.TXT"
start_txtfind 'C:\FRUIT.TXT' '"apple"' -p
wait_for 15 pane_shows "Press any key to continue" || fail "no page prompt"
read_screen
expect_text 25 19 'Press any key to continue      ESC to Quit'
expect_colour 25 19 25 93
expect_text 2 1 'FILE: C:\FRUIT.TXT'
[ "${ROWTEXT[24]// /}" = "" ] || fail "row 24 is not empty at the pause: '${ROWTEXT[24]}'"
expect_text 5 1 '--  line 00 has the word apple in it'
expect_text 23 1 '--  line 18 has the word apple in it'
program_running || fail "the program did not wait at the page pause"

tm send-keys x
wait_for 10 pane_shows "--  line 41 has" || fail "the key did not show the next page"
read_screen
expect_text 1 1 '--  line 19 has'
expect_text 23 1 '--  line 41 has'
expect_text 25 19 'Press any key to continue'

tm send-keys Escape
wait_for 10 has_file status || fail "ESC at the page pause did not end the search"
[ "$(cat "$WORK/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$WORK/status" 2>/dev/null), not 0"
wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
expect_cooked_modes stty
finish
