#!/usr/bin/env bash
# The release as people get it. scripts/package.sh makes it into this test's own folders, unsigned
# and then signed with a throw-away certificate; the signatures verify, the unsigned files have
# none, and a signed release without a time-stamp server says that its signatures end with the
# certificate. Each release holds exactly its files, SHA256SUMS verifies them, and the winget and
# Scoop manifests carry the hashes of the files as they went out (the signed ones in the signed
# release) and the MSI's product code, which is new for every build. The MSI's tables hold what
# make-msi.sh sets with msibuild. The .deb holds the right files and fields, its changelog parses,
# it passes lintian and its zelkorva-cli answers --version. Under Wine, in a fresh prefix of the
# test's own (its user folders plain folders, the menu builder off): the MSI installs per user with
# the files, the default zelkorva.cfg in Documents\Zelkorva, the programs' folder on the user's
# PATH, the Start-menu shortcut (working folder Documents\Zelkorva, the program's icon) and one
# uninstall entry (its install location, no modify or repair); the program started from the
# shortcut logs into that folder, reads the settings file, connects to a port that is not there
# with the port's box alone, and ends with exit code 0 when closed; the signed build of the same
# version replaces the installed exes with one entry left, and neither it nor a newer MSI touches
# the user's edited zelkorva.cfg; an older one is refused; uninstalling removes the program, the
# shortcut, the PATH entry, the entry and every folder it made that is empty, and leaves the
# user's folder and files. The zip unpacks and its programs run.
# Usage: package_test.sh WORK_DIR WINDOWS_BIN VERSION
#   WINDOWS_BIN: the folder of read_shortcut.exe and zelkorva-driver.exe; VERSION: the project's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
work=$(cd "$1" && pwd)
bin=$(cd "$2" && pwd)
version=$3
fail() { echo "package_test: $*" >&2; exit 1; }
step() { echo "package_test: [${SECONDS}s] $*"; }

# --- The Debian package ------------------------------------------------------------------------
# Checked beside the rest (lintian alone takes seconds): started once the .deb is written, its
# outcome awaited at the end.
check_debian_package() {
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/deb-contents.txt"
diff -u - "$work/deb-contents.txt" <<'CONTENTS' || fail "the .deb's contents differ (- expected, + found)"
drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/zelkorva-cli
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/bash-completion/
drwxr-xr-x root/root ./usr/share/bash-completion/completions/
-rw-r--r-- root/root ./usr/share/bash-completion/completions/zelkorva-cli
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/zelkorva-cli/
-rw-r--r-- root/root ./usr/share/doc/zelkorva-cli/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/zelkorva-cli/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/zelkorva-cli.1.gz
drwxr-xr-x root/root ./usr/share/zsh/
drwxr-xr-x root/root ./usr/share/zsh/vendor-completions/
-rw-r--r-- root/root ./usr/share/zsh/vendor-completions/_zelkorva-cli
CONTENTS
[ "$(dpkg-deb -f "$deb" Package)" = zelkorva-cli ] || fail "the package is not named zelkorva-cli"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "the package is not for amd64"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "Zelkorva developers <dev@zelkorva.invalid>" ] || fail "wrong maintainer"
dpkg-deb -f "$deb" Depends | grep -q '^libc6 (>= [0-9.]*)' || fail "the package does not depend on libc6"
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
! grep -q '^E:' "$work/lintian.txt" || fail "lintian reports errors: $(cat "$work/lintian.txt")"
dpkg-deb -x "$deb" "$work/deb-tree"
[ "$("$work/deb-tree/usr/bin/zelkorva-cli" --version)" = "zelkorva-cli $version" ] ||
  fail "the packaged zelkorva-cli does not answer --version with zelkorva-cli $version"
zcat "$work/deb-tree/usr/share/man/man1/zelkorva-cli.1.gz" | grep -q "^\.TH ZELKORVA-CLI 1 \"[0-9-]*\" \"zelkorva-cli $version\"" ||
  fail "the man page has no title line with the version"
zcat "$work/deb-tree/usr/share/man/man1/zelkorva-cli.1.gz" | grep -q '^\.BR dialout :$' ||
  fail "the man page does not name the dialout group"
# The completions as installed are the ones tested (tests/completion_test.sh).
cmp -s "$work/deb-tree/usr/share/bash-completion/completions/zelkorva-cli" "$root/packaging/completion/zelkorva-cli.bash" &&
  cmp -s "$work/deb-tree/usr/share/zsh/vendor-completions/_zelkorva-cli" "$root/packaging/completion/_zelkorva-cli" ||
  fail "the .deb's completions are not those of packaging/completion/"
