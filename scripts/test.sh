#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the three configurations, then runs the native
# tests, a short run of each fuzz target and the Windows tests under Wine (private prefix, private
# Xvfb) in one CTest run, and returns once no process that the run started is left.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${ZELKORVA_TESTS_KEPT:-}" ]; then
  bash "$root/scripts/setup.sh"
  bash "$root/scripts/build.sh" all
  # The tests run under the keeper the build has just made: Wine starts each Windows process so
  # that it is nobody's child, and without it the last ones would stay behind the run as zombies
  # until the system's init collects them. The keeper returns once every one has ended.
  ZELKORVA_TESTS_KEPT=1 exec "$root/build/native/bin/reap_descendants" bash "$root/scripts/test.sh" "$@"
fi
unset ZELKORVA_TESTS_KEPT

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
