# On a terminal smaller than 80x25 txtfind does not take the screen over:
# its lines come out plain, one after the other, without colours.
source "$(dirname "$0")/terminal_session.bash"

printf 'one\nmain street here\nthree\n' > "$DRIVE/A.TXT"
PANE_COLUMNS=70 PANE_ROWS=20 start_txtfind 'C:\A.TXT' '"main street"'
wait_for 20 has_file status || fail "txtfind did not end"
wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
[ "$(cat "$WORK/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$WORK/status" 2>/dev/null), not 0"
read_screen
expect_text 2 1 'FILE: C:\A.TXT'
expect_colour 2 1 14 39
expect_text 3 1 'SEARCHING FOR ** MAIN STREET **'
expect_colour 3 1 31 39
expect_text 5 1 '--  one main street here three'
expect_colour 5 1 30 39
expect_text 6 1 'after the program'
expect_cooked_modes stty
finish
