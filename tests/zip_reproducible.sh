#!/usr/bin/env bash
# Two unsigned release builds of one commit give byte-identical zips: scripts/package.sh
# --zip-only in two build folders, the second one made anew on every run (so its programs are
# compiled and linked again, at another time and in another folder). The programs' PE time stamps
# and the zip's file times are SOURCE_DATE_EPOCH, whatever the clock says.
# Usage: zip_reproducible.sh WORK_DIR VERSION
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
work=$(cd "$1" && pwd)
version=$2
fail() { echo "zip_reproducible: $*" >&2; exit 1; }

unset ZELKORVA_SIGN_CERT ZELKORVA_SIGN_KEY ZELKORVA_SIGN_PASS ZELKORVA_TIMESTAMP_URL
# 2023-11-14 22:13:20 UTC: an even second, which the zip's two-second times hold exactly.
export SOURCE_DATE_EPOCH=1700000000
name=zelkorva-$version-win32
rm -rf "$work/fresh" "$work/dist-kept" "$work/dist-fresh" "$work/unpacked"
bash "$root/scripts/package.sh" --zip-only --build "$work/kept" --dist "$work/dist-kept" 2>"$work/kept.err" ||
  fail "the first build failed: $(cat "$work/kept.err")"
bash "$root/scripts/package.sh" --zip-only --build "$work/fresh" --dist "$work/dist-fresh" 2>"$work/fresh.err" ||
  fail "the second build failed: $(cat "$work/fresh.err")"
cmp "$work/dist-kept/$name.zip" "$work/dist-fresh/$name.zip" ||
  fail "the two zips differ ($work/dist-kept/$name.zip, $work/dist-fresh/$name.zip)"

# What the stamps are, not only that they agree.
TZ=UTC zipinfo -T "$work/dist-fresh/$name.zip" | awk '$NF ~ /^zelkorva/ { print $(NF-1) }' | sort -u >"$work/times.txt"
[ "$(cat "$work/times.txt")" = 20231114.221320 ] || fail "the zip's file times are not SOURCE_DATE_EPOCH: $(cat "$work/times.txt")"
# No extra fields: they would carry the builder's user and group ids, which differ between machines.
zipinfo -v "$work/dist-fresh/$name.zip" | grep 'length of extra field' | sort -u >"$work/extra.txt"
[ "$(sed 's/^ *//' "$work/extra.txt")" = "length of extra field:                          0 bytes" ] ||
  fail "the zip's entries have extra fields: $(cat "$work/extra.txt")"
mkdir -p "$work/unpacked"
unzip -q "$work/dist-fresh/$name.zip" -d "$work/unpacked"
for program in zelkorva.exe zelkorva-cli.exe; do
  stamp=$(TZ=UTC i686-w64-mingw32-objdump -p "$work/unpacked/$name/$program" | sed -n 's/^Time\/Date\t*//p')
  [ "$(TZ=UTC date -d "$stamp" +%s)" = "$SOURCE_DATE_EPOCH" ] || fail "$program has the time stamp $stamp"
done
rm -rf "$work/fresh"
echo "zip_reproducible: two builds gave the same $name.zip, stamped with SOURCE_DATE_EPOCH"
