#!/usr/bin/env bash
# Makes a release: builds the release configuration of zelkorva.exe and zelkorva-cli (Windows and
# Linux) and writes into dist/
#   zelkorva-<version>-win32.msi             the per-user installer (wixl)
#   zelkorva-<version>-win32.zip             the two programs, the default zelkorva.cfg,
#                                            LICENSE.txt and README.txt, no install
#   zelkorva-cli_<version>_amd64.deb         the command-line tool for Debian
#   zelkorva-<version>-release-notes.md      the version's section of CHANGELOG.md
#   winget/Zelkorva.Downloader*.yaml         the winget manifests (version, installer, locale)
#   scoop/zelkorva.json                      the Scoop manifest (the zip)
#   SHA256SUMS                               the SHA-256 of every file above, for sha256sum -c
# The manifests carry the packages' hashes and are for the maintainers to submit; their download
# address is ZELKORVA_RELEASE_URL (the folder the release's files are published in) and their home
# page ZELKORVA_HOMEPAGE. With ZELKORVA_SIGN_CERT and ZELKORVA_SIGN_KEY (PEM files;
# ZELKORVA_SIGN_PASS for an encrypted key, ZELKORVA_TIMESTAMP_URL for an RFC 3161 time-stamp
# server) the two exes and the MSI are signed with osslsigncode (the MSI with its
# MsiDigitalSignatureEx); without them the release is unsigned, and this says so, as it says when
# the signatures have no time stamp and when the manifests' addresses are still the placeholders.
# The exes' file version ends in the build number, the commit count.
# Two unsigned runs on one commit give byte-identical zips: the linker's time stamps and the zip's
# file times are SOURCE_DATE_EPOCH (default: the time of the last commit).
# Usage: scripts/package.sh [--build DIR] [--dist DIR] [--zip-only]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
dist=$root/dist
zip_only=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --dist) dist=$2; shift 2 ;;
    --zip-only) zip_only=1; shift ;;
    *) echo "usage: scripts/package.sh [--build DIR] [--dist DIR] [--zip-only]" >&2; exit 2 ;;
  esac
done
say() { echo "package: $*" >&2; }

bash "$root/scripts/setup.sh"
if [ -n "${ZELKORVA_SIGN_CERT:-}${ZELKORVA_SIGN_KEY:-}" ]; then
  if [ ! -f "${ZELKORVA_SIGN_CERT:-}" ] || [ ! -f "${ZELKORVA_SIGN_KEY:-}" ]; then
    say "ZELKORVA_SIGN_CERT and ZELKORVA_SIGN_KEY must both name PEM files"
    exit 2
  fi
  signing=1
  if [ -z "${ZELKORVA_TIMESTAMP_URL:-}" ]; then
    expires=$(openssl x509 -enddate -noout -in "$ZELKORVA_SIGN_CERT" 2>/dev/null | sed 's/^notAfter=//')
    say "no ZELKORVA_TIMESTAMP_URL: the signatures end with the certificate${expires:+, on $(date -u -d "$expires" +%Y-%m-%d)}"
  fi
else
  signing=
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || stat -c %Y "$root/CMakeLists.txt")
fi
export SOURCE_DATE_EPOCH
build_number=$(git -C "$root" rev-list --count HEAD 2>/dev/null || echo 0)
mkdir -p "$build" "$dist"
build=$(cd "$build" && pwd)
dist=$(cd "$dist" && pwd)
jobs=$(nproc)

# The release configuration: optimised and stripped, no tests, no build paths in the binaries.
# The programs are linked anew on every run, so their time stamps are this run's
# SOURCE_DATE_EPOCH even when nothing else changed.
prefix_map="-ffile-prefix-map=$root=."
cmake -S "$root" -B "$build/win32" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" -DCMAKE_CXX_FLAGS="$prefix_map" \
  -DCMAKE_EXE_LINKER_FLAGS="-s" -DZELKORVA_BUILD_NUMBER="$build_number" >/dev/null
