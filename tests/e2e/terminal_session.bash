# Shared by the terminal end-to-end tests (sourced, not run): a private tmux
# server with one 80x25 pane running txtfind on a sample drive, and readers
# of what the pane shows, character and colour of every cell.
set -u
export LC_ALL=C.UTF-8

if ! command -v tmux >/dev/null; then
  echo "FAILED: tmux is not installed"
  exit 1
fi

TXTFIND=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/txtfind-e2e.XXXXXX")
DRIVE="$WORK/drive"
mkdir -p "$DRIVE"
SOCKET="txtfind-e2e-$$"
FAILURES=0

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

# Ends the pane's server before a test starts another. A server told to end
# still holds its socket for a moment, and a client that reaches it then gets
# "server exited unexpectedly": so the next server has a socket of its own,
# and this one is waited for until its process is gone.
SERVERS=0
end_server() {
  local pid
  pid=$(tm display -p '#{pid}' 2>/dev/null)
  tm kill-server 2>/dev/null
  if [ -n "$pid" ]; then
    local tries
    for ((tries = 50; tries > 0; tries--)); do
      [ -d "/proc/$pid" ] || break
      sleep 0.1
    done
  fi
  SERVERS=$((SERVERS + 1))
  SOCKET="txtfind-e2e-$$-$SERVERS"
}

cleanup() {
  # Only the program this test started, by the id it wrote, if still running.
  if [ -s "$WORK/pid" ] && [ ! -e "$WORK/status" ]; then kill -KILL "$(cat "$WORK/pid")" 2>/dev/null; fi
  tm kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  FAILURES=$((FAILURES + 1))
}

finish() {
  if [ "$FAILURES" -eq 0 ]; then
    echo "passed"
    exit 0
  fi
  echo "--- the pane showed:"
  tm capture-pane -p 2>/dev/null
  exit 1
}

terminal_name() {
  local t
  for t in tmux-256color screen-256color xterm-256color; do
    if infocmp "$t" >/dev/null 2>&1; then
      echo "$t"
      return
    fi
  done
  echo screen
}

# Writes $WORK/$1: a script that runs txtfind with the remaining arguments,
# its process id in $WORK/pid, its exit status in $WORK/status, and the
# terminal's modes after it in $WORK/stty. The script itself ignores Ctrl-C
# and Ctrl-\ so that it lives to record what they did to txtfind.
write_runner() {
  local script=$1 args="" a
  shift
  for a in "$@"; do args+=" $(printf '%q' "$a")"; done
  {
    echo "trap '' INT QUIT"
    echo "cd $(printf '%q' "$WORK")"
    echo "export TXTFIND_DRIVES=$(printf '%q' "C=$DRIVE")"
    [ -n "${TXTFIND_CHARSET:-}" ] && echo "export TXTFIND_CHARSET=$(printf '%q' "$TXTFIND_CHARSET")"
    echo "bash -c 'echo \$\$ > pid; exec \"\$@\"' txtfind $(printf '%q' "$TXTFIND")$args"
    echo 'echo $? > status'
    echo 'stty -a > stty'
    echo 'echo "after the program"'
  } > "$WORK/$script"
}

# Starts txtfind with the arguments given in a fresh pane of
# ${PANE_COLUMNS:-80} x ${PANE_ROWS:-25}, with no shell around it.
start_txtfind() {
  write_runner run.sh "$@"
  echo 'exec sleep 300' >> "$WORK/run.sh"
  tm new-session -d -x "${PANE_COLUMNS:-80}" -y "${PANE_ROWS:-25}" \
    "env TERM=$(terminal_name) bash --norc --noprofile $WORK/run.sh"
}

TXTFINDP="$(dirname "$TXTFIND")/txtfindp"

# Starts txtfindp in a fresh pane of ${PANE_COLUMNS:-80} x ${PANE_ROWS:-25},
# recording as start_txtfind does; the shell first prints $1 when given.
start_txtfindp() {
  {
    echo "cd $(printf '%q' "$WORK")"
    echo "export TXTFIND_DRIVES=$(printf '%q' "C=$DRIVE")"
    [ -n "${1:-}" ] && echo "echo $(printf '%q' "$1")"
    echo "bash -c 'echo \$\$ > pid; exec \"\$@\"' txtfindp $(printf '%q' "$TXTFINDP")"
    echo 'echo $? > status'
    echo 'stty -a > stty'
    echo 'echo "after the program"'
    echo 'exec sleep 300'
  } > "$WORK/runp.sh"
  tm new-session -d -x "${PANE_COLUMNS:-80}" -y "${PANE_ROWS:-25}" \
    "env TERM=$(terminal_name) bash --norc --noprofile $WORK/runp.sh"
}

