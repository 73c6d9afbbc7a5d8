#!/usr/bin/env bash
# The shell completions of the .deb, held against the tool's command table: in bash and in zsh
# every command is offered, and for each command every option it takes, after an option what its
# value is (folders, files, the formats, nothing for a number) and in an argument's place the
# ports, the dump files or the commands; nothing the table does not hold. bash registers its
# function (complete -p), zsh describes each command by the table's purpose. Then both shells run
# interactively (bash in tmux, zsh on a zpty) and Tab must finish a name with a space, a folder
# and a port as a user sees it.
# Usage: completion_test.sh ZELKORVA_CLI COMMAND_TABLE_LISTING BASH_SCRIPT ZSH_SCRIPT
set -euo pipefail
cli=$(realpath "$1")
listing=$(realpath "$2")
bash_script=$(realpath "$3")
zsh_script=$(realpath "$4")
support=$(cd "$(dirname "$0")/support" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "completion_test: $*" >&2
  failed=1
}
failed=0

# The tool on the PATH under its own name, over a device folder of the test's making, and a
# folder of files to complete in: a name with a space, a plain one and a folder.
mkdir -p "$work/bin" "$work/dev" "$work/by-id" "$work/files/sub"
ln -s "$cli" "$work/bin/zelkorva-cli"
touch "$work/dev/ttyUSB0" "$work/dev/ttyACM3" "$work/dev/null" "$work/files/logger 1.bin" "$work/files/dump.bin"
export PATH="$work/bin:$PATH" ZELKORVA_DEV_DIR="$work/dev" ZELKORVA_SERIAL_BY_ID="$work/by-id"
cd "$work/files"
"$listing" >"$work/table.txt"

# The table's entries, one a line.
commands() { awk -F'\t' '$1 == "command" { print $2 }' "$work/table.txt"; }
purpose() { awk -F'\t' -v c="$1" '$1 == "command" && $2 == c { print $3 }' "$work/table.txt"; }
tool_options() { awk -F'\t' '$1 == "tool" { print $2 }' "$work/table.txt" | tr ' ' '\n'; }
options() { awk -F'\t' -v c="$1" '$1 == "option" && $2 == c { print $3 }' "$work/table.txt" | tr ' ' '\n'; }
# "--dump FILE" for each option of the command that takes a value.
values() { awk -F'\t' -v c="$1" '$1 == "option" && $2 == c && $4 != "" { split($3, n, " "); print n[length(n)] " " $4 }' "$work/table.txt"; }
argument() { awk -F'\t' -v c="$1" '$1 == "argument" && $2 == c { print $3 }' "$work/table.txt"; }
joined() { sort | paste -sd'|' -; }

# What a completion must offer: for a value by its name in the help, for an argument by its name.
offers_for_value() {
  case $1 in
    DIR) echo "sub" ;;
    FILE) echo "dump.bin|logger 1.bin|sub" ;;
    FORMAT) echo "csv|text|tidy" ;;
    LIST | N | K | S | NAME | SECONDS) echo "" ;;
    *) echo "no offers are known for a value named $1: add them to completion_test.sh" >&2; echo "?" ;;
  esac
}
offers_for_argument() {
  case $1 in
    PORT) printf '%s\n' "$work/dev/ttyACM3" "$work/dev/ttyUSB0" | joined ;;
    DUMPFILE) echo "dump.bin|logger 1.bin|sub" ;;
    COMMAND) commands | joined ;;
    *) echo "no offers are known for an argument named $1: add them to completion_test.sh" >&2; echo "?" ;;
  esac
}

# Each case: the words typed before the cursor, and what must be offered. The line typed is
# "zelkorva-cli WORDS".
cases=$work/cases.txt
{
  printf '%s\t%s\n' "" "$(commands | joined)"
  printf '%s\t%s\n' "-" "$(tool_options | joined)"
  while IFS= read -r command; do
    printf '%s\t%s\n' "$command -" "$(options "$command" | joined)"
    while read -r option value; do
      printf '%s\t%s\n' "$command $option " "$(offers_for_value "$value")"
    done < <(values "$command")
    argument=$(argument "$command")
    [ -z "$argument" ] || printf '%s\t%s\n' "$command " "$(offers_for_argument "$argument")"
  done < <(commands)
} >"$cases"

