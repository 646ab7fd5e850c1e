# UTF-8 text in a real terminal: with TXTFIND_CHARSET=utf-8, "café" finds
# "café" and "CAFÉ" in a UTF-8 file, its report line shows the characters in
# their cells with the occurrences yellow, and the header names the file in
# characters.
source "$(dirname "$0")/terminal_session.bash"

printf 'Un café au lait. CAFÉ noir.\r\n' > "$DRIVE/naïve.txt"
export TXTFIND_CHARSET=utf-8
start_txtfind 'C:\naïve.txt' '"café"' -p
wait_for 15 has_file status || fail "the search did not end"
[ "$(cat "$WORK/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$WORK/status" 2>/dev/null), not 0"
read_screen
expect_text 2 1 'FILE: C:\NAÏVE.TXT'
expect_text 3 1 'SEARCHING FOR ** CAFÉ **'
expect_text 5 1 '--  Un café au lait. CAFÉ noir.'
expect_colour 5 1 4 93
expect_colour 5 5 3 37
expect_colour 5 8 4 93
expect_colour 5 12 10 37
expect_colour 5 22 4 93
expect_colour 5 26 6 37
expect_cooked_modes stty
finish
