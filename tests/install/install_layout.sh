# cmake --install puts both programs and their manual pages under the
# prefix, and the installed programs run: --version, --help, a search; and
# neither links a way to start another program.
set -u
BUILD=$1
PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/txtfind-install.XXXXXX")
trap 'rm -rf "$PREFIX"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"
for f in bin/txtfind bin/txtfindp share/man/man1/txtfind.1 share/man/man1/txtfindp.1; do
  [ -e "$PREFIX/$f" ] || fail "$f was not installed"
done
[ "$("$PREFIX/bin/txtfind" --version)" = "txtfind 1.0.0" ] || fail "txtfind --version"
[ "$("$PREFIX/bin/txtfindp" --version)" = "txtfindp 1.0.0" ] || fail "txtfindp --version"
"$PREFIX/bin/txtfind" --help | grep -q "TXTFIND.EXE" || fail "txtfind --help shows no usage screen"
mkdir -p "$PREFIX/drive"
printf 'the main street\r\n' > "$PREFIX/drive/A.TXT"
out=$(TXTFIND_DRIVES="C=$PREFIX/drive" "$PREFIX/bin/txtfind" 'C:\A.TXT' '"main"' | tail -1)
[ "$out" = "--  the main street   " ] || fail "the installed txtfind reported '$out'"
# Neither program can start another: no shell, no command processor.
if command -v nm >/dev/null; then
  for program in txtfind txtfindp; do
    starts=$(nm -D --undefined-only "$PREFIX/bin/$program" |
      grep -owE '(system|popen|execl|execlp|execle|execv|execve|execvp|execvpe|fexecve|posix_spawnp?|fork|vfork)' | sort -u)
    [ -z "$starts" ] || fail "$program can start other programs through: $starts"
  done
fi
if command -v man >/dev/null; then
  for page in txtfind txtfindp; do
    text=$(MANWIDTH=80 man -l "$PREFIX/share/man/man1/$page.1" 2>&1) || fail "man cannot show $page.1"
    for section in SYNOPSIS "EXIT STATUS" EXAMPLES; do
      grep -q "^$section" <<< "$text" || fail "$page.1 has no $section"
    done
  done
fi
echo passed
