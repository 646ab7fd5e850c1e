# The terminal closed under a subdirectory search (its tmux server killed:
# the program gets the hang-up), once while a file is searched and once at
# a page pause: the program ends, nothing it started runs on, and none of
# the temporary lists stays on drive C.
source "$(dirname "$0")/terminal_session.bash"

lists_gone() {
  local list
  for list in 'DRCT$$$$.DAT' 'DRCT$$$2.DAT' 'DRCT$$$3.DAT'; do
    [ ! -e "$DRIVE/$list" ] || fail "$1: $list was left on drive C"
  done
}

# Ends the terminal and waits for the program and its runner to be gone.
close_terminal() {
  local pid
  pid=$(cat "$WORK/pid")
  end_server
  gone() { [ ! -d "/proc/$pid" ] || grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; }
  wait_for 10 gone || { fail "$1: txtfind still runs after its terminal closed"; kill -KILL "$pid" 2>/dev/null; }
  nothing_left() { ! pgrep -f -- "$WORK/run.sh" >/dev/null; }
  wait_for 10 nothing_left || fail "$1: something started for the search still runs"
  rm -f "$WORK/pid"
}

for d in "" A/ B/; do
  mkdir -p "$DRIVE/DOCS/$d"
  for i in $(seq -w 0 29); do printf '%-68s\r\n' "apple $i in ${d:-top}"; done > "$DRIVE/DOCS/${d}F.TXT"
done

# At the page pause.
start_txtfind 'C:\DOCS\*.TXT' '"apple"' -r -p
wait_for 15 pane_shows "Press any key to continue" || fail "no page prompt"
[ -e "$DRIVE/DRCT\$\$\$2.DAT" ] || fail "no tree list while the search waits"
close_terminal "at the page pause"
lists_gone "at the page pause"

# While a file is searched: half a terabyte of zeros (sparse) in B.
truncate -s 512G "$DRIVE/DOCS/B/G.TXT"
start_txtfind 'C:\DOCS\*.TXT' '"x"' -r
wait_for 20 pane_shows "ESC - Quit" || fail "no 'ESC - Quit' during the search"
sleep 0.3
program_running || fail "the search was over before the terminal closed"
[ -e "$DRIVE/DRCT\$\$\$2.DAT" ] || fail "no tree list while the search runs"
close_terminal "during the search"
lists_gone "during the search"
touch "$WORK/status"
finish
