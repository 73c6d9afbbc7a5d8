#!/usr/bin/env bash
# Turns CHANGELOG.md into what a release carries. Below the title and its words come an optional
# "## [Unreleased]" section, then one section per version, newest first, headed
# "## [VERSION] - YYYY-MM-DD". A section holds groups headed "### Added", "### Changed",
# "### Deprecated", "### Removed", "### Fixed" or "### Security", each with its items: "- " and
# the text, continued on lines indented by two spaces. A version's section has at least one item;
# the Unreleased one may be empty, and never goes into a release.
#   notes VERSION    VERSION's section as it stands, without its heading (the release notes)
#   date VERSION     the date of VERSION's section
#   debian VERSION   a Debian changelog of VERSION and every older version, for the package
#                    zelkorva-cli
# Usage: scripts/changelog.sh notes|date|debian VERSION [CHANGELOG.md]
# Exit code 1, with a line on standard error, when the file has no section for VERSION or is
# malformed anywhere.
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

# The whole file checked, and the versions from VERSION's on as records, one a line: "v VERSION
# DATE" for a heading, "g GROUP" for a group's heading, "i TEXT" for an item's first line, "c TEXT"
# for a continuation line.
records=$(awk -v wanted="$version" -v file="$file" '
  function bad(what) { printf "changelog: %s:%d: %s\n", file, NR, what > "/dev/stderr"; failed = 1; exit 1 }
  function close_group() {
    if (group != "" && !group_items) bad("the group \"" group "\" above this line has no items")
  }
  function close_section() {
    close_group()
    if (section != "" && section != "Unreleased" && !section_items)
      bad("the section of " section " above this line has no items")
  }
  /^## / {
    close_section()
    group = ""; section_items = 0
    if ($0 == "## [Unreleased]") {
      if (versions) bad("the Unreleased section comes after a version")
      section = "Unreleased"
      next
    }
    if (!match($0, /^## \[[0-9A-Za-z.+~-]+\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/))
      bad("a heading that is neither \"## [Unreleased]\" nor \"## [VERSION] - YYYY-MM-DD\"")
    versions++
    split(substr($0, 4), part, " - ")
    section = substr(part[1], 2, length(part[1]) - 2)
    if (section == wanted) on = 1
    if (on) print "v", section, part[2]
    next
  }
  /^### / {
    if (section == "") bad("a group before the first section")
    close_group()
    group = substr($0, 5); group_items = 0
    if (group !~ /^(Added|Changed|Deprecated|Removed|Fixed|Security)$/)
      bad("a group that is not Added, Changed, Deprecated, Removed, Fixed or Security")
    if (on) print "g", group
    next
  }
  /^[ \t]*$/ { next }
  section == "" { next }
  /^- / {
    if (group == "") bad("an item outside a group")
    group_items++; section_items++
    if (on) print "i", substr($0, 3)
    next
  }
  /^  [^ ]/ {
    if (!group_items) bad("a continuation line before the first item")
    if (on) print "c", substr($0, 3)
    next
  }
  { bad("a line that is neither a heading, an item nor its continuation") }
  END {
    if (failed) exit 1
    close_section()
    if (failed) exit 1
    if (!on) { printf "changelog: %s has no section for %s\n", file, wanted > "/dev/stderr"; exit 1 }
  }
' "$file")

case $mode in
  notes)
    # The section's lines between its heading and the next, without the blank lines at either end.
    awk -v heading="## [$version] - " '
      index($0, "## ") == 1 { on = index($0, heading) == 1; next }
      !on { next }
      /^[ \t]*$/ { if (printed) blanks++; next }
      { for (; blanks > 0; blanks--) print ""; print; printed = 1 }
    ' "$file"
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
          printf 'zelkorva-cli (%s) unstable; urgency=medium\n' "${text%% *}"
          ;;
        g)
          printf '\n  %s:\n' "$text"
          ;;
        i) printf '  * %s\n' "$text" ;;
        c) printf '    %s\n' "$text" ;;
      esac
    done <<<"$records"
    printf '\n -- Zelkorva developers <dev@zelkorva.invalid>  %s\n' "$stamp"
    ;;
esac
