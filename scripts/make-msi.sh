#!/usr/bin/env bash
# Makes the per-user installer from a folder that holds the files to install (zelkorva.exe,
# zelkorva-cli.exe, LICENSE.txt, README.txt), with packaging/zelkorva.wxs and wixl. The product
# code is derived from the version, so the same version always has the same code and every
# other version another one (what a major upgrade needs); the upgrade code in the .wxs is fixed.
# Usage: scripts/make-msi.sh FOLDER VERSION OUTPUT.msi
# SOURCE_DATE_EPOCH, when set, is the time of the files in the installer's cabinet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 3 ]; then
  echo "usage: make-msi.sh FOLDER VERSION OUTPUT.msi" >&2
  exit 2
fi
folder=$(cd "$1" && pwd)
version=$2
output=$3

# A name-based (SHA-1, version 5) UUID in capitals, from a fixed text and the version.
product_code() {
  local hash
  hash=$(printf 'Zelkorva Downloader product code %s' "$1" | sha1sum)
  printf '%s-%s-5%s-%x%s-%s\n' "${hash:0:8}" "${hash:8:4}" "${hash:13:3}" $(((0x${hash:16:1} & 3) | 8)) \
    "${hash:17:3}" "${hash:20:12}" | tr a-f A-F
}

# wixl finds the sources relative to the folder it runs in: a copy with the icon beside them.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$folder"/zelkorva.exe "$folder"/zelkorva-cli.exe "$folder"/LICENSE.txt "$folder"/README.txt "$work"/
cp "$root/res/zelkorva.ico" "$work"/
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  touch -d "@$SOURCE_DATE_EPOCH" "$work"/*
fi
mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
(cd "$work" && wixl --arch x86 -D Version="$version" -D ProductCode="$(product_code "$version")" \
  -o "$output" "$root/packaging/zelkorva.wxs")
