# Two txtfindp on one drive C, as two users at two terminals: the temporary
# lists are held only while a pass uses them, the second is told so on its
# screen and asks again, and neither ever searches the other's places. A
# failed directory walk says so and leaves nothing behind.
source "$(dirname "$0")/terminal_session.bash"

mkdir -p "$DRIVE/DOCS/SUB" "$DRIVE/LIC"
for i in $(seq 1 40); do printf 'main line %s of the docs\r\n' "$i"; done > "$DRIVE/DOCS/A.TXT"
printf 'main below\r\n' > "$DRIVE/DOCS/SUB/B.TXT"
printf 'main licence\r\n' > "$DRIVE/LIC/MPL-2.0.TXT"

# Starts txtfindp in the tmux session $1, its status in $WORK/$1.status.
start_txtfindp_in() {
  {
    echo "cd $(printf '%q' "$WORK")"
    echo "export TXTFIND_DRIVES=$(printf '%q' "C=$DRIVE")"
    echo "$(printf '%q' "$TXTFINDP")"
    echo "echo \$? > $1.status"
    echo 'exec sleep 300'
  } > "$WORK/$1.sh"
  tm new-session -d -s "$1" -x 80 -y 25 "env TERM=$(terminal_name) bash --norc --noprofile $WORK/$1.sh"
}
shows() { tm capture-pane -p -t "$1" | grep -qF -- "$2"; }
ended() { [ -s "$WORK/$1.status" ]; }

start_txtfindp_in one
start_txtfindp_in two
wait_for 10 shows one "ENTER TEXT TO SEARCH FOR:" || fail "no title screen in the first"
wait_for 10 shows two "ENTER TEXT TO SEARCH FOR:" || fail "no title screen in the second"

# The first rests at a page pause of its subdirectory search.
tm send-keys -t one "main" Enter "p" Enter 'C:\DOCS\*.TXT /r' Enter Enter
wait_for 10 shows one "Press any key to continue" || fail "the first did not pause"
# The second is told, on its screen, and asked again.
tm send-keys -t two "main" Enter "n" Enter 'C:\*.TXT /r' Enter
wait_for 10 shows two "ANOTHER SEARCH IS USING DRIVE C - TRY LATER" || fail "the second was not told"
wait_for 10 shows two "ENTER TEXT TO SEARCH FOR:" || fail "the second did not ask again"
ended two && fail "the second ended"
grep -qF 'C:\LIC' "$DRIVE/DRCT\$\$\$2.DAT" && fail "the second wrote the first's tree list"

# The first's pass ends with "y": resting at its title screen it keeps
# nobody from the lists, and the second searches its own tree.
tm send-keys -t one x
wait_for 10 shows one "Search another? (Y/N)" || fail "the first did not end its search"
shows one 'FILE: C:\LIC' && fail "the first searched another's place"
tm send-keys -t one y
wait_for 10 shows one "ENTER TEXT TO SEARCH FOR:" || fail "the first did not start afresh"
tm send-keys -t two "main" Enter "n" Enter 'C:\*.TXT /r' Enter Enter
wait_for 10 shows two "Search another? (Y/N)" || fail "the second did not search"
shows two 'FILE: C:\LIC\MPL-2.0.TXT' || fail "the second did not search its tree"
tm send-keys -t two y
wait_for 10 shows two "ENTER TEXT TO SEARCH FOR:" || fail "the second did not start afresh"

# The first asks for its place again: the list there is the second's, so it
# is built again, and only the first's own places are searched.
tm send-keys -t one "main" Enter "n" Enter 'C:\DOCS\*.TXT /r' Enter
wait_for 10 shows one "FINISHED - PROCEED" || fail "the first did not build its list again"
tm send-keys -t one Enter
wait_for 10 shows one "Search another? (Y/N)" || fail "the first did not search again"
shows one 'FILE: C:\DOCS\SUB\B.TXT' || fail "the first did not search below its place"
shows one 'FILE: C:\LIC' && fail "the first searched the second's places"
tm send-keys -t one n
wait_for 10 ended one || fail "'n' did not end the first"
[ ! -e "$DRIVE/DRCT\$\$\$2.DAT" ] || fail "'n' left the tree list"

# A walk that fails (a link stands at the next-level list): said on the
# screen with the tones; the next pass finds every file number free.
ln -s "$DRIVE/DOCS/A.TXT" "$DRIVE/DRCT\$\$\$3.DAT"
tm send-keys -t two "main" Enter "n" Enter 'C:\DOCS\*.TXT /r' Enter
wait_for 10 shows two "CANNOT BUILD THE DIRECTORY LIST - PLEASE CHECK" || fail "the failed walk was not reported"
wait_for 10 shows two "ENTER TEXT TO SEARCH FOR:" || fail "the second did not ask again after the failed walk"
for list in 'DRCT$$$$.DAT' 'DRCT$$$2.DAT' 'DRCT$$$3.DAT'; do
  [ ! -e "$DRIVE/$list" ] && [ ! -L "$DRIVE/$list" ] || fail "the failed walk left $list"
done
tm send-keys -t two "main" Enter "n" Enter 'C:\DOCS\A.TXT' Enter 'C:\OUT.TXT' Enter
wait_for 10 shows two "Search another? (Y/N)" || fail "the pass after the failed walk did not search"
grep -q '^FILE: C:\\DOCS\\A.TXT' "$DRIVE/OUT.TXT" || fail "the pass after the failed walk kept no copy file"
tm send-keys -t two n
wait_for 10 ended two || fail "'n' did not end the second"
finish
