# txtfind on a terminal: the header and a report line in their colours and
# columns, the terminal given back with the prompt below the last screen.
source "$(dirname "$0")/terminal_session.bash"

printf 'one\nmain street here\nthree\n' > "$DRIVE/A.TXT"
start_txtfind 'C:\A.TXT' '"main street"'
wait_for 20 has_file status || fail "txtfind did not end"
wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
[ "$(cat "$WORK/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$WORK/status" 2>/dev/null), not 0"

read_screen
rule=$(printf '─%.0s' {1..50})
expect_text 1 1 "$rule"
expect_colour 1 1 50 32
expect_text 2 1 'FILE: C:\A.TXT'
expect_colour 2 1 6 94
expect_colour 2 7 8 91
expect_text 3 1 'SEARCHING FOR ** MAIN STREET **'
expect_colour 3 1 17 94
expect_colour 3 18 11 93
expect_colour 3 29 3 94
expect_text 5 1 '--  one main street here three'
expect_colour 5 1 4 93
expect_colour 5 5 4 37
expect_colour 5 9 11 93
expect_colour 5 20 6 37
# The shell goes on on the line below the program's cursor, in its own colours.
row=$(grep -n "after the program" <(tm capture-pane -p) | cut -d: -f1)
[ -n "$row" ] && [ "$row" -gt 5 ] || fail "the shell's output is at row '$row', over the program's screen"
[ -n "$row" ] && expect_colour "$row" 1 17 39
expect_cooked_modes stty
expect_cursor_visible
finish
