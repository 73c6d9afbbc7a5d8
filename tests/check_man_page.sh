#!/usr/bin/env bash
# The manual page says what the tool's own help says: the synopsis is the help's command lines,
# one section per command in the same order, and the exit codes with the same words. When the
# help changes, this names the place in packaging/zelkorva-cli.1.in to change with it. The page
# also renders without warnings from groff, has an entry for each environment variable the help
# names, and under each command an entry for each of its options in the command table.
# Usage: check_man_page.sh ZELKORVA_CLI COMMAND_TABLE_LISTING MANPAGE_IN
set -euo pipefail
cli=$1
listing=$2
page_in=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_man_page: $*" >&2; exit 1; }

version=$("$cli" --version)
version=${version#zelkorva-cli }
sed "s/@VERSION@/$version/g; s/@DATE@/2000-01-01/" "$page_in" >"$work/zelkorva-cli.1"
"$cli" --help >"$work/help.txt"

# The help: "commands:" lines (two spaces, a name, its arguments), then the exit code table.
sed -n '/^commands:$/,/^$/{s/^  \([a-z].*\)$/zelkorva-cli \1/p}' "$work/help.txt" >"$work/help-synopsis.txt"
sed 's/^zelkorva-cli \([a-z]*\).*/\1/' "$work/help-synopsis.txt" >"$work/help-commands.txt"
sed -n '/^exit codes:$/,${s/^  \([0-9][0-9]*\)  *\(.*\)$/\1 \2/p}' "$work/help.txt" >"$work/help-codes.txt"
sed -n '/^exit codes:$/,${/^[^ ]/p}' "$work/help.txt" | sed 1d | tr '\n' ' ' >"$work/help-after-codes.txt"
[ -s "$work/help-commands.txt" ] && [ -s "$work/help-codes.txt" ] || fail "the help has no commands or no exit codes"

# The page as a reader sees it (plain ASCII), and its sources for the exit codes.
LC_ALL=C MANWIDTH=200 man --warnings -l "$work/zelkorva-cli.1" >"$work/page.txt" 2>"$work/warnings.txt"
[ ! -s "$work/warnings.txt" ] || fail "groff warns about the page: $(cat "$work/warnings.txt")"
sed -n '/^SYNOPSIS$/,/^[A-Z]/{s/^ *\(zelkorva-cli [a-z].*\)$/\1/p}' "$work/page.txt" >"$work/page-synopsis.txt"
sed -n '/^COMMANDS$/,/^[A-Z]/{s/^   \([a-z][a-z]*\)\( .*\)\{0,1\}$/\1/p}' "$work/page.txt" >"$work/page-commands.txt"
sed -n '/^\.SH EXIT STATUS$/,/^\.SH /p' "$work/zelkorva-cli.1" |
  awk '/^\.B [0-9]+$/ { code = $2; next } code != "" { print code " " $0; code = "" }' >"$work/page-codes.txt"
sed -n '/^\.SH EXIT STATUS$/,/^\.SH /p' "$work/zelkorva-cli.1" | sed -n '/^\.PP$/,/^\.SH /{/^\./d;p}' |
  tr '\n' ' ' >"$work/page-after-codes.txt"

diff -u "$work/help-synopsis.txt" "$work/page-synopsis.txt" >&2 ||
  fail "the SYNOPSIS differs from the help's command lines (- help, + page)"
diff -u "$work/help-commands.txt" "$work/page-commands.txt" >&2 ||
  fail "the COMMANDS sections differ from the help's commands (- help, + page)"
diff -u "$work/help-codes.txt" "$work/page-codes.txt" >&2 ||
  fail "the EXIT STATUS entries differ from the help's exit codes (- help, + page)"
diff -u "$work/help-after-codes.txt" "$work/page-after-codes.txt" >&2 ||
  fail "the paragraph after the exit codes differs from the help's (- help, + page)"
grep -qx " *-V, --version" "$work/page.txt" || fail "the page has no section on -V, --version"
grep -qx " *-h, --help" "$work/page.txt" || fail "the page has no section on -h, --help"
# Every variable the help names has its entry under ENVIRONMENT.
sed -n '/^ENVIRONMENT$/,/^[A-Z]/p' "$work/page.txt" >"$work/page-environment.txt"
for variable in $("$cli" help ports | grep -o 'ZELKORVA_[A-Z_]*' | sort -u) COLUMNS; do
  grep -qx " *$variable" "$work/page-environment.txt" || fail "ENVIRONMENT has no entry for $variable"
done
grep -q "zelkorva-cli $version\." "$work/page.txt" || fail "the page does not give the version as $version"
# Each command's options, as the table has them ("-o, --output DIR"), each the head of an entry in
# the command's section (on a line of its own, or before its text when it is short); the help
# option, which every command takes, has its own section.
"$listing" >"$work/table.txt"
sed -n '/^COMMANDS$/,/^[A-Z]/p' "$work/page.txt" >"$work/page-commands-section.txt"
missing=0
while IFS=$'\t' read -r kind command names value; do
  [ "$kind" = option ] && [ "$names" != "-h --help" ] || continue
  entry="${names// /, }${value:+ $value}"
  awk -v command="$command" -v entry="$entry" '
    /^   [a-z]/ { split($0, words, " "); inside = (words[1] == command); next }
    inside { line = $0; sub(/^ +/, "", line); if (line == entry || index(line, entry " ") == 1) found = 1 }
    END { exit found ? 0 : 1 }' "$work/page-commands-section.txt" || {
    echo "check_man_page: the section on $command has no entry '$entry'" >&2
    missing=1
  }
done <"$work/table.txt"
[ "$missing" = 0 ] || fail "the page leaves out options of the command table"
echo "the manual page agrees with the help: $(wc -l <"$work/help-commands.txt") commands, $(wc -l <"$work/help-codes.txt") exit codes"
