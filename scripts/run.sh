#!/usr/bin/env bash
# Builds zelkorva.exe and starts it under Wine in a working folder of its own (build/run).
# With a display ($DISPLAY set) the user drives the program. Without one it runs on a private
# Xvfb: once its window is up, a screenshot is taken and the window is closed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" win32 >/dev/null

source "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT
headless=yes
if [ -n "${DISPLAY:-}" ]; then
  headless=no
  wine_env_start "$root/build/win32" use-existing-display
else
  wine_env_start "$root/build/win32"
fi

bin="$root/build/win32/bin"
work="$root/build/run"
mkdir -p "$work"
cd "$work"

if [ $headless = no ]; then
  echo "Starting zelkorva.exe on $DISPLAY (working folder $work)"
  wine "$bin/zelkorva.exe"
  exit 0
fi

echo "No display: running zelkorva.exe on a private Xvfb ($DISPLAY)"
wine "$bin/zelkorva.exe" &
program=$!
wine "$bin/zelkorva-driver.exe" wait-window 30000
sleep 1  # let the first paint finish
read -r w h x y < <(wine "$bin/zelkorva-driver.exe" rect | tr -d '\r')
import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/main-window.png"
wine "$bin/zelkorva-driver.exe" close
status=0
wait "$program" || status=$?
echo "zelkorva.exe ended with exit code $status"
echo "Log ($work/logfile.txt):"
tr -d '\r' <"$work/logfile.txt" | sed 's/^/  /'
echo "Screenshot of the main window: $work/main-window.png"
exit $status
