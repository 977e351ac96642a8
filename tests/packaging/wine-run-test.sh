#!/usr/bin/env bash
# BUILD/wine-run, which starts every Windows test: a program that ends well prints nothing more
# than its own output; one that fails is told on stderr with its code, its command and the end of
# Wine's error channel, which never mixes with the program's own lines; a signal to wine-run ends
# the Windows program too; a crash ends the program at once. Wine's own cmd.exe stands in for a
# program. Arguments: the Windows build folder and a program that crashes. Runs in the build's Wine
# prefix, on the display of `make test-windows`.
set -euo pipefail
build="$1"
crasher="$2"  # a Windows program that crashes at once
run="$build/wine-run"
fail() { echo "wine-run-test: $*" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
unset WINEDEBUG
export VESKORA_WINE_LOGS="$out/logs"  # of this test alone: the other tests run meanwhile
mkdir "$VESKORA_WINE_LOGS"

# A program that ends well: its output, nothing on stderr, no error file left.
"$run" cmd /c echo fine >"$out/ok.out" 2>"$out/ok.err" || fail "cmd /c echo fine ended with $?"
[ "$(tr -d '\r' <"$out/ok.out")" = fine ] || fail "the output of a program that ended well became: $(cat "$out/ok.out")"
[ ! -s "$out/ok.err" ] || fail "a program that ended well printed on stderr: $(cat "$out/ok.err")"
[ -z "$(ls -A "$VESKORA_WINE_LOGS")" ] || fail "a program that ended well left its error file"

# The code as it comes, in decimal and hex (an exception code ends as its low byte), the command
# with its arguments quoted, and the program's own stderr before the report.
while IFS='|' read -r code told; do
  status=0
  "$run" cmd /c "echo own line 1>&2 & exit $code" >/dev/null 2>"$out/code.err" || status=$?
  [ "$status" = "${told%% *}" ] || fail "exit $code ended with $status"
  tr -d '\r' <"$out/code.err" | sed 's/[[:space:]]*$//' >"$out/code.txt"
  [ "$(head -n 1 "$out/code.txt")" = "own line" ] || fail "exit $code: the program's own line is not first: $(cat "$out/code.txt")"
  grep -qxF "wine-run: the Windows program ended with code $told: cmd /c echo\\ own\\ line\\ 1\\>\\&2\\ \\&\\ exit\\ $code" "$out/code.txt" ||
    fail "exit $code was told as: $(cat "$out/code.txt")"
done <<'EOF'
3|3 (0x03)
-1073741819|5 (0x05)
EOF

# Wine's error lines go to a file of their own: the report ends with them, the program's lines
# stay out of it, and the file is kept.
status=0
"$run" cmd /c "echo 0024:err:module:import_dll Library X not found 1>&2 & echo own line 1>&2 & exit 2" \
  >/dev/null 2>"$out/wine.err" || status=$?
[ "$status" = 2 ] || fail "the program with Wine's error line ended with $status"
tr -d '\r' <"$out/wine.err" | sed 's/[[:space:]]*$//' >"$out/wine.txt"
[ "$(grep -c '^0024:err:module:import_dll' "$out/wine.txt")" = 1 ] || fail "Wine's error line is not in the report once: $(cat "$out/wine.txt")"
[ "$(tail -n 1 "$out/wine.txt")" = "0024:err:module:import_dll Library X not found" ] ||
  fail "the report does not end with Wine's error line: $(cat "$out/wine.txt")"
kept="$(sed -n "s/^wine-run: the last lines of Wine's error channel (all of it in \(.*\)):$/\1/p" "$out/wine.txt")"
[ -f "$kept" ] && [ "$(dirname "$kept")" = "$VESKORA_WINE_LOGS" ] ||
  fail "the error file of a failed program is not kept: $(cat "$out/wine.txt")"
grep -q 'own line' "$kept" && fail "the program's own line went into Wine's error file"
rm -f "$kept"

# A program that crashes ends at once with a code, no crash debugger waiting in a dialog on the
# invisible display until the test's time-out.
status=0
started=$SECONDS
timeout 60 "$run" "$crasher" >/dev/null 2>"$out/crash.err" || status=$?
[ "$status" != 124 ] || fail "a crashed program was still waiting after a minute (a crash debugger?)"
[ "$status" -ne 0 ] || fail "a crashed program ended with 0"
grep -q "^wine-run: the Windows program ended with code $status" "$out/crash.err" ||
  fail "the crash was not told: $(cat "$out/crash.err")"
echo "wine-run-test: the crash ended with $status after $((SECONDS - started)) s"
rm -f "$VESKORA_WINE_LOGS"/wine-run.*

# A signal to wine-run (ctest's time-out sends one to the test's processes) ends the program.
fifo="$out/stdin"
mkfifo "$fifo"
"$run" cmd /c "set /p line=" <"$fifo" >/dev/null 2>"$out/term.err" &
runner=$!
exec 3>"$fifo"  # keeps cmd waiting for a line
program=
for _ in $(seq 1 100); do
  program="$(pgrep -P "$runner" -f cmd | head -n 1)" && [ -n "$program" ] && break
  sleep 0.1
done
[ -n "$program" ] || fail "no Windows program under wine-run"
kill -TERM "$runner"
status=0
wait "$runner" || status=$?
exec 3>&-
[ "$status" -ne 0 ] || fail "wine-run ended with 0 after a TERM"
for _ in $(seq 1 50); do
  kill -0 "$program" 2>/dev/null && [ "$(ps -o stat= -p "$program" | cut -c1)" != Z ] || break
  sleep 0.1
done
! kill -0 "$program" 2>/dev/null || [ "$(ps -o stat= -p "$program" | cut -c1)" = Z ] ||
  fail "the Windows program outlived wine-run's TERM"
grep -q "^wine-run: the Windows program ended with code $status" "$out/term.err" ||
  fail "the end by a signal was not told: $(cat "$out/term.err")"
echo "wine-run-test: a good end prints nothing more, a failure is told with its code, command and Wine's errors, a crash ends at once, a TERM ends the program"
