#!/usr/bin/env bash
# Prints the benchmark figures, natively and under Wine. Figures, not pass or fail.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" native >/dev/null
bash "$root/scripts/build.sh" win32 >/dev/null
echo "== native"
"$root/build/native/bin/bench_data" "$root/build/native"
source "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT
wine_env_start "$root/build/win32"
echo "== Windows build under Wine"
(cd "$root/build/win32" && wine bin/bench_data.exe . | tr -d '\r')
