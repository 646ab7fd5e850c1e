# A resize during a search draws the whole screen again: a terminal made
# shorter shows the bottom rows of the screen with row 25 on its last row,
# and what it lost comes back once it is 80x25 again.
source "$(dirname "$0")/terminal_session.bash"

start_long_search "the resize"

tm resize-window -x 80 -y 12
row12_has_esc_line() { read_screen; [ "${ROWTEXT[12]:35:10}" = "ESC - Quit" ]; }
wait_for 5 row12_has_esc_line || fail "the short window does not show row 25 on its last row"
read_screen
[ "${ROWTEXT[2]:0:5}" != "FILE:" ] || fail "the short window still shows the top of the screen"
tm resize-window -x 80 -y 25
row2_has_header() { read_screen; [ "${ROWTEXT[2]:0:16}" = 'FILE: C:\BIG.TXT' ]; }
wait_for 10 row2_has_header || fail "the top of the screen was not drawn again after the resize"
read_screen
expect_text 1 1 "$(printf '─%.0s' {1..50})"
expect_text 2 1 'FILE: C:\BIG.TXT'
expect_colour 2 1 6 94
expect_text 3 1 'SEARCHING FOR ** X **'
expect_text 25 36 'ESC - Quit'
expect_colour 25 36 10 93
[ "${ROWTEXT[12]// /}" = "" ] || fail "row 12 still shows '${ROWTEXT[12]}' after the resize"
program_running || fail "the program did not survive the resize"
tm send-keys Escape
wait_for_end ESC
expect_cooked_modes stty
finish
