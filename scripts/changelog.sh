#!/usr/bin/env bash
# Turns CHANGELOG.md into what a release carries. Each section is headed "## VERSION - YYYY-MM-DD"
# and holds items: "- " and the text, continued on lines indented by two spaces.
#   notes VERSION    the items of VERSION's section, as they stand (the release notes)
#   date VERSION     the date of VERSION's section
#   debian VERSION   a Debian changelog of VERSION and every older section, for the package
#                    zelkorva-cli
# Usage: scripts/changelog.sh notes|date|debian VERSION [CHANGELOG.md]
# Exit code 1, with a line on standard error, when the file has no section for VERSION or a
# section is malformed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: changelog.sh notes|date|debian VERSION [CHANGELOG.md]" >&2
  exit 2
fi
mode=$1
version=$2
file=${3:-$root/CHANGELOG.md}
case $mode in notes | date | debian) ;; *) echo "changelog: no such mode: $mode" >&2; exit 2 ;; esac
[ -r "$file" ] || { echo "changelog: cannot read $file" >&2; exit 1; }

# The sections from VERSION's on, one record per line: "v VERSION DATE" for a heading, "i TEXT"
# for an item's first line, "c TEXT" for a continuation line.
records=$(awk -v wanted="$version" -v file="$file" '
  function bad(what) { printf "changelog: %s:%d: %s\n", file, NR, what > "/dev/stderr"; failed = 1; exit 1 }
  /^## / {
    if (!match($0, /^## [0-9A-Za-z.+~-]+ - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/))
      bad("a heading that is not \"## VERSION - YYYY-MM-DD\"")
    if (on && !items) bad("the section above this heading has no items")
    split(substr($0, 4), part, " - ")
    if (part[1] == wanted) on = 1
    if (on) { print "v", part[1], part[2]; items = 0 }
    next
  }
  !on || /^[ \t]*$/ { next }
  /^- / { print "i", substr($0, 3); items++; next }
  /^  [^ ]/ { if (!items) bad("a continuation line before the first item"); print "c", substr($0, 3); next }
  { bad("a line that is neither an item nor its continuation") }
  END {
    if (failed) exit 1
    if (!on) { printf "changelog: %s has no section for %s\n", file, wanted > "/dev/stderr"; exit 1 }
    if (!items) { printf "changelog: %s: the last section has no items\n", file > "/dev/stderr"; exit 1 }
  }
' "$file")

case $mode in
  notes)
    printf '%s\n' "$records" | awk '$1 == "v" { n++; next } n == 1 && $1 == "i" { print "- " substr($0, 3) }
      n == 1 && $1 == "c" { print "  " substr($0, 3) }'
    ;;
  date)
    printf '%s\n' "$records" | awk '$1 == "v" { print $3; exit }'
    ;;
  debian)
    first=1
    while IFS= read -r record; do
      kind=${record%% *}
      text=${record#* }
      case $kind in
        v)
          [ -n "$first" ] || printf '\n -- Zelkorva developers <dev@zelkorva.invalid>  %s\n\n' "$stamp"
          first=
          stamp=$(date -u -R -d "${text#* } 00:00") || { echo "changelog: not a date: ${text#* }" >&2; exit 1; }
          printf 'zelkorva-cli (%s) unstable; urgency=medium\n\n' "${text%% *}"
          ;;
        i) printf '  * %s\n' "$text" ;;
        c) printf '    %s\n' "$text" ;;
      esac
    done <<<"$records"
    printf '\n -- Zelkorva developers <dev@zelkorva.invalid>  %s\n' "$stamp"
    ;;
esac
