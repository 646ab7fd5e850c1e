# A resize during a search draws the whole screen again: what the terminal
# lost while it was small comes back once it is 80x25 again.
source "$(dirname "$0")/terminal_session.bash"

start_long_search "the resize"

tm resize-window -x 60 -y 12
wait_for 5 eval '! pane_shows "ESC - Quit"' || fail "the small window still shows row 25"
tm resize-window -x 80 -y 25
wait_for 10 pane_shows "ESC - Quit" || fail "row 25 was not drawn again after the resize"
read_screen
expect_text 1 1 "$(printf '─%.0s' {1..50})"
expect_text 2 1 'FILE: C:\BIG.TXT'
expect_colour 2 1 6 94
expect_text 3 1 'SEARCHING FOR ** X **'
expect_text 25 36 'ESC - Quit'
expect_colour 25 36 10 93
program_running || fail "the program did not survive the resize"
tm send-keys Escape
wait_for_end ESC
expect_cooked_modes stty
finish
