#!/usr/bin/env bash
# Types each LINE into an interactive bash in a tmux session of its own, with the completion
# script sourced, and presses Tab once, as a user does: readline then quotes and finishes the
# words as the completion's options say. Prints per line, separated by a tab: the line and the
# command line after Tab. Each step waits for the shell to have done the one before (a marker in
# a file), within a bound; the tmux server, the test's own, is ended after.
# Usage: complete_in_bash.sh COMPLETION_SCRIPT WORK_DIR LINE...
set -euo pipefail
script=$1
work=$2
shift 2
log=$work/bash-completion.log
socket=$work/tmux.socket
: >"$log"
tmux_() { tmux -S "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT

# Waits until the log holds COUNT lines that start with MARKER.
await() {
  local tries=0
  while [ "$(grep -c "^$1" "$log" || true)" -lt "$2" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ]; then
      echo "complete_in_bash: no $1 from the shell after 60 s" >&2
      tmux_ capture-pane -p >&2 || true
      exit 1
    fi
    sleep 0.1
  done
}

# The shell's environment is the caller's (the tool on its PATH, the device folders).
tmux_ new-session -d -x 200 -y 50 "$(printf '%q ' env "PATH=$PATH" bash --norc --noprofile -i)"
# ^T writes the command line to the log; no bell.
tmux_ send-keys -l "bind 'set bell-style none'; source $(printf '%q' "$script")"
tmux_ send-keys Enter
tmux_ send-keys -l "bind -x '\"\\C-t\": printf \"<line>%s\\n\" \"\$READLINE_LINE\" >>$(printf '%q' "$log")'"
tmux_ send-keys Enter
tmux_ send-keys -l "echo '<ready>' >>$(printf '%q' "$log")"
tmux_ send-keys Enter
await '<ready>' 1

n=0
for line in "$@"; do
  n=$((n + 1))
  tmux_ send-keys -l "$line"
  tmux_ send-keys Tab C-t
  await '<line>' "$n"
  tmux_ send-keys C-u
done

i=0
while IFS= read -r entry; do
  case $entry in
    '<line>'*)
      i=$((i + 1))
      printf '%s\t%s\n' "${!i}" "${entry#<line>}" ;;
  esac
done <"$log"
