# SIGTERM during a search ends txtfind through its normal exit, and the
# terminal gets its modes, cursor and colours back.
source "$(dirname "$0")/terminal_session.bash"

start_long_search "the signal was sent"
kill -TERM "$(cat "$WORK/pid")"
wait_for_end SIGTERM
[ "$STATUS" != 0 ] && [ "$STATUS" != 1 ] || fail "exit status '$STATUS' after SIGTERM, as if the search had ended"
expect_terminal_given_back
read_screen
row=$(grep -n "after the program" <(tm capture-pane -p) | cut -d: -f1)
[ -n "$row" ] && expect_colour "$row" 1 17 39
finish
