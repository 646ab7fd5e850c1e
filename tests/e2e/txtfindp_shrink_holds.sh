# txtfindp on a terminal made too small for its screen: at the start it
# waits with one line (Alt with a key does not quit that wait, only ESC
# does); shrunk to 80x20 at its title screen it holds with a line saying what
# it needs, keeps what is typed meanwhile, and once the terminal is 80x24
# draws the title screen whole with the typed text in its field.
source "$(dirname "$0")/terminal_session.bash"

PANE_ROWS=20 start_txtfindp
wait_for 10 pane_shows "txtfindp needs 80 x 24; this terminal is 80 x 20: enlarge it, or ESC quits." ||
  fail "no word about the size at the start"
tm send-keys M-x
sleep 0.5
program_running || fail "Alt-x ended the wait for a larger terminal"

tm resize-window -x 80 -y 25
wait_for 10 pane_shows "ENTER TEXT TO SEARCH FOR:" || fail "no title screen once the terminal was 80x25"
read_screen
expect_text 3 5 '╔═══'

tm resize-window -x 80 -y 20
line='txtfindp needs 80 x 24; this terminal is 80 x 20: enlarge it.'
wait_for 10 pane_shows "$line" || fail "no word about the size after the shrink"
read_screen
expect_text 1 1 "$line"
for ((r = 2; r <= 20; r++)); do
  [ "${ROWTEXT[r]// /}" = "" ] || fail "row $r shows '${ROWTEXT[r]}' while the program is held"
done
tm send-keys app
sleep 0.5
pane_shows "ENTER TEXT" && fail "the title screen was drawn on a terminal too small for it"
program_running || fail "txtfindp ended in the small terminal"

tm resize-window -x 80 -y 24
wait_for 10 pane_shows "ENTER TEXT TO SEARCH FOR:" || fail "the title screen was not drawn again at 80x24"
read_screen
expect_text 3 5 '╔═══'
expect_text 9 5 '║ ║       ENTER TEXT TO SEARCH FOR:'
expect_text 9 41 'app'
expect_colour 9 41 3 32
expect_text 23 5 '╚═══'
pane_shows "txtfindp needs" && fail "the line about the size stayed"

tm send-keys BSpace BSpace BSpace Q Enter
wait_for_end "Q at the text field"
[ "$STATUS" = 1 ] || fail "exit status '$STATUS' after Q, not 1"
expect_terminal_given_back
finish
