# During a long search "ESC - Quit" shows on row 25 in yellow, and ESC ends
# the search: the program exits and gives the terminal back.
source "$(dirname "$0")/terminal_session.bash"

start_long_search "ESC was sent"
read_screen
expect_text 2 1 'FILE: C:\BIG.TXT'
expect_text 25 36 'ESC - Quit'
expect_colour 25 36 10 93

tm send-keys Escape
wait_for_end ESC
[ "$STATUS" = 0 ] || [ "$STATUS" = 1 ] || fail "exit status '$STATUS' after ESC, not 0 or 1"
expect_terminal_given_back
finish
