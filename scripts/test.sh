#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the three configurations, then runs the native
# tests, a short run of each fuzz target and the Windows tests under Wine (private prefix, private
# Xvfb) in one CTest run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" all

# One CTest run over both build trees, so one summary closes the output.
cat >"$root/build/CTestTestfile.cmake" <<'CTEST'
subdirs("native" "fuzz" "win32")
CTEST

source "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT
wine_env_start "$root/build/win32"
# Most tests wait on a line paced at 115200 baud, a wake-up pause or a program under Wine rather
# than compute: twice as many at once as there are cores, and at least eight.
jobs=$(($(nproc) * 2))
[ "$jobs" -ge 8 ] || jobs=8
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" "$@"