# Starts an interactive shell with job control in a fresh 80x25 pane.
start_shell() {
  tm new-session -d -x 80 -y 25 \
    "env TERM=$(terminal_name) PS1='$ ' bash --norc --noprofile -i"
}

# Waits up to $1 seconds for the command in the rest to succeed.
wait_for() {
  local seconds=$1 tries
  shift
  for ((tries = seconds * 10; tries > 0; tries--)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

has_file() { [ -s "$WORK/$1" ]; }
pane_shows() { tm capture-pane -p | grep -qF -- "$1"; }
program_running() { [ -s "$WORK/pid" ] && [ -d "/proc/$(cat "$WORK/pid")" ] && [ ! -e "$WORK/status" ]; }

# Reads the pane into ROWTEXT[r], its characters, and ROWFG[r], the
# foreground SGR number of each cell (39 for the default), r from 1.
read_screen() {
  local line r=0 i ch seq fg=39 text cells k
  local -a ps
  local pane
  ROWTEXT=()
  ROWFG=()
  # The dot keeps the empty rows at the bottom, which $(...) would drop.
  if ! pane=$(tm capture-pane -p -e 2>/dev/null && echo .); then
    fail "the pane could not be read"
    for ((r = 1; r <= ${PANE_ROWS:-25}; r++)); do ROWTEXT[r]="?"; ROWFG[r]=""; done
    return 1
  fi
  while IFS= read -r line; do
    r=$((r + 1))
    text=""
    cells=""
    i=0
    while [ "$i" -lt "${#line}" ]; do
      ch=${line:i:1}
      if [ "$ch" = $'\e' ]; then
        seq=${line:i}
        seq=${seq%%m*}
        i=$((i + ${#seq} + 1))
        IFS=';' read -ra ps <<< "${seq#$'\e['}"
        [ "${#ps[@]}" -eq 0 ] && ps=(0)
        for ((k = 0; k < ${#ps[@]}; k++)); do
          case ${ps[k]} in
            0 | "") fg=39 ;;
            3[0-7] | 9[0-7] | 39) fg=${ps[k]} ;;
            38 | 48) [ "${ps[k + 1]:-}" = 5 ] && k=$((k + 2)) || k=$((k + 4)) ;;
          esac
        done
      else
        text+=$ch
        cells+="$fg "
        i=$((i + 1))
      fi
    done
    ROWTEXT[r]=$text
    ROWFG[r]=$cells
  done < <(printf '%s' "${pane%.}")
}

# Fails unless row $1 shows $3 from column $2.
expect_text() {
  local row=$1 column=$2 want=$3
  local got=${ROWTEXT[row]:column-1:${#want}}
  [ "$got" = "$want" ] || fail "row $row column $column shows '$got', not '$want'"
}

# Fails unless the $3 cells of row $1 from column $2 have foreground SGR $4.
expect_colour() {
  local row=$1 column=$2 count=$3 want=$4 c
  local -a fgs
  read -ra fgs <<< "${ROWFG[row]:-}"
  for ((c = column; c < column + count; c++)); do
    if [ "${fgs[c - 1]:-39}" != "$want" ]; then
      fail "row $row column $c has colour ${fgs[c - 1]:-39}, not $want"
      return
    fi
  done
}

# Fails unless the terminal's modes in $WORK/$1 have echo and canonical input.
expect_cooked_modes() {
  local file=$WORK/$1
  if [ ! -s "$file" ]; then
    fail "no terminal modes were recorded in $1"
    return
  fi
  grep -qE '(^| )icanon( |$)' "$file" || fail "canonical input was not put back"
  grep -qE '(^| )echo( |$)' "$file" || fail "echo was not put back"
}

expect_cursor_visible() {
  [ "$(tm display -p '#{cursor_flag}')" = 1 ] || fail "the cursor was left hidden"
}

# A file of $2 bytes of zeros, no match anywhere, made at once (sparse).
make_large_file() {
  truncate -s "$2" "$DRIVE/$1"
}

# Starts a search of half a terabyte of zeros (a sparse file: far longer to
# search than any test waits) and waits until it runs; $1 names what the
# test does next, for the message.
start_long_search() {
  make_large_file BIG.TXT 512G
  start_txtfind 'C:\BIG.TXT' '"x"'
  wait_for 20 pane_shows "ESC - Quit" || fail "no 'ESC - Quit' during the search"
  program_running || fail "the search was over before $1"
}

# Waits for the program to end after $1 (what ended it) and sets STATUS.
wait_for_end() {
  wait_for 15 has_file status || fail "$1 did not end the program"
  STATUS=$(cat "$WORK/status" 2>/dev/null)
}

# Fails unless the shell went on after the program with the terminal's
# modes and cursor given back.
expect_terminal_given_back() {
  wait_for 5 pane_shows "after the program" || fail "the shell did not go on after txtfind"
  expect_cooked_modes stty
  expect_cursor_visible
}
