# Ctrl-C during a search ends txtfind with status 130 and gives the
# terminal back: Ctrl-C stays a signal in the program's raw mode.
source "$(dirname "$0")/terminal_session.bash"

make_large_file BIG.TXT 512G
start_txtfind 'C:\BIG.TXT' '"x"'
wait_for 20 pane_shows "ESC - Quit" || fail "no 'ESC - Quit' during the search"
program_running || fail "the search was over before Ctrl-C was sent"
tm send-keys C-c
wait_for 15 has_file status || fail "Ctrl-C did not end the program"
status=$(cat "$WORK/status" 2>/dev/null)
[ "$status" = 130 ] || fail "exit status '$status' after Ctrl-C, not 130"
wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
expect_cooked_modes stty
expect_cursor_visible
finish
