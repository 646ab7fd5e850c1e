# The text-match pause in a real terminal: the key help on row 25, SPACE
# shows the next five pieces, BACKSPACE clears the screen and shows the five
# pieces that end with the reported one, ENTER goes on to the end.
source "$(dirname "$0")/terminal_session.bash"

# Pieces of exactly 70 bytes; only piece 39 holds the text.
for i in $(seq -w 0 59); do
  if [ "$i" = 39 ]; then word=melon; else word=plums; fi
  printf '%-69s|' "piece $i $word"
done > "$DRIVE/FRUIT.TXT"
row1_shows() { tm capture-pane -p | head -1 | grep -qF -- "$1"; }
start_txtfind 'C:\FRUIT.TXT' '"melon"' -tp
wait_for 15 pane_shows "<ENTER> Next Match" || fail "no key help of the text-match pause"
read_screen
expect_text 25 2 'ESC-Quit|<ENTER> Next Match|<SPACE> +5 Lines|<BACKSPACE> -5 Lines|'
expect_colour 25 10 1 94
expect_colour 25 2 8 93
expect_text 25 68 'FRUIT.TXT'
expect_colour 25 68 9 91
expect_text 5 1 '--  piece 39 melon'
expect_colour 5 14 5 93
expect_colour 5 5 9 37

tm send-keys Space
wait_for 10 pane_shows "    piece 44" || fail "SPACE did not show five more pieces"
read_screen
expect_text 6 1 '    piece 40'
expect_text 10 1 '    piece 44'
expect_colour 6 5 10 32

tm send-keys BSpace
# SPACE moved the read position past piece 44, so one step back shows
# pieces 40 to 44 again, from the top of a cleared screen.
wait_for 10 row1_shows "    piece 40" || fail "BACKSPACE did not show the pieces from row 1"
read_screen
expect_text 1 1 '    piece 40'
expect_text 5 1 '    piece 44'
expect_text 25 2 'ESC-Quit|'
[ "${ROWTEXT[6]// /}" = "" ] || fail "row 6 is not empty after BACKSPACE: '${ROWTEXT[6]}'"

tm send-keys Enter
wait_for 10 has_file status || fail "ENTER did not let the search end"
[ "$(cat "$WORK/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$WORK/status" 2>/dev/null), not 0"
expect_cooked_modes stty
finish
