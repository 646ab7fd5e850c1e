# Ctrl-C during a search ends txtfind with status 130 and gives the
# terminal back: Ctrl-C stays a signal in the program's raw mode.
source "$(dirname "$0")/terminal_session.bash"

start_long_search "Ctrl-C was sent"
tm send-keys C-c
wait_for_end Ctrl-C
[ "$STATUS" = 130 ] || fail "exit status '$STATUS' after Ctrl-C, not 130"
expect_terminal_given_back
finish
