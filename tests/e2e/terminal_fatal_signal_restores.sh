# A fatal signal during a search kills txtfind at once, but its handler
# still puts the terminal's modes back first.
source "$(dirname "$0")/terminal_session.bash"

make_large_file BIG.TXT 512G
start_txtfind 'C:\BIG.TXT' '"x"'
wait_for 20 pane_shows "ESC - Quit" || fail "no 'ESC - Quit' during the search"
program_running || fail "the search was over before the signal was sent"
kill -SEGV "$(cat "$WORK/pid")"
wait_for 15 has_file status || fail "SIGSEGV did not end the program"
status=$(cat "$WORK/status" 2>/dev/null)
[ "$status" = 139 ] || fail "exit status '$status' after SIGSEGV, not 139"
wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
expect_cooked_modes stty
expect_cursor_visible
finish
