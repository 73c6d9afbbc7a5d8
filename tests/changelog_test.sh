#!/usr/bin/env bash
# scripts/changelog.sh over a small changelog with an Unreleased section and two versions: the
# release notes of one version, its date, the Debian changelog from it down to the oldest (the
# Unreleased items in neither), and the refusals (no section for the version, a malformed heading,
# a stray line, an item outside a group, a group that is not one of the six, a group or a version
# without items, the Unreleased section below a version).
# Usage: changelog_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "changelog_test: $*" >&2; exit 1; }
changelog() { bash "$root/scripts/changelog.sh" "$@"; }

cat >"$work/CHANGELOG.md" <<'CHANGES'
# Changelog

Some words about the file.
- Not an item: the words above the first section are free.

## [Unreleased]

### Fixed

- A fix that is not released yet.

## [1.1.0] - 2027-03-05

### Added

- The first change, which is long enough to go on
  over a second line.
- The second change.

### Fixed

- A fix.

## [1.0.0] - 2026-12-24

### Added
- The first release.
CHANGES

diff -u - <(changelog notes 1.1.0 "$work/CHANGELOG.md") <<'NOTES' || fail "the notes of 1.1.0 (- expected, + found)"
### Added

- The first change, which is long enough to go on
  over a second line.
- The second change.

### Fixed

- A fix.
NOTES
diff -u - <(changelog notes 1.0.0 "$work/CHANGELOG.md") <<'NOTES' || fail "the notes of 1.0.0 (- expected, + found)"
### Added
- The first release.
NOTES
[ "$(changelog date 1.1.0 "$work/CHANGELOG.md")" = 2027-03-05 ] || fail "the date of 1.1.0"
[ "$(changelog date 1.0.0 "$work/CHANGELOG.md")" = 2026-12-24 ] || fail "the date of 1.0.0"

diff -u - <(changelog debian 1.1.0 "$work/CHANGELOG.md") <<'DEBIAN' || fail "the Debian changelog from 1.1.0 (- expected, + found)"
zelkorva-cli (1.1.0) unstable; urgency=medium

  Added:
  * The first change, which is long enough to go on
    over a second line.
  * The second change.

  Fixed:
  * A fix.

 -- Zelkorva developers <dev@zelkorva.invalid>  Fri, 05 Mar 2027 00:00:00 +0000

zelkorva-cli (1.0.0) unstable; urgency=medium

  Added:
  * The first release.

 -- Zelkorva developers <dev@zelkorva.invalid>  Thu, 24 Dec 2026 00:00:00 +0000
DEBIAN
# What the Debian tools read from it.
changelog debian 1.1.0 "$work/CHANGELOG.md" >"$work/debian-changelog"
[ "$(dpkg-parsechangelog -l "$work/debian-changelog" -S Version)" = 1.1.0 ] || fail "dpkg-parsechangelog reads another version"
[ "$(dpkg-parsechangelog -l "$work/debian-changelog" --all --format rfc822 | sed -n 's/^Version: //p' | tr '\n' ' ')" = \
  "1.1.0 1.0.0 " ] ||
  fail "dpkg-parsechangelog does not read both versions"
[ "$(changelog debian 1.0.0 "$work/CHANGELOG.md" | grep -c '^zelkorva-cli (')" = 1 ] ||
  fail "the Debian changelog from 1.0.0 holds newer versions"

# expect_refusal NAME VERSION FILE MESSAGE: exit code 1 and the message on standard error.
expect_refusal() {
  local status=0
  changelog notes "$2" "$3" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] && [ ! -s "$work/out" ] || fail "$1: exit code $status, output $(cat "$work/out")"
  grep -qF "$4" "$work/err" || fail "$1: the message was $(cat "$work/err")"
}
expect_refusal "a version without a section" 1.2.0 "$work/CHANGELOG.md" "has no section for 1.2.0"
expect_refusal "the Unreleased section as a version" Unreleased "$work/CHANGELOG.md" "has no section for Unreleased"
# refused NAME MESSAGE: a changelog of a few lines (from standard input) refused with the message,
# whichever version is asked for.
refused() {
  cat >"$work/refused.md"
  expect_refusal "$1" 1.0.0 "$work/refused.md" "$2"
}
printf '## [1.0.0]\n\n### Added\n\n- An item.\n' |
  refused "a heading without a date" 'a heading that is neither "## [Unreleased]" nor "## [VERSION] - YYYY-MM-DD"'
printf '## 1.0.0 - 2026-12-24\n\n### Added\n\n- An item.\n' |
  refused "a version without its brackets" 'a heading that is neither "## [Unreleased]" nor "## [VERSION] - YYYY-MM-DD"'
printf '## [1.0.0] - 2026-12-24\n\n### Added\n\nA sentence that is no item.\n' |
  refused "a stray line" "a line that is neither a heading, an item nor its continuation"
printf '## [1.0.0] - 2026-12-24\n\n- An item before any group.\n' | refused "an item outside a group" "an item outside a group"
printf '## [1.0.0] - 2026-12-24\n\n### Improved\n\n- An item.\n' |
  refused "a group of another name" "a group that is not Added, Changed, Deprecated, Removed, Fixed or Security"
printf '## [1.0.0] - 2026-12-24\n\n### Added\n\n### Fixed\n\n- An item.\n' |
  refused "a group without items" 'the group "Added" above this line has no items'
printf '## [1.1.0] - 2027-03-05\n\n## [1.0.0] - 2026-12-24\n\n### Added\n\n- An item.\n' |
  refused "a version without items" "the section of 1.1.0 above this line has no items"
printf '## [1.0.0] - 2026-12-24\n\n### Added\n\n- An item.\n\n### Fixed\n' |
  refused "a last group without items" 'the group "Fixed" above this line has no items'
printf '## [1.0.0] - 2026-12-24\n\n### Added\n\n- An item.\n\n## [Unreleased]\n' |
  refused "the Unreleased section below a version" "the Unreleased section comes after a version"
# An empty Unreleased section is what a changelog just after a release has.
printf '## [Unreleased]\n\n## [1.0.0] - 2026-12-24\n\n### Added\n\n- An item.\n' >"$work/just-released.md"
[ "$(changelog notes 1.0.0 "$work/just-released.md")" = $'### Added\n\n- An item.' ] ||
  fail "a changelog with an empty Unreleased section: $(changelog notes 1.0.0 "$work/just-released.md" 2>&1)"
# The project's own changelog is in this form, with a section for the project's version.
version=$(sed -n 's/^project(zelkorva VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
changelog notes "$version" >/dev/null || fail "CHANGELOG.md has no valid section for $version"
echo "changelog_test: notes, dates and the Debian changelog as expected, and the refusals"
