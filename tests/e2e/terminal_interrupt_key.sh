# Ctrl-C during a search ends txtfind with status 130, row 25 blanked, and
# gives the terminal back: Ctrl-C stays a signal in the program's raw mode.
# txtfind ends by the signal itself, so a shell script that runs it stops too.
source "$(dirname "$0")/terminal_session.bash"

start_long_search "Ctrl-C was sent"
tm send-keys C-c
wait_for_end Ctrl-C
[ "$STATUS" = 130 ] || fail "exit status '$STATUS' after Ctrl-C, not 130"
expect_terminal_given_back
read_screen
expect_text 2 1 'FILE: C:\BIG.TXT'
[ "${ROWTEXT[25]// /}" = "" ] || fail "row 25 still shows '${ROWTEXT[25]}' after Ctrl-C"
end_server

# In a script: the lines after txtfind do not run.
write_runner program.sh 'C:\BIG.TXT' '"x"'
{
  echo "bash -c 'echo \$\$ > $WORK/pid; exec \"\$@\"' txtfind $(printf '%q' "$TXTFIND") 'C:\\BIG.TXT' '\"x\"'"
  echo "echo went-on > $WORK/went-on"
} > "$WORK/script.sh"
rm -f "$WORK/pid"
start_shell
wait_for 10 pane_shows '$' || fail "the shell gave no prompt"
tm send-keys "TXTFIND_DRIVES=C=$DRIVE bash $WORK/script.sh" Enter
wait_for 20 pane_shows "ESC - Quit" || fail "no 'ESC - Quit' during the search in the script"
pid=$(cat "$WORK/pid")
tm send-keys C-c
gone() { [ ! -d "/proc/$pid" ]; }
wait_for 10 gone || fail "Ctrl-C did not end txtfind in the script"
prompt_back() { read_screen; [ "${ROWTEXT[6]}" = '$ ' ] || [ "${ROWTEXT[6]}" = '$' ]; }
wait_for 10 prompt_back || fail "the shell's prompt did not come back where the cursor was"
[ ! -e "$WORK/went-on" ] || fail "the script went on after Ctrl-C ended txtfind"
finish
