#!/usr/bin/env bash
# scripts/changelog.sh over a small changelog of two versions: the release notes of one version,
# its date, the Debian changelog from it down to the oldest, and the refusals (no section for the
# version, a malformed heading, a stray line, a section without items).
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

## 1.1.0 - 2027-03-05

- The first change, which is long enough to go on
  over a second line.
- The second change.

## 1.0.0 - 2026-12-24

- The first release.
CHANGES

diff -u - <(changelog notes 1.1.0 "$work/CHANGELOG.md") <<'NOTES' || fail "the notes of 1.1.0 (- expected, + found)"
- The first change, which is long enough to go on
  over a second line.
- The second change.
NOTES
[ "$(changelog notes 1.0.0 "$work/CHANGELOG.md")" = "- The first release." ] || fail "the notes of 1.0.0"
[ "$(changelog date 1.1.0 "$work/CHANGELOG.md")" = 2027-03-05 ] || fail "the date of 1.1.0"

diff -u - <(changelog debian 1.1.0 "$work/CHANGELOG.md") <<'DEBIAN' || fail "the Debian changelog from 1.1.0 (- expected, + found)"
zelkorva-cli (1.1.0) unstable; urgency=medium

  * The first change, which is long enough to go on
    over a second line.
  * The second change.

 -- Zelkorva developers <dev@zelkorva.invalid>  Fri, 05 Mar 2027 00:00:00 +0000

zelkorva-cli (1.0.0) unstable; urgency=medium

  * The first release.

 -- Zelkorva developers <dev@zelkorva.invalid>  Thu, 24 Dec 2026 00:00:00 +0000
DEBIAN
# What the Debian tools read from it.
changelog debian 1.1.0 "$work/CHANGELOG.md" >"$work/debian-changelog"
[ "$(dpkg-parsechangelog -l "$work/debian-changelog" -S Version)" = 1.1.0 ] || fail "dpkg-parsechangelog reads another version"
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
printf '## 1.0.0\n\n- An item.\n' >"$work/no-date.md"
expect_refusal "a heading without a date" 1.0.0 "$work/no-date.md" 'a heading that is not "## VERSION - YYYY-MM-DD"'
printf '## 1.0.0 - 2026-12-24\n\nA sentence that is no item.\n' >"$work/stray.md"
expect_refusal "a stray line" 1.0.0 "$work/stray.md" "a line that is neither an item nor its continuation"
printf '## 1.1.0 - 2027-03-05\n\n## 1.0.0 - 2026-12-24\n\n- An item.\n' >"$work/empty.md"
expect_refusal "a section without items" 1.1.0 "$work/empty.md" "the section above this heading has no items"
echo "changelog_test: notes, dates and the Debian changelog as expected, and the refusals"
