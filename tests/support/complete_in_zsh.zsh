# Types each LINE into an interactive zsh on a pseudo-terminal (zpty), with the completion from
# COMPLETION_DIR loaded, and presses Tab once. Prints per line, separated by tabs: the line, the
# matches the completion offered (sorted, unquoted, one "|" between), and the command line after Tab.
# Each step waits for the shell to have done the one before (a marker in a file), within a bound.
# Usage: zsh -f complete_in_zsh.zsh COMPLETION_DIR WORK_DIR LINE...
zmodload zsh/zpty || exit 1
completion_dir=$1 work=$2
shift 2
log=$work/zsh-completion.log
: >$log

# Waits until the log holds COUNT lines that start with MARKER.
await() {
  local marker=$1 count=$2 tries=0
  while (( $(grep -c "^$marker" $log) < count )); do
    (( ++tries > 600 )) && { print -u2 "complete_in_zsh: no $marker from the shell after 60 s"; zpty -d shell; exit 1 }
    sleep 0.1
  done
}

zpty shell zsh -f -i || exit 1
# No list and no beep after Tab: the matches are taken where the completion adds them. Tab runs the
# completion and marks its end; ^T writes the command line to the log.
zpty -w shell "fpath=(${(q)completion_dir} \$fpath); autoload -Uz compinit; compinit -u -d ${(q)work}/zcompdump"
zpty -w shell "unsetopt auto_list list_beep beep; log=${(q)log}"
zpty -w shell 'compadd() { local -a added; builtin compadd -O added "$@"; print -rl -- "<match>"${^added} >>$log; builtin compadd "$@" }'
zpty -w shell '_test_tab() { zle complete-word; print -r -- "<done>" >>$log }; zle -N _test_tab; bindkey "^I" _test_tab'
zpty -w shell '_test_line() { print -r -- "<line>$BUFFER" >>$log }; zle -N _test_line; bindkey "^T" _test_line'
zpty -w shell 'print -r -- "<ready>" >>$log'
await '<ready>' 1

integer n=0
for line in "$@"; do
  (( ++n ))
  zpty -w -n shell "$line"$'\t'
  await '<done>' $n
  zpty -w -n shell $'\x14'
  await '<line>' $n
  zpty -w -n shell $'\x15'
done
zpty -d shell

# The log, one case after another: its matches, "<done>", then "<line>...".
integer i=0
local -a matches
while IFS= read -r entry; do
  case $entry in
    '<match>'*) matches+=("${(Q)${entry#<match>}}") ;;
    '<line>'*)
      (( ++i ))
      print -r -- "${argv[i]}"$'\t'"${(j:|:)${(@ou)matches}}"$'\t'"${entry#<line>}"
      matches=() ;;
  esac
done <$log
