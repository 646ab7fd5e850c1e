# A place is searched whatever trailing blanks or dot it is typed with, as
# DOS takes them, and a "?" makes a wildcard place in both programs, with
# the subdirectory switch too: typed in tmux as a user types them.
source "$(dirname "$0")/terminal_session.bash"

mkdir -p "$DRIVE/LICENSES" "$DRIVE/DEEP/L1/L2/L3/L4"
printf 'Redistribution and use in source and binary forms.\r\n' > "$DRIVE/LICENSES/BSD"
printf 'a small file, a main one\r\n' > "$DRIVE/SMALL.TXT"
printf 'the zebrafish of L3\r\n' > "$DRIVE/DEEP/L1/L2/L3/A.TXT"
printf 'the zebrafish of L4\r\n' > "$DRIVE/DEEP/L1/L2/L3/L4/B.TXT"

start_txtfind 'C:\LICENSES\BSD.' '"redistribution"'
wait_for_end "the search of BSD."
[ "$STATUS" = 0 ] || fail "BSD. gave status '$STATUS', not 0"
read_screen
expect_text 2 1 'FILE: C:\LICENSES\BSD.'
expect_text 5 1 '--  Redistribution and use'
end_server
rm -f "$WORK/pid" "$WORK/status"

start_txtfind 'C:\DEEP\L1\L2\L3\?.TXT' '"zebrafish"' -r
wait_for_end "the subdirectory search of ?.TXT"
[ "$STATUS" = 0 ] || fail "?.TXT -r gave status '$STATUS', not 0"
pane_shows 'FILE: C:\DEEP\L1\L2\L3\L4\B.TXT' || fail "-r did not take the place with a question mark"
end_server

# txtfindp: a place typed with a trailing blank and a copy file with two,
# then "y" and a place with a question mark.
rm -f "$WORK/pid" "$WORK/status"
start_txtfindp
wait_for 10 pane_shows "ENTER TEXT TO SEARCH FOR:" || fail "no title screen"
tm send-keys "main" Enter "n" Enter 'C:\SMALL.TXT ' Enter 'C:\TRAIL.TXT  ' Enter
wait_for 10 pane_shows "Search another? (Y/N)" || fail "no closing prompt after C:\\SMALL.TXT with a blank"
read_screen
expect_text 2 1 'FILE: C:\SMALL.TXT'
expect_text 5 1 '--  a small file, a main one'
[ -f "$DRIVE/TRAIL.TXT" ] || fail "the copy file was not made as TRAIL.TXT"
[ ! -e "$DRIVE/TRAIL.TXT  " ] || fail "the copy file was made with its blanks"
tm send-keys y
wait_for 10 pane_shows "ENTER TEXT TO SEARCH FOR:" || fail "no title screen after y"
tm send-keys "main" Enter "n" Enter 'C:\SMALL.T?T' Enter Enter
wait_for 10 pane_shows "Search another? (Y/N)" || fail "no closing prompt after C:\\SMALL.T?T"
read_screen
expect_text 2 1 'FILE: C:\SMALL.TXT'
expect_text 5 1 '--  a small file, a main one'
tm send-keys n
wait_for_end '"n" at the closing prompt'
expect_terminal_given_back
grep -q '^--  a small file, a main one' "$DRIVE/TRAIL.TXT" || fail "the copy file lacks the report line"
finish
