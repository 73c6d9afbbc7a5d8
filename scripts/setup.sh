#!/usr/bin/env bash
# Installs the system packages the build, the tests, the run command and the release need on
# Debian 12.
# Quick when everything is already there: it only checks dpkg's records then.
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev googletest libbenchmark-dev libbsd-dev libcli11-dev nlohmann-json3-dev
  g++-mingw-w64-i686 wine wine32:i386 xvfb imagemagick librsvg2-bin
  # scripts/package.sh and its tests: the MSI, signing, the zip, the .deb and its checks.
  wixl msitools osslsigncode openssl zip unzip dpkg-dev lintian man-db jq yq
  # The test of the shell completions the .deb carries, each shell run interactively.
  zsh tmux
  # The memory benchmark's peak resident sets (scripts/bench-cli-memory.sh).
  time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
