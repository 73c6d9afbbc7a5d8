#!/usr/bin/env bash
# Makes the per-user installer from a folder that holds the files to install (zelkorva.exe,
# zelkorva-cli.exe, LICENSE.txt, README.txt, zelkorva.cfg), with packaging/zelkorva.wxs and wixl,
# then sets with msibuild what wixl 0.101 leaves out or writes wrongly:
#   - the database's code page, 1252, in which wixl writes the strings but marks neutral (0), so
#     that a Windows of another ANSI code page reads the Swedish texts as they are written; and
#     the summary's template language, the product's (wixl writes 1033 whatever it is told);
#   - the exes' file versions and languages in the File table, read from their version blocks, so
#     that Windows Installer compares an installed exe with the new one by version, and no file
#     hash for them (a versioned file is compared by its version, never by a hash: ICE60);
#   - Permanent and NeverOverwrite on the default settings file's component: installed only when
#     there is no zelkorva.cfg, and left at uninstall like the user's other files;
#   - the inclusive maximum on the upgrade row, so that another build of the same version removes
#     the installed one and puts its own files in (only an older version is refused);
#   - the programs' folder at the end of the user's PATH, on the command-line tool's component
#     (removed with it), and the two actions that write and remove it.
# Every run gets a new random product code: each build is a product of its own, which the upgrade
# row then replaces, whatever the version and the files are; the upgrade code in the .wxs is fixed.
# The product version stays the three fields of VERSION.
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
fail() { echo "make-msi: $*" >&2; exit 1; }

# The file version of an exe, "major.minor.patch.build", from the fixed part of its version block:
# the key VS_VERSION_INFO in UTF-16 with its terminator and padding, then the signature 0xFEEF04BD,
# the structure's version and the two 32-bit halves of the file version (little-endian).
file_version() {
  local at words
  at=$(LC_ALL=C grep -obUaP 'V\x00S\x00_\x00V\x00E\x00R\x00S\x00I\x00O\x00N\x00_\x00I\x00N\x00F\x00O\x00\x00\x00\x00\x00\xbd\x04\xef\xfe' "$1" |
    head -n 1 | cut -d: -f1) || true
  [ -n "$at" ] || fail "no version block in $1"
  # The signature starts 34 bytes into the match; the file version 8 bytes after it.
  words=($(od -An -tu2 -j $((at + 34 + 8)) -N 8 "$1"))
  echo "${words[1]}.${words[0]}.${words[3]}.${words[2]}"
}

# The language of an exe, as a decimal number, from its version block's Translation value: the
# key "Translation" in UTF-16 with its terminator, padded to 32 bits, then the language and the
# code page (16 bits each). The value's structure starts 6 bytes before the key, on 32 bits.
file_language() {
  local at value
  at=$(LC_ALL=C grep -obUaP 'T\x00r\x00a\x00n\x00s\x00l\x00a\x00t\x00i\x00o\x00n\x00\x00\x00' "$1" |
    head -n 1 | cut -d: -f1) || true
  [ -n "$at" ] || fail "no Translation in the version block of $1"
  value=$(((at - 6 + 30 + 3) / 4 * 4))
  od -An -tu2 -j "$value" -N 2 "$1" | tr -d ' '
}

# wixl finds the sources relative to the folder it runs in: a copy with the icon beside them.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files" "$work/tables"
for file in zelkorva.exe zelkorva-cli.exe LICENSE.txt README.txt zelkorva.cfg; do
  [ -f "$folder/$file" ] || fail "no $file in $folder"
  cp "$folder/$file" "$work/files/"
done
cp "$root/res/zelkorva.ico" "$work/files/"
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  touch -d "@$SOURCE_DATE_EPOCH" "$work/files"/*
fi
mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
product_code=$(tr a-f A-F </proc/sys/kernel/random/uuid)
(cd "$work/files" && wixl --arch x86 -D Version="$version" -D ProductCode="$product_code" \
  -o "$output" "$root/packaging/zelkorva.wxs")

# edit_table TABLE AWK_PROGRAM: exports a table, runs the program over its rows (the three header
# lines pass unchanged; msiinfo ends the lines with CR LF, which the program does not see) and
# imports the result in its place.
edit_table() {
  msiinfo export "$output" "$1" | tr -d '\r' >"$work/tables/$1.idt"
  awk -F '\t' -v OFS='\t' "NR <= 3 { print; next } $2" "$work/tables/$1.idt" >"$work/tables/$1.edited.idt"
  mv "$work/tables/$1.edited.idt" "$work/tables/$1.idt"
  (cd "$work/tables" && msibuild "$output" -i "$1.idt")
}

# The database's code page: the one wixl wrote its strings in (the .wxs's Codepage).
printf '\n\n1252\t_ForceCodepage\n' >"$work/tables/_ForceCodepage.idt"
(cd "$work/tables" && msibuild "$output" -i _ForceCodepage.idt)
# The template "platform;language" with the product's language; msibuild -s sets the subject,
# the author, the template and the revision number together, so the others are passed as they are.
summary() { msiinfo suminfo "$output" | sed -n "s/^$1: //p"; }
language=$(msiinfo export "$output" Property | tr -d '\r' | awk -F '\t' '$1 == "ProductLanguage" { print $2 }')
[ -n "$language" ] || fail "no ProductLanguage in $output"
msibuild "$output" -s "$(summary Subject)" "$(summary Author)" "Intel;$language" "$(summary 'Revision number (UUID)')"

gui_version=$(file_version "$work/files/zelkorva.exe")
cli_version=$(file_version "$work/files/zelkorva-cli.exe")
gui_language=$(file_language "$work/files/zelkorva.exe")
cli_language=$(file_language "$work/files/zelkorva-cli.exe")
edit_table File "\$2 == \"ProgramGui\" { \$5 = \"$gui_version\"; \$6 = \"$gui_language\" }
  \$2 == \"ProgramCli\" { \$5 = \"$cli_version\"; \$6 = \"$cli_language\" } { print }"
# wixl hashes every file; Windows Installer takes a hash only for an unversioned file.
edit_table MsiFileHash '$1 != "zelkorva.exe" && $1 != "zelkorva_cli.exe" { print }'
# 16 Permanent + 128 NeverOverwrite; the key path is the file (no registry key-path bit).
edit_table Component '$1 == "DefaultSettings" { $4 = 144 } { print }'
# 1 migrate features + 512 the maximum version included.
edit_table Upgrade '$7 == "WIX_UPGRADE_DETECTED" { $5 = 513 } { print }'
# The PATH entry: "=" sets it at install, "-" removes it with the component, "[~];" appends it to
# what the user's PATH holds.
{
  printf 'Environment\tName\tValue\tComponent_\n'
  printf 's72\tl255\tL255\ts72\n'
  printf 'Environment\tEnvironment\n'
  printf 'ProgramsOnPath\t=-PATH\t[~];[INSTALLDIR]\tProgramCli\n'
} >"$work/tables/Environment.idt"
(cd "$work/tables" && msibuild "$output" -i Environment.idt)
edit_table InstallExecuteSequence '{ print } END { print "RemoveEnvironmentStrings", "", 3300; print "WriteEnvironmentStrings", "", 5200 }'