# bash: the completion function run the way bash runs it, COMP_WORDS split as bash splits them
# (a word at the cursor that is empty when the line ends in a space).
cat >"$work/complete.bash" <<'SCRIPT'
source "$1"
words=$2
COMP_LINE="zelkorva-cli $words"
read -r -a COMP_WORDS <<<"$COMP_LINE"
[[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_POINT=${#COMP_LINE}
_zelkorva_cli
printf '%s\n' "${COMPREPLY[@]}"
SCRIPT
registered=$(bash --norc --noprofile -c 'source "$1"; complete -p zelkorva-cli' _ "$bash_script")
[ "$registered" = "complete -F _zelkorva_cli zelkorva-cli" ] || fail "bash registered: $registered"
while IFS=$'\t' read -r words wanted; do
  got=$(bash --norc --noprofile "$work/complete.bash" "$bash_script" "$words" | grep -v '^$' | joined || true)
  [ "$got" = "$wanted" ] || fail "bash: 'zelkorva-cli $words' offers '$got', not '$wanted'"
done <"$cases"

# What Tab leaves on the line, in both shells alike: a name with a space quoted (or left in the
# quotes it was begun with), a folder with its '/', a port finished.
interactive=(
  "zelkorva-cli list lo	zelkorva-cli list logger\\ 1.bin "
  "zelkorva-cli list logger\\ 	zelkorva-cli list logger\\ 1.bin "
  "zelkorva-cli list 'logger 	zelkorva-cli list 'logger 1.bin' "
  "zelkorva-cli export dump.bin -o s	zelkorva-cli export dump.bin -o sub/"
  "zelkorva-cli list su	zelkorva-cli list sub/"
  "zelkorva-cli download $work/dev/ttyU	zelkorva-cli download $work/dev/ttyUSB0 "
  "zelkorva-cli download '$work/dev/ttyU	zelkorva-cli download '$work/dev/ttyUSB0' "
  "zelkorva-cli d	zelkorva-cli download "
)
lines() { local entry; for entry in "$@"; do printf '%s\n' "${entry%%	*}"; done; }
expected() { local entry; for entry in "$@"; do printf '%s\n' "$entry"; done; }
mapfile -t typed < <(lines "${interactive[@]}")
"$support/complete_in_bash.sh" "$bash_script" "$work" "${typed[@]}" >"$work/bash-lines.txt" || fail "bash did not run"
diff -u <(expected "${interactive[@]}") "$work/bash-lines.txt" >&2 ||
  fail "bash: Tab left other lines (- wanted, + got)"

if ! command -v zsh >/dev/null; then
  echo "completion_test: zsh is not installed: its completion was not tried" >&2
  exit 1
fi
zsh -n "$zsh_script" || fail "zsh finds the completion script wrong"
mkdir -p "$work/zsh"
cp "$zsh_script" "$work/zsh/_zelkorva-cli"
got=$(zsh -f -c "fpath=('$work/zsh' \$fpath); autoload -Uz compinit; compinit -u -d '$work/zcompdump'; print \${_comps[zelkorva-cli]}")
[ "$got" = _zelkorva-cli ] || fail "zsh registered '$got' for zelkorva-cli"
while IFS= read -r command; do
  grep -qF "'$command:$(purpose "$command")'" "$zsh_script" || fail "zsh does not describe $command as '$(purpose "$command")'"
done < <(commands)
mapfile -t zsh_typed < <(cut -f1 "$cases" | sed 's/^/zelkorva-cli /'; lines "${interactive[@]}")
zsh -f "$support/complete_in_zsh.zsh" "$work/zsh" "$work" "${zsh_typed[@]}" >"$work/zsh-lines.txt" ||
  fail "zsh did not run"
diff -u <(sed 's/^/zelkorva-cli /' "$cases") <(cut -f1,2 "$work/zsh-lines.txt" | head -n "$(wc -l <"$cases")") >&2 ||
  fail "zsh: the offers differ (- wanted, + got)"
diff -u <(expected "${interactive[@]}") <(cut -f1,3 "$work/zsh-lines.txt" | tail -n "${#interactive[@]}") >&2 ||
  fail "zsh: Tab left other lines (- wanted, + got)"

[ "$failed" = 0 ] || exit 1
echo "the completions of bash and zsh offer what the command table holds: $(commands | wc -l) commands, $(wc -l <"$cases") cases"
