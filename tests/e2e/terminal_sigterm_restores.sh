# SIGTERM during a search ends txtfind through its normal exit, and the
# terminal gets its modes, cursor and colours back.
source "$(dirname "$0")/terminal_session.bash"

make_large_file BIG.TXT 512G
start_txtfind 'C:\BIG.TXT' '"x"'
wait_for 20 pane_shows "ESC - Quit" || fail "no 'ESC - Quit' during the search"
program_running || fail "the search was over before the signal was sent"
kill -TERM "$(cat "$WORK/pid")"
wait_for 15 has_file status || fail "SIGTERM did not end the program"
status=$(cat "$WORK/status" 2>/dev/null)
[ "$status" != 0 ] && [ "$status" != 1 ] || fail "exit status '$status' after SIGTERM, as if the search had ended"
wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
expect_cooked_modes stty
expect_cursor_visible
read_screen
row=$(grep -n "after the program" <(tm capture-pane -p) | cut -d: -f1)
[ -n "$row" ] && expect_colour "$row" 1 17 39
finish
