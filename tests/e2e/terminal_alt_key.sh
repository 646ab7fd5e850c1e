# Alt with a key (the terminal sends ESC and the key) is an extended key,
# never ESC: at the page pause it turns the page as any key does, and during
# a search it is passed over; a lone ESC still ends the run.
source "$(dirname "$0")/terminal_session.bash"

# Lines of exactly 70 bytes, CR LF included: one line a piece.
for i in $(seq -w 0 59); do printf '%-68s\r\n' "line $i has the word apple in it"; done > "$DRIVE/FRUIT.TXT"
start_txtfind 'C:\FRUIT.TXT' '"apple"' -p
wait_for 15 pane_shows "Press any key to continue" || fail "no page prompt"
tm send-keys M-x
wait_for 10 pane_shows "--  line 41 has" || fail "Alt-x did not turn the page"
program_running || fail "Alt-x at the page pause ended the program"
read_screen
expect_text 1 1 '--  line 19 has'
expect_text 25 19 'Press any key to continue'
tm send-keys Escape
wait_for_end "ESC at the page pause"
[ "$STATUS" = 0 ] || fail "exit status '$STATUS', not 0"
expect_terminal_given_back

end_server
rm -f "$WORK/status" "$WORK/pid"
start_long_search "Alt-x"
tm send-keys M-x
tm send-keys M-q
# Nothing shows that a key was passed over; the search is given the time
# it takes to act on ESC.
sleep 1
program_running || fail "Alt with a key ended the search"
pane_shows "ESC - Quit" || fail "the search does not go on after Alt with a key"
tm send-keys Escape
wait_for_end "ESC during the search"
expect_cooked_modes stty
finish
