# Ctrl-Z stops txtfind with the terminal handed to the shell; after fg the
# whole screen is drawn again and the keys work again (ESC ends the search).
source "$(dirname "$0")/terminal_session.bash"

stopped() { [ "$(awk '{print $3}' "/proc/$(cat "$WORK/pid")/stat" 2>/dev/null)" = T ]; }

make_large_file BIG.TXT 512G
write_runner program.sh 'C:\BIG.TXT' '"x"'
start_shell
wait_for 10 pane_shows '$' || fail "the shell gave no prompt"
tm send-keys "bash $WORK/program.sh" Enter
wait_for 20 pane_shows "ESC - Quit" || fail "no 'ESC - Quit' during the search"
program_running || fail "the search was over before Ctrl-Z was sent"

tm send-keys C-z
wait_for 10 stopped || fail "Ctrl-Z did not stop the program"
wait_for 5 pane_shows "Stopped" || fail "the shell did not report the stop"
expect_cursor_visible

tm send-keys "fg" Enter
wait_for 10 eval '! stopped' || fail "fg did not continue the program"
wait_for 10 eval '! pane_shows Stopped' || fail "the screen was not drawn again after fg"
read_screen
expect_text 2 1 'FILE: C:\BIG.TXT'
expect_colour 2 1 6 94
expect_text 25 36 'ESC - Quit'

tm send-keys Escape
wait_for_end "ESC after fg"
[ "$STATUS" = 0 ] || [ "$STATUS" = 1 ] || fail "exit status '$STATUS' after ESC, not 0 or 1"
wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
expect_cooked_modes stty
finish
