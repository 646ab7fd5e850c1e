# One whole txtfindp pass typed as a user types it: the text, the pause mode,
# a wildcard place and a copy file; the report on the screen, "Search
# another? (Y/N)", "n", and the terminal given back with what it showed
# before.
source "$(dirname "$0")/terminal_session.bash"

mkdir -p "$DRIVE/NOTES"
printf 'We live on Main Street.\r\n' > "$DRIVE/NOTES/A.TXT"
printf 'nothing to see\r\n' > "$DRIVE/NOTES/B.TXT"
start_txtfindp 'the terminal before txtfindp'

wait_for 10 pane_shows "ENTER TEXT TO SEARCH FOR:" || fail "no title screen"
read_screen
expect_text 6 23 '** TXTFINDP - TEXT SEARCH PROGRAM **'
expect_colour 9 15 26 91
expect_text 3 5 '╔'
[ "$(tm display -p '#{cursor_y} #{cursor_x}')" = "8 40" ] || fail "the cursor is not at the text field"
tm send-keys "main street" Enter
tm send-keys "n" Enter
tm send-keys 'C:\NOTES\*.TXT' Enter
wait_for 5 pane_shows 'C:\NOTES\*.TXT' || fail "the place was not echoed"
read_screen
expect_text 9 41 'main street'
expect_colour 9 41 11 32
tm send-keys 'C:\OUT.TXT' Enter
wait_for 10 pane_shows "Search another? (Y/N)" || fail "no closing prompt"
read_screen
expect_text 2 1 'FILE: C:\NOTES\A.TXT'
expect_text 3 1 'SEARCHING FOR  ** MAIN STREET **'
expect_text 5 1 '--  We live on Main Street.'
expect_colour 5 5 11 36
expect_colour 5 16 11 93
expect_text 7 1 'FILE: C:\NOTES\B.TXT'
expect_text 10 1 'MAIN STREET --NOT FOUND'
expect_text 25 29 'Search another? (Y/N)'
expect_colour 25 29 21 93
tm send-keys a
tm send-keys Enter
program_running || fail "a key other than Y or N ended the program"
tm send-keys n
wait_for_end '"n" at the closing prompt'
[ "$STATUS" = 0 ] || fail "exit status '$STATUS', not 0"
expect_terminal_given_back
pane_shows "the terminal before txtfindp" || fail "the terminal's earlier content did not come back"
grep -q "^--  We live on Main Street\." "$DRIVE/OUT.TXT" || fail "the copy file lacks the report line"
finish
