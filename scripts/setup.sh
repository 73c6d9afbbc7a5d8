#!/usr/bin/env bash
# Installs the system packages the build, the tests, the run command and the release need on
# Debian 12, and the test tools from the npm registry into the build's tools folder (build/tools).
# Quick when everything is already there: it only checks dpkg's records and the tools' versions then.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake g++ clang libclang-rt-14-dev googletest libbenchmark-dev libbsd-dev libcli11-dev nlohmann-json3-dev
  g++-mingw-w64-i686 wine wine32:i386 xvfb imagemagick librsvg2-bin
  # scripts/package.sh and its tests: the MSI, signing, the zip, the .deb and its checks.
  wixl msitools osslsigncode openssl zip unzip dpkg-dev lintian man-db jq yq
  # The test of the shell completions the .deb carries, each shell run interactively.
  zsh tmux
  # The memory benchmark's peak resident sets (scripts/bench-cli-memory.sh), and that of a
  # fleet's collection (scripts/bench-cli-fleet.sh).
  time
  # The fleet's tests: Python's hashlib checks the download records, Node.js runs DuckDB.
  python3 nodejs
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
# Debian's own nodejs comes without npm, which is a package of its own there.
command -v npm >/dev/null || dpkg-query -W -f='${Status}\n' npm 2>/dev/null | grep -q '^install ok installed$' ||
  missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# DuckDB, with which the tests read a fleet's collection as a user's query would: its Node.js
# package at a pinned version, in a folder of the build's own, never part of the product.
duckdb_version=2.0.0-r.1
duckdb=$root/build/tools/duckdb
installed=$(node -p "require('$duckdb/node_modules/@duckdb/node-api/package.json').version" 2>/dev/null || true)
if [ "$installed" != "$duckdb_version" ]; then
  echo "setup: installing @duckdb/node-api@$duckdb_version into $duckdb" >&2
  mkdir -p "$duckdb"
  npm install --prefix "$duckdb" --no-audit --no-fund --no-save --loglevel=error "@duckdb/node-api@$duckdb_version"
fi
