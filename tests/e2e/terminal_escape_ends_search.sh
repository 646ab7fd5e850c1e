# During a long search "ESC - Quit" shows on row 25 in yellow, and ESC ends
# the search: the program exits and gives the terminal back.
source "$(dirname "$0")/terminal_session.bash"

# Half a terabyte of zeros (a sparse file): far longer to search than the test waits.
make_large_file BIG.TXT 512G
start_txtfind 'C:\BIG.TXT' '"x"'
wait_for 20 pane_shows "ESC - Quit" || fail "no 'ESC - Quit' during the search"
read_screen
expect_text 2 1 'FILE: C:\BIG.TXT'
expect_text 25 36 'ESC - Quit'
expect_colour 25 36 10 93
program_running || fail "the search was over before ESC was sent"

tm send-keys Escape
wait_for 15 has_file status || fail "ESC did not end the search"
status=$(cat "$WORK/status" 2>/dev/null)
[ "$status" = 0 ] || [ "$status" = 1 ] || fail "exit status '$status' after ESC, not 0 or 1"
wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
expect_cooked_modes stty
expect_cursor_visible
finish
