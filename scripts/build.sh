#!/usr/bin/env bash
# Configures and builds the three configurations, or the one named: native (the portable code,
# zelkorva-cli, the tools and their tests), fuzz (the libFuzzer targets, with clang) and win32
# (the programs and their tests, with MinGW-w64).
# Usage: scripts/build.sh [native|win32|fuzz|all]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
jobs=$(nproc)

if [ "$which" = native ] || [ "$which" = all ]; then
  cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build/native" -j "$jobs"
fi
if [ "$which" = fuzz ] || [ "$which" = all ]; then
  # libFuzzer targets: clang with the fuzzer, address and undefined-behaviour sanitizers.
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELKORVA_FUZZ=ON >/dev/null
  cmake --build "$root/build/fuzz" -j "$jobs"
fi
if [ "$which" = win32 ] || [ "$which" = all ]; then
  cmake -S "$root" -B "$root/build/win32" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" -DZELKORVA_NATIVE_BIN="$root/build/native/bin" \
    >/dev/null
  cmake --build "$root/build/win32" -j "$jobs"
fi
