# A fatal signal during a search kills txtfind at once, but its handler
# still puts the terminal's modes back first.
source "$(dirname "$0")/terminal_session.bash"

start_long_search "the signal was sent"
kill -SEGV "$(cat "$WORK/pid")"
wait_for_end SIGSEGV
[ "$STATUS" = 139 ] || fail "exit status '$STATUS' after SIGSEGV, not 139"
expect_terminal_given_back
finish
