# The terminal goes away under txtfindp waiting for a key (its tmux server
# is killed, with no signal sent to it): the program ends, it does not spin
# on a terminal that can never give a key.
source "$(dirname "$0")/terminal_session.bash"

tm new-session -d -x 80 -y 25 \
  "env TERM=$(terminal_name) TXTFIND_DRIVES=$(printf '%q' "C=$DRIVE") bash -c 'echo \$\$ > $WORK/pid; exec $TXTFINDP'"
wait_for 20 pane_shows "╔" || fail "txtfindp did not show its screen"
pid=$(cat "$WORK/pid")
end_server
gone() { [ ! -d "/proc/$pid" ] || grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; }
if ! wait_for 10 gone; then
  fail "txtfindp still runs after its terminal went away"
  kill -KILL "$pid" 2>/dev/null
fi
touch "$WORK/status"
finish
