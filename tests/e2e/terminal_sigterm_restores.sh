# SIGTERM during a search ends txtfind through its normal exit, and the
# terminal gets its modes, cursor and colours back; so does SIGUSR1, one of
# the other signals whose default is to end a program, which had ended it
# with the terminal left as the search had it.
source "$(dirname "$0")/terminal_session.bash"

start_long_search "the signal was sent"
kill -TERM "$(cat "$WORK/pid")"
wait_for_end SIGTERM
[ "$STATUS" != 0 ] && [ "$STATUS" != 1 ] || fail "exit status '$STATUS' after SIGTERM, as if the search had ended"
expect_terminal_given_back
read_screen
row=$(grep -n "after the program" <(tm capture-pane -p) | cut -d: -f1)
[ -n "$row" ] && expect_colour "$row" 1 17 39
end_server
rm -f "$WORK/pid" "$WORK/status"

start_long_search "the signal was sent"
kill -USR1 "$(cat "$WORK/pid")"
wait_for_end SIGUSR1
[ "$STATUS" = 138 ] || fail "exit status '$STATUS' after SIGUSR1, not 138"
expect_terminal_given_back
finish
