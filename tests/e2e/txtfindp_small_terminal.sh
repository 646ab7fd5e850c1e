# txtfindp on a terminal of 80x24 says on one line what it needs and waits;
# made 80x25, it starts. Without a terminal it says it needs one.
source "$(dirname "$0")/terminal_session.bash"

TXTFINDP="$(dirname "$TXTFIND")/txtfindp"
{
  echo "cd $(printf '%q' "$WORK")"
  echo "export TXTFIND_DRIVES=$(printf '%q' "C=$DRIVE")"
  echo "bash -c 'echo \$\$ > pid; exec \"\$@\"' txtfindp $(printf '%q' "$TXTFINDP")"
  echo 'echo $? > status'
  echo 'echo "after the program"'
  echo 'exec sleep 300'
} > "$WORK/run.sh"
tm new-session -d -x 80 -y 24 "env TERM=$(terminal_name) bash --norc --noprofile $WORK/run.sh"
wait_for 10 pane_shows "txtfindp needs 80 x 25; this terminal is 80 x 24: enlarge it, or ESC quits." ||
  fail "no word about the size"
program_running || fail "txtfindp gave up on a small terminal"
tm resize-window -x 80 -y 25
wait_for 10 pane_shows "ENTER TEXT TO SEARCH FOR:" || fail "txtfindp did not start once the terminal was large enough"
tm send-keys q Enter
wait_for_end "q at the text prompt"
[ "$STATUS" = 1 ] || fail "exit status '$STATUS' after q, not 1"

out=$("$TXTFINDP" < /dev/null 2>&1 | cat)
[ "$out" = "txtfindp: needs a terminal: standard input and output must both be one" ] || fail "without a terminal: '$out'"
finish
