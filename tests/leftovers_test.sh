#!/usr/bin/env bash
# tools/reap_descendants, which the test command runs its Wine tests under: it returns the
# command's exit code once everything the command started has ended and been collected, orphans
# (a process whose parent ended before it) and zombies included; it names and ends what still runs
# after its bound; it leaves the command's signals as they were. Then the case it is for: Wine in
# a prefix of its own, zelkorva.exe started through start.exe (so nobody's child) and its window
# shown, the server stopped: once the keeper returns, no process of that prefix is left, not even
# as a zombie.
# Usage: leftovers_test.sh REAP_DESCENDANTS BUILD_DIR WINDOWS_BIN
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reaper=$1
build=$(cd "$2" && pwd)
bin=$(cd "$3" && pwd)
work=$build/leftovers-test
rm -rf "$work"
mkdir -p "$work"
fail() { echo "leftovers_test: $*" >&2; exit 1; }
# gone PID_FILE: true when no process of the pid in the file is left (a zombie is one).
gone() { [ ! -e "/proc/$(cat "$1")" ]; }

# An orphan still running when the command ends, and one that has already ended (a zombie until
# someone collects it); the command's own exit code comes through.
status=0
"$reaper" bash -c '(sleep 1 & echo $! >"$1/running.pid"); (true & echo $! >"$1/ended.pid"); exit 3' \
  -- "$work" 2>"$work/err" || status=$?
[ "$status" = 3 ] || fail "exit code $status, not the command's 3: $(cat "$work/err")"
gone "$work/running.pid" || fail "the orphan that was running is still there: $(cat "/proc/$(cat "$work/running.pid")/stat")"
gone "$work/ended.pid" || fail "the orphan that had ended is still there: $(cat "/proc/$(cat "$work/ended.pid")/stat")"
[ ! -s "$work/err" ] || fail "it said: $(cat "$work/err")"

# What still runs after the bound is named and ended, and the run fails.
status=0
"$reaper" --bound 200 bash -c '(sleep 600 & echo $! >"$1/stuck.pid")' -- "$work" 2>"$work/err" ||
  status=$?
[ "$status" = 1 ] || fail "a process left running gave exit code $status"
grep -qx "reap_descendants: still running after the command: $(cat "$work/stuck.pid") (sleep), ended" "$work/err" ||
  fail "a process left running was reported as: $(cat "$work/err")"
gone "$work/stuck.pid" || fail "the process left running was not ended"

# The command meets the signals as its starter left them: nothing ignored that was not.
[ "$("$reaper" grep '^SigIgn' /proc/self/status)" = "$(grep '^SigIgn' /proc/self/status)" ] ||
  fail "the command ignores other signals than its starter"
status=0
"$reaper" no-such-command-here 2>"$work/err" || status=$?
[ "$status" = 127 ] && grep -q "^reap_descendants: cannot start no-such-command-here: " "$work/err" ||
  fail "a command that cannot start: exit code $status, $(cat "$work/err")"

# The Wine case: every process of the prefix, with its start time, recorded while the program
# runs; the prefix stopped as the test command stops its own.
mkdir -p "$work/program"
"$reaper" bash -c '
  set -euo pipefail
  source "$1/scripts/wine-env.sh"
  trap wine_env_stop EXIT
  wine_env_start "$2" "" leftovers
  (cd "$4/program" && wine start /unix "$3/zelkorva.exe" </dev/null >/dev/null 2>&1)
  wine "$3/zelkorva-driver.exe" wait-window 60000 </dev/null || { echo "no window" >&2; exit 1; }
  for proc in /proc/[0-9]*; do
    if tr "\0" "\n" 2>/dev/null <"$proc/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "${proc#/proc/} $(cut -d" " -f22 "$proc/stat" 2>/dev/null) $(cat "$proc/comm" 2>/dev/null)"
    fi
  done >"$4/wine-processes.txt"
' -- "$root" "$build" "$bin" "$work" 2>"$work/wine.err" || fail "the Wine run failed: $(cat "$work/wine.err")"
grep -q ' zelkorva.exe$' "$work/wine-processes.txt" || fail "zelkorva.exe was not seen running: $(cat "$work/wine-processes.txt")"
while read -r pid started name; do
  if [ -e "/proc/$pid" ] && [ "$(cut -d' ' -f22 "/proc/$pid/stat" 2>/dev/null)" = "$started" ]; then
    fail "$name ($pid) is still there after the run: $(cat "/proc/$pid/stat" 2>/dev/null)"
  fi
done <"$work/wine-processes.txt"
echo "leftovers_test: nothing outlived the commands, $(wc -l <"$work/wine-processes.txt") Wine processes included"
