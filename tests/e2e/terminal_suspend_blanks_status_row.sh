# Ctrl-Z at a page pause hands the terminal to the shell with row 25 blanked,
# as every end does: the shell's "Stopped" line and prompt come without the
# prompt of the pause or the progress indicator beside them. After fg the
# whole screen is drawn again and the pause waits on.
source "$(dirname "$0")/terminal_session.bash"

stopped() { [ "$(awk '{print $3}' "/proc/$(cat "$WORK/pid")/stat" 2>/dev/null)" = T ]; }

# Lines of 70 bytes, 40 without the word first: the progress indicator has
# stepped (every 30 pieces of a file over 20000 bytes) by the first page.
{
  for i in $(seq -w 0 39); do printf '%-68s\r\n' "line $i has no fruit"; done
  for i in $(seq -w 0 399); do printf '%-68s\r\n' "line $i has the word apple in it"; done
} > "$DRIVE/FRUIT.TXT"
start_shell
wait_for 10 pane_shows '$' || fail "the shell gave no prompt"
# txtfind is the shell's job itself: a script around it would be reported
# stopped as soon as the script stops, before txtfind has put the screen back.
# The job is typed short, so that its "Stopped" line covers little of row 25.
tm send-keys "cd $(printf '%q' "$WORK"); export TXTFIND_DRIVES=$(printf '%q' "C=$DRIVE")" Enter
tm send-keys "S='echo \$\$ > pid; exec \"\$@\"'; A=($(printf '%q' "$TXTFIND") 'C:\FRUIT.TXT' '\"apple\"' -p)" Enter
tm send-keys 'bash -c "$S" t "${A[@]}"' Enter
wait_for 20 pane_shows "Press any key to continue" || fail "no page prompt"
read_screen
case ${ROWTEXT[25]:75:2} in
  ▀▄ | ▄▀) ;;
  *) fail "no progress indicator at the pause: '${ROWTEXT[25]:75:2}'" ;;
esac

tm send-keys C-z
wait_for 10 stopped || fail "Ctrl-Z did not stop the program"
wait_for 5 pane_shows "Stopped" || fail "the shell did not report the stop"
read_screen
for ((r = 1; r <= 25; r++)); do
  case ${ROWTEXT[r]} in
    *"Press any key"* | *"ESC to Quit"* | *▀* | *▄*) fail "row $r still shows the status row after the stop: '${ROWTEXT[r]}'" ;;
  esac
done
# The shell went on where the pause left the cursor, on the empty row 24
# under the page: its "Stopped" line came on row 25, blanked first.
page_row=$(tm capture-pane -p | grep -n -- "--  line 018 has" | cut -d: -f1)
stopped_row=$(tm capture-pane -p | grep -n "Stopped" | head -1 | cut -d: -f1)
[ -n "$page_row" ] && [ -n "$stopped_row" ] && [ "$stopped_row" -eq $((page_row + 2)) ] ||
  fail "the shell's Stopped line is on row '$stopped_row', not on the status row under the page (row '$page_row')"
expect_cursor_visible

tm send-keys "fg" Enter
wait_for 10 eval '! stopped' || fail "fg did not continue the program"
wait_for 10 eval '! pane_shows Stopped' || fail "the screen was not drawn again after fg"
read_screen
expect_text 2 1 'FILE: C:\FRUIT.TXT'
expect_text 23 1 '--  line 018 has'
expect_text 25 19 'Press any key to continue      ESC to Quit'
expect_colour 25 19 25 93
program_running || fail "the program did not go on waiting at the pause after fg"

tm send-keys Escape
wait_for 10 eval '! program_running' || fail "ESC after fg did not end the program"
tm send-keys 'echo $? > status; stty -a > stty; echo "after the program"' Enter
wait_for_end "ESC after fg"
[ "$STATUS" = 0 ] || fail "exit status '$STATUS' after ESC, not 0"
wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
expect_cooked_modes stty
finish