zcat "$work/deb-tree/usr/share/doc/zelkorva-cli/changelog.gz" >"$work/deb-changelog"
[ "$(dpkg-parsechangelog -l "$work/deb-changelog" -S Version)" = "$version" ] &&
  [ "$(dpkg-parsechangelog -l "$work/deb-changelog" -S Source)" = zelkorva-cli ] ||
  fail "the package's changelog does not begin with $version: $(head -n 3 "$work/deb-changelog")"
grep -q "Copyright (c) 2026 Zelkorva developers" "$work/deb-tree/usr/share/doc/zelkorva-cli/copyright" &&
  grep -q "^Permission is hereby granted, free of charge" "$work/deb-tree/usr/share/doc/zelkorva-cli/copyright" ||
  fail "the copyright file lacks the MIT licence"
}

# --- The release, unsigned and signed ----------------------------------------------------------
unset ZELKORVA_SIGN_CERT ZELKORVA_SIGN_KEY ZELKORVA_SIGN_PASS ZELKORVA_TIMESTAMP_URL
rm -rf "$work/dist" "$work/dist-signed" "$work/dist-half" "$work/dist-timestamp" "$work/signing" "$work/deb-tree" "$work/wine"
bash "$root/scripts/package.sh" --build "$work/release" --dist "$work/dist" 2>"$work/package.err" ||
  fail "package.sh failed: $(cat "$work/package.err")"
grep -qx "package: no ZELKORVA_SIGN_CERT and ZELKORVA_SIGN_KEY: the release is unsigned" "$work/package.err" ||
  fail "an unsigned release does not say so: $(cat "$work/package.err")"
# Its manifests carry the placeholder addresses, and it says so.
grep -qxF "package: the winget and Scoop manifests point at the placeholder address https://zelkorva.invalid/releases/$version: set ZELKORVA_RELEASE_URL for a real release" \
  "$work/package.err" || fail "a release for the placeholder address does not say so: $(cat "$work/package.err")"
grep -qxF "package: the winget and Scoop manifests name the placeholder home page https://zelkorva.invalid/: set ZELKORVA_HOMEPAGE for a real release" \
  "$work/package.err" || fail "a release with the placeholder home page does not say so: $(cat "$work/package.err")"
