# A terminal made smaller than the run needs while txtfind waits at a page
# pause: the pane shows only the line saying what it needs and has; grown
# back, the page is drawn whole. A key typed while it is held waits for the
# program and turns the page once the terminal fits again.
source "$(dirname "$0")/terminal_session.bash"

# Lines of exactly 70 bytes, CR LF included: one line a piece.
for i in $(seq -w 0 59); do printf '%-68s\r\n' "line $i has the word apple in it"; done > "$DRIVE/FRUIT.TXT"
start_txtfind 'C:\FRUIT.TXT' '"apple"' -p
wait_for 15 pane_shows "Press any key to continue" || fail "no page prompt"

expect_only_the_size_line() {
  read_screen
  expect_text 1 1 "$1"
  local r
  for ((r = 2; r <= $2; r++)); do
    [ "${ROWTEXT[r]// /}" = "" ] || fail "row $r shows '${ROWTEXT[r]}' while the program is held"
  done
}

# The whole first page, row 24 empty under it, the prompt on row 25.
expect_first_page() {
  read_screen
  expect_text 2 1 'FILE: C:\FRUIT.TXT'
  expect_colour 2 1 6 94
  expect_text 5 1 '--  line 00 has the word apple in it'
  expect_text 23 1 '--  line 18 has the word apple in it'
  [ "${ROWTEXT[24]// /}" = "" ] || fail "row 24 is not empty at the pause: '${ROWTEXT[24]}'"
  expect_text 25 19 'Press any key to continue      ESC to Quit'
  expect_colour 25 19 25 93
}

line='txtfind needs 80 x 24; this terminal is 60 x 20: enlarge it.'
tm resize-window -x 60 -y 20
wait_for 10 pane_shows "$line" || fail "no word about the size after the shrink"
expect_only_the_size_line "$line" 20
program_running || fail "the program did not wait in the small terminal"

tm resize-window -x 80 -y 25
page_back() { read_screen; [ "${ROWTEXT[23]:0:36}" = '--  line 18 has the word apple in it' ]; }
wait_for 10 page_back || fail "the page was not drawn again once the terminal fitted"
expect_first_page

tm resize-window -x 80 -y 20
line='txtfind needs 80 x 24; this terminal is 80 x 20: enlarge it.'
wait_for 10 pane_shows "$line" || fail "no word about the size at 80 x 20"
tm send-keys x
sleep 0.5
expect_only_the_size_line "$line" 20
tm resize-window -x 80 -y 25
wait_for 10 pane_shows "--  line 41 has" || fail "the key typed while held did not turn the page"
read_screen
expect_text 1 1 '--  line 19 has'
expect_text 25 19 'Press any key to continue'

tm send-keys Escape
wait_for_end "ESC at the page pause"
[ "$STATUS" = 0 ] || fail "exit status '$STATUS', not 0"
expect_terminal_given_back
finish
