#!/usr/bin/env bash
# The shell completions of the .deb: bash loads its script (complete -p names the function) and
# completes the commands, the options, --format's values and, from "zelkorva-cli ports", the
# ports; zsh loads its script without an error and registers it for zelkorva-cli.
# Usage: completion_test.sh ZELKORVA_CLI BASH_SCRIPT ZSH_SCRIPT
set -euo pipefail
cli=$1
bash_script=$2
zsh_script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "completion_test: $*" >&2; exit 1; }

# The tool on the PATH under its own name, over a device folder of the test's making.
mkdir -p "$work/bin" "$work/dev" "$work/by-id"
ln -s "$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")" "$work/bin/zelkorva-cli"
touch "$work/dev/ttyUSB0" "$work/dev/ttyACM3" "$work/dev/null"

# Completes the words as bash would with the cursor after the last one; prints the offers sorted.
cat >"$work/complete.bash" <<'SCRIPT'
source "$1"
shift
complete -p zelkorva-cli
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_zelkorva_cli
printf '%s\n' "${COMPREPLY[@]}" | sort
SCRIPT
offers() {
  PATH="$work/bin:$PATH" ZELKORVA_DEV_DIR="$work/dev" ZELKORVA_SERIAL_BY_ID="$work/by-id" \
    bash --norc --noprofile "$work/complete.bash" "$bash_script" "$@"
}
expect() {
  local words=$1 wanted=$2 got
  # shellcheck disable=SC2086
  got=$(offers $words "${3-}" | sed 1d | tr '\n' ' ')
  [ "$got" = "$wanted" ] || fail "'$words ${3-}' offers '$got', not '$wanted'"
}
registered=$(offers zelkorva-cli "" | sed -n 1p)
[ "$registered" = "complete -F _zelkorva_cli zelkorva-cli" ] || fail "bash registered: $registered"
expect "zelkorva-cli" "download " "d"
expect "zelkorva-cli" "download export help list plot ports " ""
expect "zelkorva-cli download" "$work/dev/ttyACM3 $work/dev/ttyUSB0 " ""
expect "zelkorva-cli download $work/dev/ttyUSB0" "--wait " "--w"
expect "zelkorva-cli export dump.bin --format" "csv text " ""
expect "zelkorva-cli help" "plot ports " "p"
expect "zelkorva-cli plot dump.bin" "--id " "--i"
expect "zelkorva-cli plot dump.bin" "--from " "--f"

if ! command -v zsh >/dev/null; then
  echo "completion_test: zsh is not installed: its completion was not tried" >&2
else
  zsh -n "$zsh_script" || fail "zsh finds the completion script wrong"
  for option in --from --to; do
    grep -q -- "'$option\[" "$zsh_script" || fail "zsh offers no $option for plot"
  done
  mkdir -p "$work/zsh"
  cp "$zsh_script" "$work/zsh/_zelkorva-cli"
  got=$(ZDOTDIR="$work" zsh -f -c "fpath=('$work/zsh' \$fpath); autoload -Uz compinit; compinit -u -d '$work/zcompdump'; print \${_comps[zelkorva-cli]}")
  [ "$got" = _zelkorva-cli ] || fail "zsh registered '$got' for zelkorva-cli"
fi
echo "the completions of bash and zsh offer the commands, the options and the ports"