rm -f "$build/win32/bin/zelkorva.exe" "$build/win32/bin/zelkorva-cli.exe"
cmake --build "$build/win32" -j "$jobs" --target zelkorva zelkorva-cli >/dev/null
version=$(sed -n 's/^#define ZELKORVA_VERSION_TEXT "\(.*\)"$/\1/p' "$build/win32/generated/zelkorva_version.h")
[ -n "$version" ] || { say "no version in the build's zelkorva_version.h"; exit 1; }
# The release's changes must be written down before it goes out.
notes=$(bash "$root/scripts/changelog.sh" notes "$version") || exit 1
release_date=$(bash "$root/scripts/changelog.sh" date "$version")
# The manifests' addresses. The defaults are placeholders (a .invalid name never resolves), and
# manifests that carry one cannot be submitted as they are: said here, as an unsigned release is.
release_url=${ZELKORVA_RELEASE_URL:-https://zelkorva.invalid/releases/$version}
release_url=${release_url%/}
homepage=${ZELKORVA_HOMEPAGE:-https://zelkorva.invalid/}
placeholder() {
  local host=${1#*://}
  host=${host%%/*}
  host=${host%%:*}
  case $host in invalid | *.invalid) return 0 ;; *) return 1 ;; esac
}
if [ -z "$zip_only" ]; then
  ! placeholder "$release_url" ||
    say "the winget and Scoop manifests point at the placeholder address $release_url: set ZELKORVA_RELEASE_URL for a real release"
  ! placeholder "$homepage" ||
    say "the winget and Scoop manifests name the placeholder home page $homepage: set ZELKORVA_HOMEPAGE for a real release"
fi

# The native half: the tool that writes the default zelkorva.cfg, and later the .deb's program.
cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$prefix_map -fstack-protector-strong -D_FORTIFY_SOURCE=2" \
  -DCMAKE_EXE_LINKER_FLAGS="-s -Wl,-z,relro -Wl,-z,now" >/dev/null
cmake --build "$build/native" -j "$jobs" --target make_default_settings >/dev/null

# Windows: the files of the zip and of the installer, with CR LF texts for Notepad.
stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage"
cp "$build/win32/bin/zelkorva.exe" "$build/win32/bin/zelkorva-cli.exe" "$stage"/
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
# The read-me in UTF-8 with a byte order mark, which Notepad reads as UTF-8 on every Windows
# whatever its ANSI code page, and with CR LF lines.
{
  printf '\xef\xbb\xbf'
  sed "s/@VERSION@/$version/g; s/\$/\r/" "$root/packaging/README.txt"
} >"$stage/README.txt"
# The settings file as the program's writer makes it on Windows: its lines end in CR LF there.
"$build/native/bin/make_default_settings" "$build/zelkorva.cfg"
sed 's/$/\r/' "$build/zelkorva.cfg" >"$stage/zelkorva.cfg"

# sign_file FILE [OPTION...]: Authenticode signature with SHA-256, time-stamped when a server is
# given, with osslsigncode's further options.
sign_file() {
  local file=$1
  shift
  local options=(-certs "$ZELKORVA_SIGN_CERT" -key "$ZELKORVA_SIGN_KEY" -h sha256 -n "Zelkorva Downloader" "$@")
  [ -z "${ZELKORVA_SIGN_PASS:-}" ] || options+=(-pass "$ZELKORVA_SIGN_PASS")
  [ -z "${ZELKORVA_TIMESTAMP_URL:-}" ] || options+=(-ts "$ZELKORVA_TIMESTAMP_URL")
  if ! osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >"$build/sign.log" 2>&1; then
    say "signing $(basename "$file") failed: $(cat "$build/sign.log")"
    exit 1
  fi
  mv "$file.signed" "$file"
}
if [ -n "$signing" ]; then
  sign_file "$stage/zelkorva.exe"
  sign_file "$stage/zelkorva-cli.exe"
else
  say "no ZELKORVA_SIGN_CERT and ZELKORVA_SIGN_KEY: the release is unsigned"
fi

# The zip: one top folder, the files in a fixed order, fixed times and modes, no extra fields.
name=zelkorva-$version-win32
zip_root=$build/zip
rm -rf "$zip_root"
mkdir -p "$zip_root/$name"
zip_files=(zelkorva.exe zelkorva-cli.exe zelkorva.cfg LICENSE.txt README.txt)
for file in "${zip_files[@]}"; do cp "$stage/$file" "$zip_root/$name/"; done
chmod 0644 "$zip_root/$name"/*
touch -d "@$SOURCE_DATE_EPOCH" "$zip_root/$name"/* "$zip_root/$name"
rm -f "$dist/$name.zip"
(cd "$zip_root" && TZ=UTC zip -q -X -D "$dist/$name.zip" "${zip_files[@]/#/$name/}")
say "wrote $dist/$name.zip"
[ -z "$zip_only" ] || exit 0

bash "$root/scripts/make-msi.sh" "$stage" "$version" "$dist/$name.msi"
# The MSI's signature covers its storages' metadata too (MsiDigitalSignatureEx), not only the
# streams' contents, so that no change of its structure goes unseen by a check of the signature.
[ -z "$signing" ] || sign_file "$dist/$name.msi" -add-msi-dse
say "wrote $dist/$name.msi"

# Linux: the command-line tool as a Debian package, hardened as Debian builds its own.
cmake --build "$build/native" -j "$jobs" --target zelkorva-cli >/dev/null
deb=$build/deb
rm -rf "$deb"
mkdir -p "$deb/root/DEBIAN" "$deb/root/usr/bin" "$deb/root/usr/share/man/man1" "$deb/root/usr/share/doc/zelkorva-cli"
install -m 0755 "$build/native/bin/zelkorva-cli" "$deb/root/usr/bin/zelkorva-cli"
install -D -m 0644 "$root/packaging/completion/zelkorva-cli.bash" \
  "$deb/root/usr/share/bash-completion/completions/zelkorva-cli"
install -D -m 0644 "$root/packaging/completion/_zelkorva-cli" "$deb/root/usr/share/zsh/vendor-completions/_zelkorva-cli"
strip --remove-section=.comment --remove-section=.note "$deb/root/usr/bin/zelkorva-cli"
date_of_release=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
sed "s/@VERSION@/$version/g; s/@DATE@/$date_of_release/g" "$root/packaging/zelkorva-cli.1.in" |
  gzip -9n >"$deb/root/usr/share/man/man1/zelkorva-cli.1.gz"
{
  echo "zelkorva-cli, the command-line tool of Zelkorva Downloader."
  echo
  echo "Copyright (c) 2026 Zelkorva developers <dev@zelkorva.invalid>"
  echo
  echo "License: MIT (Expat)"
  echo
  sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE"
} >"$deb/root/usr/share/doc/zelkorva-cli/copyright"
bash "$root/scripts/changelog.sh" debian "$version" | gzip -9n >"$deb/root/usr/share/doc/zelkorva-cli/changelog.gz"
chmod 0644 "$deb/root/usr/share/man/man1/zelkorva-cli.1.gz" "$deb/root/usr/share/doc/zelkorva-cli"/*
# dpkg-shlibdeps reads a debian/control of its own working folder.
mkdir -p "$deb/shlibs/debian"
printf 'Source: zelkorva\n\nPackage: zelkorva-cli\nArchitecture: amd64\n' >"$deb/shlibs/debian/control"
depends=$(cd "$deb/shlibs" && dpkg-shlibdeps -O "$deb/root/usr/bin/zelkorva-cli" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { say "dpkg-shlibdeps found no dependencies of zelkorva-cli"; exit 1; }
installed_size=$(du -sk --apparent-size "$deb/root/usr" | cut -f1)
sed "s/@VERSION@/$version/; s/@INSTALLED_SIZE@/$installed_size/; s/@DEPENDS@/$depends/" \
  "$root/packaging/debian-control.in" >"$deb/root/DEBIAN/control"
(cd "$deb/root" && find usr -type f | LC_ALL=C sort | xargs md5sum >DEBIAN/md5sums)
chmod 0644 "$deb/root/DEBIAN/control" "$deb/root/DEBIAN/md5sums"
find "$deb/root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --build "$deb/root" "$dist/zelkorva-cli_${version}_amd64.deb" >/dev/null
say "wrote $dist/zelkorva-cli_${version}_amd64.deb"

# The release notes, the manifests for winget and Scoop (with the hashes of the files as they go
# out, signed or not) and the checksums of everything.
printf '%s\n' "$notes" >"$dist/zelkorva-$version-release-notes.md"
hash_of() { sha256sum "$1" | cut -d' ' -f1; }
property_of() { msiinfo export "$dist/$name.msi" Property | tr -d '\r' | awk -F '\t' -v name="$1" '$1 == name { print $2 }'; }
fill_in() {
  sed -e "s|@VERSION@|$version|g" -e "s|@RELEASE_URL@|$release_url|g" \
    -e "s|@HOMEPAGE@|$homepage|g" -e "s|@RELEASE_DATE@|$release_date|g" \
    -e "s|@MSI_SHA256@|$(hash_of "$dist/$name.msi" | tr a-f A-F)|g" -e "s|@ZIP_SHA256@|$(hash_of "$dist/$name.zip")|g" \
    -e "s|@PRODUCT_CODE@|$(property_of ProductCode)|g" -e "s|@UPGRADE_CODE@|$(property_of UpgradeCode)|g" "$1"
}
mkdir -p "$dist/winget" "$dist/scoop"
for manifest in Zelkorva.Downloader.yaml Zelkorva.Downloader.installer.yaml Zelkorva.Downloader.locale.en-US.yaml; do
  fill_in "$root/packaging/winget/$manifest.in" >"$dist/winget/$manifest"
done
printf '%s\n' "$notes" | sed 's/^/  /' >>"$dist/winget/Zelkorva.Downloader.locale.en-US.yaml"
fill_in "$root/packaging/zelkorva.scoop.json.in" >"$dist/scoop/zelkorva.json"
released=("$name.msi" "$name.zip" "zelkorva-cli_${version}_amd64.deb" "zelkorva-$version-release-notes.md"
  winget/Zelkorva.Downloader.yaml winget/Zelkorva.Downloader.installer.yaml
  winget/Zelkorva.Downloader.locale.en-US.yaml scoop/zelkorva.json)
(cd "$dist" && sha256sum "${released[@]}" >SHA256SUMS)
say "wrote the release notes, the winget and Scoop manifests and SHA256SUMS into $dist"
