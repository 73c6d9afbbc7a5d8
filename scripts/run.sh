#!/usr/bin/env bash
# Builds zelkorva.exe and runs it under Wine against the simulated logger, in a working folder of
# its own (build/run) with a zelkorva.cfg beside it. The logger answers on COM3 with a dump of
# four datasets of three-axis records at different frequencies and one counter-only dataset,
# paced at the real line rate of 115200 baud.
# With a display ($DISPLAY set) the user drives the program. Without one the main road runs by
# itself on a private Xvfb (connect, download, select all, save), and the listed lines, the files
# written and screenshots of the main window, of a dataset's preview and of the preview zoomed in
# with both cursors set are reported.
# --scale PERCENT runs it on a display scaled to PERCENT (150: 144 DPI), in a Wine prefix of its
# own (build/win32/wineprefix-scale-PERCENT) whose LogPixels is set so, on a private screen of
# PERCENT of 1280 x 1024 pixels; the screenshots' names end in -PERCENT.
set -euo pipefail
scale=100
if [ "${1:-}" = --scale ]; then
  scale=${2:-}
  shift 2 || true
fi
case $scale in
  '' | *[!0-9]* | 0*)
    echo "usage: run.sh [--scale PERCENT]" >&2
    exit 2
    ;;
esac
prefix=
shots=
if [ "$scale" != 100 ]; then
  prefix=scale-$scale
  shots=-$scale
  # A screen at that scaling has as many more pixels, as a laptop's has.
  export ZELKORVA_SCREEN=$((1280 * scale / 100))x$((1024 * scale / 100))
fi
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" native >/dev/null
bash "$root/scripts/build.sh" win32 >/dev/null

source "$root/scripts/wine-env.sh"
simulator=
finish() {
  if [ -n "$simulator" ]; then
    kill "$simulator" 2>/dev/null || true
    wait "$simulator" 2>/dev/null || true
  fi
  wine_env_stop
}
trap finish EXIT
headless=yes
[ -z "${DISPLAY:-}" ] || headless=no
start_wine() {
  if [ $headless = no ]; then
    wine_env_start "$root/build/win32" use-existing-display "$prefix"
  else
    wine_env_start "$root/build/win32" "" "$prefix"
  fi
}
start_wine
if [ -n "$prefix" ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((scale * 96 / 100)) /f >/dev/null
  # Wine's own processes of this session, started before the value was there, keep 96 DPI, and
  # then another program's window has 96 DPI too (GetDpiForWindow in the driver): the run goes on
  # in a session that begins with the value in place.
  wine_env_stop
  start_wine
fi

bin="$root/build/win32/bin"
work="$root/build/run"
mkdir -p "$work"
rm -f "$work"/id_*.txt "$work/main-window$shots.png" "$work/dataset-preview$shots.png" \
  "$work/dataset-preview-zoomed$shots.png"
printf 'baudrate 115200\ndatabits 8\nparity none\nstopbits 1\nflowcontrol none\n' >"$work/zelkorva.cfg"

"$root/build/native/bin/logger_sim" --link "$WINEPREFIX/dosdevices/com3" \
  --datasets "1:100:400:xyz,2:50:300:xyz,3:25:200:xyz,4:10:120:xyz,9:1:60:counter" >/dev/null &
simulator=$!
for _ in $(seq 1 600); do [ -L "$WINEPREFIX/dosdevices/com3" ] && break; sleep 0.05; done
cd "$work"
echo "The simulated logger answers on COM3: pick COM3 in the port selector, then press Anslut,"
echo "Ladda ner, select the datasets and press Spara data. Working folder: $work"

if [ $headless = no ]; then
  wine "$bin/zelkorva.exe"
  exit 0
fi

driver() { wine "$bin/zelkorva-driver.exe" "$@" | tr -d '\r'; }
echo "No display: running the main road by itself on a private Xvfb ($DISPLAY)"
wine "$bin/zelkorva.exe" >/dev/null &
program=$!
driver wait-window 30000
driver set-port COM3
driver click connect
driver wait-text connect "Koppla ner" 10000
driver click download
echo "The download's closing box:"
driver box 60000 | sed 's/^/  /'
driver wait-lines 5 10000
echo "Listed datasets:"
driver lines | sed 's/^/  /'
driver select-all
driver click-wait save 30000
sleep 0.5  # let the list repaint its selection
read -r w h x y < <(driver rect)
import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/main-window$shots.png"
echo "A double-click on the first line opens its preview:"
driver preview 0 10000 | iconv -f CP1252 -t UTF-8 | sed 's/^/  /'
read -r w h x y < <(driver preview-rect)
import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/dataset-preview$shots.png"
# Two notches of the wheel a third of the way across the plot area (its columns as the preview
# lays it out at its DPI), then a click for cursor A and a right click for cursor B.
read -r _ ch < <(driver preview-client)
read -r plot_left plot_right < <(driver preview-plot)
plot_width=$((plot_right - plot_left))
driver preview-wheel 2 $((plot_left + plot_width / 3)) $((ch / 2))
driver preview-click $((plot_left + plot_width * 3 / 10)) $((ch / 2))
driver preview-click $((plot_left + plot_width * 7 / 10)) $((ch / 2)) right
echo "Zoomed in two notches of the wheel, cursor A and cursor B set; the preview's readings:"
driver preview-strip | sed 's/^/  /'
import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/dataset-preview-zoomed$shots.png"
driver preview-close 10000
driver click connect
driver close
status=0
wait "$program" || status=$?
echo "Files written:"
for file in "$work"/id_*.txt; do
  echo "  $file ($(wc -c <"$file") bytes; first lines: $(head -n 2 "$file" | tr -d '\r' | tr '\n\t' '| ' ))"
done
echo "Screenshot of the main window with the datasets listed: $work/main-window$shots.png"
echo "Screenshot of the first dataset's preview: $work/dataset-preview$shots.png"
echo "Screenshot of the same preview zoomed in with both cursors: $work/dataset-preview-zoomed$shots.png"
echo "zelkorva.exe ended with exit code $status"
exit $status