msi=$work/dist/zelkorva-$version-win32.msi
zip=$work/dist/zelkorva-$version-win32.zip
deb=$work/dist/zelkorva-cli_${version}_amd64.deb
for file in "$msi" "$zip" "$deb"; do [ -s "$file" ] || fail "$(basename "$file") was not written"; done
release_files() {
  cat <<FILES
SHA256SUMS
scoop/zelkorva.json
winget/Zelkorva.Downloader.installer.yaml
winget/Zelkorva.Downloader.locale.en-US.yaml
winget/Zelkorva.Downloader.yaml
zelkorva-$version-release-notes.md
zelkorva-$version-win32.msi
zelkorva-$version-win32.zip
zelkorva-cli_${version}_amd64.deb
FILES
}
diff -u <(release_files) <(cd "$work/dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "dist does not hold the release's files (- expected, + found)"
check_debian_package >"$work/deb-check.log" 2>&1 &
deb_check=$!

step "signing with a throw-away certificate"
mkdir -p "$work/signing"
openssl req -x509 -newkey rsa:2048 -days 2 -subj "/CN=Zelkorva test signing" \
  -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
  -keyout "$work/signing/key.pem" -passout pass:throw-away -out "$work/signing/cert.pem" 2>/dev/null
# The signed release is made for its real addresses (the folder given with its closing slash).
signed_url=https://downloads.example.org/zelkorva/$version
ZELKORVA_SIGN_CERT=$work/signing/cert.pem ZELKORVA_SIGN_KEY=$work/signing/key.pem ZELKORVA_SIGN_PASS=throw-away \
  ZELKORVA_RELEASE_URL=$signed_url/ ZELKORVA_HOMEPAGE=https://example.org/zelkorva/ \
  bash "$root/scripts/package.sh" --build "$work/release" --dist "$work/dist-signed" 2>"$work/package-signed.err" ||
  fail "package.sh with a certificate failed: $(cat "$work/package-signed.err")"
! grep -q unsigned "$work/package-signed.err" || fail "a signed release says it is unsigned"
! grep -q placeholder "$work/package-signed.err" || fail "a release for real addresses warns: $(cat "$work/package-signed.err")"
# The throw-away certificate is valid for two days: the warning names the day it ends.
expiry=$(date -u -d "$(openssl x509 -enddate -noout -in "$work/signing/cert.pem" | sed 's/^notAfter=//')" +%Y-%m-%d)
grep -qxF "package: no ZELKORVA_TIMESTAMP_URL: the signatures end with the certificate, on $expiry" \
  "$work/package-signed.err" || fail "signing without a time stamp gives no warning: $(cat "$work/package-signed.err")"
(cd "$work/signing" && unzip -q -j "$work/dist-signed/zelkorva-$version-win32.zip" '*.exe')
msiextract -C "$work/signing/from-msi" "$work/dist-signed/zelkorva-$version-win32.msi" >/dev/null
# The unsigned release's files, to compare the installed ones with and to make a newer MSI of.
unsigned=$work/signing/unsigned
mkdir -p "$unsigned"
unzip -q -j "$zip" -d "$unsigned"
for file in "$work/signing/zelkorva.exe" "$work/signing/zelkorva-cli.exe" "$work/dist-signed/zelkorva-$version-win32.msi" \
  "$work/signing/from-msi/Programs/Zelkorva/zelkorva.exe" "$work/signing/from-msi/Programs/Zelkorva/zelkorva-cli.exe"; do
  osslsigncode verify -CAfile "$work/signing/cert.pem" -in "$file" >"$work/signing/verify.txt" 2>&1 ||
    fail "$(basename "$file") from the signed release does not verify: $(cat "$work/signing/verify.txt")"
  grep -q "Subject: /CN=Zelkorva test signing" "$work/signing/verify.txt" || fail "$(basename "$file") has another signer"
done
for file in "$unsigned/zelkorva.exe" "$unsigned/zelkorva-cli.exe" "$msi"; do
  if osslsigncode verify -CAfile "$work/signing/cert.pem" -in "$file" >/dev/null 2>&1; then
    fail "$(basename "$file") of the unsigned release carries a signature"
  fi
done
# The signed MSI's signature covers the storages' metadata too (MsiDigitalSignatureEx), and
# verifies over it.
osslsigncode verify -CAfile "$work/signing/cert.pem" -in "$work/dist-signed/zelkorva-$version-win32.msi" \
  >"$work/signing/verify-msi.txt" 2>&1 || fail "the signed MSI does not verify"
# The MSI's streams by name, without the \005 in front of the summary's and the signatures'.
msi_streams() { msiinfo streams "$1" | tr -d '\r\005'; }
msi_streams "$work/dist-signed/zelkorva-$version-win32.msi" | grep -qx MsiDigitalSignatureEx &&
  grep -q "^Calculated MsiDigitalSignatureEx" "$work/signing/verify-msi.txt" ||
  fail "the signed MSI has no MsiDigitalSignatureEx: $(msi_streams "$work/dist-signed/zelkorva-$version-win32.msi")"
! msi_streams "$msi" | grep -q DigitalSignature || fail "the unsigned MSI carries signature streams"

# A certificate without its key is refused, not turned into an unsigned release.
if ZELKORVA_SIGN_CERT=$work/signing/cert.pem bash "$root/scripts/package.sh" --build "$work/release" \
  --dist "$work/dist-half" 2>"$work/package-half.err"; then
  fail "package.sh made a release with a certificate and no key"
fi
grep -qx "package: ZELKORVA_SIGN_CERT and ZELKORVA_SIGN_KEY must both name PEM files" "$work/package-half.err" ||
  fail "a certificate without a key was reported as: $(cat "$work/package-half.err")"
[ ! -e "$work/dist-half" ] || fail "package.sh wrote packages with a certificate and no key"

# A time-stamp server that does not answer stops the release (nothing listens on the loopback's
# discard port): the URL reaches osslsigncode, and no package goes out without its time stamp.
if ZELKORVA_SIGN_CERT=$work/signing/cert.pem ZELKORVA_SIGN_KEY=$work/signing/key.pem ZELKORVA_SIGN_PASS=throw-away \
  ZELKORVA_TIMESTAMP_URL=http://127.0.0.1:9/ bash "$root/scripts/package.sh" --build "$work/release" \
  --dist "$work/dist-timestamp" 2>"$work/package-timestamp.err"; then
  fail "package.sh made a release although the time-stamp server did not answer"
fi
grep -q "^package: signing zelkorva.exe failed: " "$work/package-timestamp.err" ||
  fail "a time-stamp server that does not answer was reported as: $(cat "$work/package-timestamp.err")"
[ -z "$(ls -A "$work/dist-timestamp")" ] || fail "package.sh wrote packages without their time stamps"

# --- The release's checksums, notes and manifests --------------------------------------------
step "checksums, release notes and manifests"
git_count=$(git -C "$root" rev-list --count HEAD)
# yaml_value FILE QUERY: a value of a YAML manifest as a YAML reader sees it (yq, the jq filter).
yaml_value() { yq -r "$2" "$1"; }
msi_property() { msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name { print $2 }'; }
for release in dist dist-signed; do
  files=$work/$release
  url=https://zelkorva.invalid/releases/$version homepage=https://zelkorva.invalid/
  [ "$release" = dist ] || url=$signed_url homepage=https://example.org/zelkorva/
  (cd "$files" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS of $release does not verify"
  diff -u <(release_files | grep -vx SHA256SUMS) <(awk '{ print $2 }' "$files/SHA256SUMS" | LC_ALL=C sort) ||
    fail "SHA256SUMS of $release does not name every file (- expected, + found)"
  msi_hash=$(sha256sum "$files/zelkorva-$version-win32.msi" | cut -d' ' -f1)
  zip_hash=$(sha256sum "$files/zelkorva-$version-win32.zip" | cut -d' ' -f1)
  installer=$files/winget/Zelkorva.Downloader.installer.yaml
  [ "$(yaml_value "$installer" '.Installers[0].InstallerSha256')" = "${msi_hash^^}" ] ||
    fail "the winget manifest of $release has another MSI hash"
  [ "$(yaml_value "$installer" '.Installers[0].InstallerUrl')" = "$url/zelkorva-$version-win32.msi" ] ||
    fail "the winget manifest of $release has another installer address: $(cat "$installer")"
  product_code=$(msi_property "$files/zelkorva-$version-win32.msi" ProductCode)
  [ "$(yaml_value "$installer" '.Installers[0].ProductCode, .AppsAndFeaturesEntries[0].ProductCode' | sort -u)" = "$product_code" ] ||
    fail "the winget manifest of $release has another product code than the MSI's $product_code: $(cat "$installer")"
  [ "$(yaml_value "$installer" .Scope)" = user ] || fail "the winget manifest of $release does not say the MSI is per user"
  for manifest in version:Zelkorva.Downloader.yaml installer:Zelkorva.Downloader.installer.yaml \
    defaultLocale:Zelkorva.Downloader.locale.en-US.yaml; do
    [ "$(yaml_value "$files/winget/${manifest#*:}" '[.PackageIdentifier, .PackageVersion, .ManifestType] | join(" ")')" = \
      "Zelkorva.Downloader $version ${manifest%%:*}" ] || fail "${manifest#*:} of $release names another package, version or type"
  done
  scoop=$files/scoop/zelkorva.json
  [ "$(jq -r .version "$scoop")" = "$version" ] && [ "$(jq -r .hash "$scoop")" = "$zip_hash" ] &&
    [ "$(jq -r .url "$scoop")" = "$url/zelkorva-$version-win32.zip" ] && [ "$(jq -r .homepage "$scoop")" = "$homepage" ] &&
    [ "$(jq -r .extract_dir "$scoop")" = "zelkorva-$version-win32" ] && [ "$(jq -r .persist "$scoop")" = zelkorva.cfg ] ||
    fail "the Scoop manifest of $release does not match its zip: $(cat "$scoop")"
  # The notes are CHANGELOG.md's section for this version, in the locale manifest too.
  notes=$files/zelkorva-$version-release-notes.md
  diff -u <(sed -n "/^## \[$version\] - /,/^## /{/^## /d;p}" "$root/CHANGELOG.md" | sed -e '/./,$!d' |
    tac | sed -e '/./,$!d' | tac) "$notes" ||
    fail "the release notes of $release are not CHANGELOG.md's section for $version"
  diff -u "$notes" <(yaml_value "$files/winget/Zelkorva.Downloader.locale.en-US.yaml" .ReleaseNotes) ||
    fail "the winget release notes of $release differ (- notes, + manifest)"
  [ "$(yaml_value "$files/winget/Zelkorva.Downloader.locale.en-US.yaml" '[.PublisherUrl, .PackageUrl] | join(" ")')" = \
    "$homepage $homepage" ] || fail "the winget locale manifest of $release names another home page"
done
cmp -s "$work/dist/winget/Zelkorva.Downloader.installer.yaml" "$work/dist-signed/winget/Zelkorva.Downloader.installer.yaml" &&
  fail "the signed and the unsigned release have the same installer manifest"
[ "$(msi_property "$msi" ProductCode)" != "$(msi_property "$work/dist-signed/zelkorva-$version-win32.msi" ProductCode)" ] ||
  fail "two builds of one commit have the same product code"

# The tables that make-msi.sh sets after wixl.
[ "$(msi_property "$msi" ProductVersion)" = "$version" ] || fail "the product version is not $version"
table_rows() { msiinfo export "$msi" "$1" | tr -d '\r' | tail -n +4; }
settings_attributes=$(table_rows Component | awk -F '\t' '$1 == "DefaultSettings" { print $4 }')
(( (settings_attributes & 16) && (settings_attributes & 128) )) ||
  fail "the settings file's component is not Permanent and NeverOverwrite (attributes ${settings_attributes:-missing})"
[ "$(table_rows Component | awk -F '\t' '$1 == "DefaultSettings" { print $6 }')" = zelkorva.cfg ] ||
  fail "the settings file's component is not kept by the file"
upgrade_attributes=$(table_rows Upgrade | awk -F '\t' '$7 == "WIX_UPGRADE_DETECTED" { print $5 }')
(( upgrade_attributes & 512 )) || fail "the upgrade row does not include its maximum version (attributes ${upgrade_attributes:-missing})"
# The exes by their versions and their version blocks' language (ICE60), the other files by
# their hashes: Windows Installer takes a versioned file's hash for a fault.
diff -u - <(table_rows File | awk -F '\t' '$5 != "" || $6 != "" { print $3, $5, $6 }') <<VERSIONS ||
zelkorva.exe $version.$git_count 1053
zelkorva-cli.exe $version.$git_count 1053
VERSIONS
  fail "the File table's versions and languages (- expected, + found)"
diff -u - <(table_rows MsiFileHash | cut -f1 | LC_ALL=C sort) <<HASHED || fail "the files with a hash (- expected, + found)"
LICENSE.txt
README.txt
zelkorva.cfg
HASHED
# The strings are in Windows-1252, and the database says so, so that a Windows of another ANSI
# code page shows them right; the summary gives the product's language.
# (msiinfo ends that export with a NUL byte.)
code_page=$(msiinfo export "$msi" _ForceCodepage | tr -d '\r\0' | sed -n 's/\t_ForceCodepage$//p')
[ "$code_page" = 1252 ] || fail "the database's code page is ${code_page:-missing}, not 1252"
[ "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')" = "Intel;1053" ] ||
  fail "the summary's template: $(msiinfo suminfo "$msi" | grep Template)"

# Per user: no ALLUSERS, and the summary's word count says no elevated rights are needed (8).
if msiinfo export "$msi" Property | grep -q '^ALLUSERS'; then fail "the MSI sets ALLUSERS: not a per-user package"; fi
word_count=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ -n "$word_count" ] && (( (word_count & 8) != 0 )) || fail "the MSI asks for elevated rights (word count ${word_count:-missing})"

# --- The zip's listing ---------------------------------------------------------------------------
top=zelkorva-$version-win32
diff -u - <(unzip -Z1 "$zip") <<LISTING || fail "the zip's listing differs (- expected, + found)"
$top/zelkorva.exe
$top/zelkorva-cli.exe
$top/zelkorva.cfg
$top/LICENSE.txt
$top/README.txt
LISTING
unzip -p "$zip" "$top/LICENSE.txt" | cmp -s - <(sed 's/$/\r/' "$root/LICENSE") || fail "LICENSE.txt is not the licence in CR LF"
# The line the program really uses, as its writer stores it on Windows.
default_settings=$'baudrate 115200\r\ndatabits 8\r\nparity none\r\nstopbits 1\r\nflowcontrol none\r\n'
unzip -p "$zip" "$top/zelkorva.cfg" | cmp -s - <(printf '%s' "$default_settings") ||
  fail "the zip's zelkorva.cfg: $(unzip -p "$zip" "$top/zelkorva.cfg" | od -c | head)"
# The read-me in UTF-8 with a byte order mark, as Notepad reads it on any Windows, its lines
# ending in CR LF (no LF alone, no CR alone), with its version and the Swedish names as Windows
# shows them.
unzip -p "$zip" "$top/README.txt" >"$work/readme.txt"
[ "$(head -c 3 "$work/readme.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt does not begin with a UTF-8 byte order mark"
iconv -f UTF-8 -t UTF-8 "$work/readme.txt" >/dev/null 2>&1 || fail "README.txt is not UTF-8"
[ "$(tail -c 2 "$work/readme.txt" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "README.txt's last line does not end in CR LF"
[ "$(tr -cd '\n' <"$work/readme.txt" | wc -c)" = "$(grep -c $'\r$' "$work/readme.txt")" ] &&
  [ "$(tr -cd '\r' <"$work/readme.txt" | wc -c)" = "$(tr -cd '\n' <"$work/readme.txt" | wc -c)" ] ||
  fail "README.txt has lines that do not end in CR LF"
tail -c +4 "$work/readme.txt" | tr -d '\r' >"$work/readme-utf8.txt"
for line in "Version $version" '"Portar (COM och LPT)" ("Ports (COM & LPT)")' '"Töm enhet" asks for confirmation'; do
  grep -qF "$line" "$work/readme-utf8.txt" || fail "README.txt lacks: $line"
done

# --- Under Wine, in a fresh prefix ---------------------------------------------------------------
step "making a fresh Wine prefix"
# shellcheck source=../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
# A new prefix takes Wine most of 20 s to make, so one is made once and never used: each run
# installs into a copy of it, as fresh as a prefix just made.
if [ ! -f "$work/wine-template/wineprefix/.zelkorva-ready" ]; then
  rm -rf "$work/wine-template"
  (trap wine_env_stop EXIT && wine_env_start "$work/wine-template") >/dev/null || fail "no Wine prefix could be made"
fi
mkdir -p "$work/wine"
cp -a "$work/wine-template/wineprefix" "$work/wine/wineprefix"
finish() {
  wine_env_stop
  [ -n "${keep_prefix:-}" ] || rm -rf "$work/wine"
}
keep_prefix=1
trap finish EXIT
wine_env_start "$work/wine"
case ";$WINEDLLOVERRIDES;" in *";winemenubuilder.exe=d;"*) ;; *) fail "the menu builder is not disabled" ;; esac
windows_env() { wine cmd /c echo "%$1%" </dev/null | tr -d '\r'; }
profile_w=$(windows_env USERPROFILE)
local_w=$(windows_env LOCALAPPDATA)
roaming_w=$(windows_env APPDATA)
profile=$(winepath -u "$profile_w" 2>/dev/null)
for folder in Desktop Documents Downloads Music Pictures Videos; do
  [ -d "$profile/$folder" ] && [ ! -L "$profile/$folder" ] || fail "$folder is not a plain folder of the prefix"
done
documents=$profile/Documents
programs_w="$local_w\\Programs\\Zelkorva"
programs=$(winepath -u "$programs_w" 2>/dev/null)
shortcut_w="$roaming_w\\Microsoft\\Windows\\Start Menu\\Programs\\Zelkorva Downloader.lnk"
shortcut=$(winepath -u "$shortcut_w" 2>/dev/null)

msiexec() { wine msiexec "$@" </dev/null >/dev/null 2>&1; }
# Every uninstall entry named Zelkorva Downloader, as "name|version", in either hive.
uninstall_entries() {
  local hive
  for hive in HKCU HKLM; do
    wine reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s </dev/null 2>/dev/null |
      tr -d '\r' | awk -F '    ' '
        /^HKEY_/ { if (name != "") print name "|" version; name = ""; version = ""; next }
        $2 == "DisplayName" { name = $4 }
        $2 == "DisplayVersion" { version = $4 }
        END { if (name != "") print name "|" version }' || true
  done | grep '^Zelkorva Downloader|' || true
}
# Waits up to 60 s for a Wine process started in the background to end; prints its exit code.
wait_for_exit() {
  local pid=$1 tries=0
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -le 600 ] || { kill "$pid" 2>/dev/null; fail "the program did not end after it was closed"; }
    sleep 0.1
  done
  wait "$pid" && echo 0 || echo $?
}
# start_and_close WORKING_FOLDER BEFORE_CLOSE COMMAND...: starts a program, waits for its window,
# runs the function BEFORE_CLOSE (: for nothing), closes the window as the close box would and
# prints the exit code.
start_and_close() {
  local folder=$1 before_close=$2 pid
  shift 2
  (cd "$folder" && exec wine "$@" </dev/null >/dev/null 2>&1) &
  pid=$!
  wine "$bin/zelkorva-driver.exe" wait-window 60000 </dev/null || { kill "$pid" 2>/dev/null; fail "no window from $*"; }
  "$before_close"
  wine "$bin/zelkorva-driver.exe" close </dev/null || fail "cannot close the window"
  wait_for_exit "$pid"
}
# A first "Anslut" on the selected port, COM1, which this prefix does not have: the settings file
# is read, so the port's box is the first and only one.
connect_to_missing_port() {
  wine "$bin/zelkorva-driver.exe" click connect </dev/null || fail "cannot click Anslut"
  wine "$bin/zelkorva-driver.exe" box 60000 </dev/null | tr -d '\r' | iconv -f CP1252 -t UTF-8 >"$work/wine/first-box.txt" ||
    fail "no box after Anslut"
  [ "$(head -n 1 "$work/wine/first-box.txt")" = "Serieporten kunde inte öppnas" ] ||
    fail "the first connect showed another box first: $(cat "$work/wine/first-box.txt")"
  wine "$bin/zelkorva-driver.exe" wait-text connect Anslut 30000 </dev/null || fail "the failed connect did not end"
}
# How often the programs' folder stands in the user's PATH (HKCU\Environment), with or without
# its closing backslash.
on_user_path() {
  wine reg query 'HKCU\Environment' /v PATH </dev/null 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *PATH *REG_\(EXPAND_\)\{0,1\}SZ *//p' | tr ';' '\n' | grep -cixF -e "$programs_w" -e "$programs_w\\" || true
}
# uninstall_value PRODUCT_CODE NAME: a value of the product's uninstall entry, in either hive.
uninstall_value() {
  local hive
  for hive in HKCU HKLM; do
    wine reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" /v "$2" </dev/null 2>/dev/null |
      tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
  done
}

local_programs=$(winepath -u "$local_w\\Programs" 2>/dev/null)
[ ! -e "$local_programs" ] || fail "the fresh prefix already has $local_w\\Programs"
step "installing $version"
msiexec /i "$(winepath -w "$msi")" /qn /l*v "$(winepath -w "$work/wine/install.log")" ||
  fail "msiexec /i failed (see $work/wine/install.log)"
for file in zelkorva.exe zelkorva-cli.exe LICENSE.txt README.txt; do
  cmp -s "$unsigned/$file" "$programs/$file" || fail "$file is not installed in $programs"
done
[ -d "$documents/Zelkorva" ] || fail "no Zelkorva folder in Documents"
[ "$(ls -A "$documents/Zelkorva")" = zelkorva.cfg ] || fail "the new working folder holds: $(ls -A "$documents/Zelkorva")"
cmp -s "$documents/Zelkorva/zelkorva.cfg" <(printf '%s' "$default_settings") || fail "the installed zelkorva.cfg is not the default"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
wine "$bin/read_shortcut.exe" "$shortcut_w" </dev/null | tr -d '\r' | iconv -f CP1252 -t UTF-8 >"$work/wine/shortcut.txt"
grep -qxF "target=$programs_w\\zelkorva.exe" "$work/wine/shortcut.txt" || fail "the shortcut's target: $(cat "$work/wine/shortcut.txt")"
grep -qxE "folder=$(printf '%s' "$profile_w\\Documents\\Zelkorva" | sed 's/[\\.]/\\&/g')\\\\?" "$work/wine/shortcut.txt" ||
  fail "the shortcut's working folder: $(cat "$work/wine/shortcut.txt")"
# A Swedish text, in the code page the installer's strings are written in.
grep -qx "description=Hämtar dataloggerns minne" "$work/wine/shortcut.txt" ||
  fail "the shortcut's description: $(cat "$work/wine/shortcut.txt")"
icon=$(sed -n 's/^icon=//p' "$work/wine/shortcut.txt")
cmp -s "$root/res/zelkorva.ico" "$(winepath -u "$icon" 2>/dev/null)" || fail "the shortcut's icon is not the program's: $icon"
[ "$(uninstall_entries)" = "Zelkorva Downloader|$version" ] || fail "uninstall entries after install: $(uninstall_entries)"
registered() { wine reg query "$1" /s </dev/null 2>/dev/null | tr -d '\r' | grep -c "^ *ProductName *REG_SZ *Zelkorva Downloader$" || true; }
[ "$(registered 'HKCU\Software\Microsoft\Installer\Products')" = 1 ] &&
  [ "$(registered 'HKLM\Software\Classes\Installer\Products')" = 0 ] || fail "the product is not installed for the user alone"
code=$(msi_property "$msi" ProductCode)
[ "$(uninstall_value "$code" InstallLocation)" = "$programs_w\\" ] &&
  [ "$(uninstall_value "$code" NoModify)" = 0x1 ] && [ "$(uninstall_value "$code" NoRepair)" = 0x1 ] ||
  fail "the uninstall entry: location $(uninstall_value "$code" InstallLocation), no modify" \
    "$(uninstall_value "$code" NoModify), no repair $(uninstall_value "$code" NoRepair)"
[ "$(on_user_path)" = 1 ] || fail "the programs' folder is $(on_user_path) times on the user's PATH"
# A console opened after the install, in another folder, finds the command-line tool.
[ "$(cd "$work" && wine cmd /c zelkorva-cli --version </dev/null | tr -d '\r')" = "zelkorva-cli $version" ] ||
  fail "zelkorva-cli is not found through the PATH"

step "starting the installed program from its shortcut"
status=$(start_and_close "$work" connect_to_missing_port start /wait "$shortcut_w")
[ "$status" = 0 ] || fail "the installed program ended with exit code $status"
log=$(tr -d '\r' <"$documents/Zelkorva/logfile.txt" 2>/dev/null) || fail "no logfile.txt in Documents\\Zelkorva"
[ "$(printf '%s\n' "$log" | head -n 2)" = $'Registering window class\ninit common controls' ] || fail "the log begins: $log"
printf '%s\n' "$log" | grep -qx "Showing window." || fail "the log has no 'Showing window.': $log"
# The reader logs each key it reads: the whole default file was read.
[ "$(printf '%s\n' "$log" | grep '^token: ')" = $'token: "baudrate"\ntoken: "databits"\ntoken: "parity"\ntoken: "stopbits"\ntoken: "flowcontrol"' ] ||
  fail "the connect did not read the five settings: $log"
printf 'a dataset the user saved\r\n' >"$documents/Zelkorva/id_7.txt"
edited_settings=$'baudrate 9600\r\nflowcontrol hardware\r\n'
printf '%s' "$edited_settings" >"$documents/Zelkorva/zelkorva.cfg"
cp "$documents/Zelkorva/logfile.txt" "$work/wine/logfile-before.txt"

step "replacing it with the signed build of the same version"
msiexec /i "$(winepath -w "$work/dist-signed/zelkorva-$version-win32.msi")" /qn || fail "the signed MSI did not install"
for file in zelkorva.exe zelkorva-cli.exe; do
  cmp -s "$work/signing/$file" "$programs/$file" || fail "the installed $file is not the signed build's"
done
[ "$(uninstall_entries)" = "Zelkorva Downloader|$version" ] || fail "uninstall entries after the replacement: $(uninstall_entries)"
cmp -s "$documents/Zelkorva/zelkorva.cfg" <(printf '%s' "$edited_settings") || fail "the replacement overwrote the user's zelkorva.cfg"
[ "$(on_user_path)" = 1 ] || fail "after the replacement the programs' folder is $(on_user_path) times on the PATH"

step "upgrading to a newer version"
newer=$work/wine/zelkorva-newer-win32.msi
newer_version=${version%.*}.$((${version##*.} + 1))
bash "$root/scripts/make-msi.sh" "$unsigned" "$newer_version" "$newer"
msiexec /i "$(winepath -w "$newer")" /qn || fail "the newer MSI did not install"
[ "$(uninstall_entries)" = "Zelkorva Downloader|$newer_version" ] || fail "uninstall entries after the upgrade: $(uninstall_entries)"
[ -f "$programs/zelkorva.exe" ] && [ -f "$shortcut" ] || fail "the upgrade lost the program or its shortcut"
cmp -s "$documents/Zelkorva/zelkorva.cfg" <(printf '%s' "$edited_settings") || fail "the upgrade overwrote the user's zelkorva.cfg"
if msiexec /i "$(winepath -w "$msi")" /qn; then fail "the older MSI installed over the newer one"; fi
[ "$(uninstall_entries)" = "Zelkorva Downloader|$newer_version" ] || fail "uninstall entries after the older MSI: $(uninstall_entries)"

step "uninstalling"
msiexec /x "$(winepath -w "$newer")" /qn || fail "msiexec /x failed"
[ ! -e "$programs" ] || fail "the program folder is still there: $(ls -A "$programs")"
[ ! -e "$local_programs" ] || fail "$local_w\\Programs is still there: $(ls -A "$local_programs")"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
[ -z "$(uninstall_entries)" ] || fail "uninstall entries after uninstalling: $(uninstall_entries)"
[ "$(on_user_path)" = 0 ] || fail "the programs' folder is still on the user's PATH"
if wine reg query 'HKCU\Software\Zelkorva\Zelkorva Downloader' </dev/null >/dev/null 2>&1; then
  fail "the installer's registry values are still there"
fi
cmp -s "$work/wine/logfile-before.txt" "$documents/Zelkorva/logfile.txt" &&
  [ "$(cat "$documents/Zelkorva/id_7.txt")" = $'a dataset the user saved\r' ] &&
  cmp -s "$documents/Zelkorva/zelkorva.cfg" <(printf '%s' "$edited_settings") ||
  fail "uninstalling touched the user's files in Documents\\Zelkorva"

step "the portable zip"
portable=$profile/Desktop/portable
mkdir -p "$portable"
unzip -q "$zip" -d "$portable"
status=$(start_and_close "$portable/$top" : zelkorva.exe)
[ "$status" = 0 ] || fail "the zip's zelkorva.exe ended with exit code $status"
grep -q "^Showing window." "$portable/$top/logfile.txt" || fail "the zip's program wrote no log beside itself"
[ "$(cd "$portable/$top" && wine zelkorva-cli.exe --version </dev/null | tr -d '\r')" = "zelkorva-cli $version" ] ||
  fail "the zip's zelkorva-cli.exe does not answer --version"
for folder in Desktop Documents; do
  [ ! -L "$profile/$folder" ] || fail "$folder became a link to the host again"
done

step "the Debian package's checks"
wait "$deb_check" || fail "the Debian package: $(cat "$work/deb-check.log")"

keep_prefix=
echo "package_test: the MSI, the zip and the .deb of $version install, run and uninstall as they should"
