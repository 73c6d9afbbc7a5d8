#!/usr/bin/env bash
# Prints the benchmark figures. Figures, not pass or fail.
#  - the decoder and the text export, natively and under Wine (16 MiB dump of 256 datasets);
#  - the real DownloadDump under Wine: unpaced 4 MiB (host throughput against the line rate) and
#    paced at 115200 baud 1 MiB (elapsed time against 3 s + N / 11,520 s), with a screenshot of
#    the progress dialog taken during the paced transfer (build/bench/progress.png);
#  - the main road through the real zelkorva.exe, driven from outside: a 1 MiB dump of 128
#    datasets paced at 115200 baud, from the click on "Ladda ner" to the datasets listed, and
#    saving them all against fwrite of as many bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" native >/dev/null
bash "$root/scripts/build.sh" win32 >/dev/null
out="$root/build/bench"
mkdir -p "$out"
echo "== data, native"
"$root/build/native/bin/bench_data" "$out"

source "$root/scripts/wine-env.sh"
sims=()
finish() {
  local pid
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -f "$WINEPREFIX"/dosdevices/com3 "$WINEPREFIX"/dosdevices/com4 "$WINEPREFIX"/dosdevices/com5
  wine_env_stop
}
trap finish EXIT
wine_env_start "$root/build/win32"
echo "== data, Windows build under Wine"
(cd "$out" && wine "$root/build/win32/bin/bench_data.exe" . | tr -d '\r')

sim="$root/build/native/bin/logger_sim"
"$sim" --unpaced --pattern 4194304 --link "$WINEPREFIX/dosdevices/com3" >/dev/null &
sims+=($!)
"$sim" --pattern 1048576 --link "$WINEPREFIX/dosdevices/com4" >/dev/null &
sims+=($!)
datasets=""
for i in $(seq 1 128); do datasets="$datasets${datasets:+,}$i:50:1024:xyz"; done
"$sim" --datasets "$datasets" --link "$WINEPREFIX/dosdevices/com5" >/dev/null &
sims+=($!)
sleep 0.5
echo "== transfer under Wine, unpaced, 4 MiB"
wine "$root/build/win32/bin/bench_transfer.exe" COM3 | tr -d '\r'
echo "== transfer under Wine, paced at 115200 baud, 1 MiB"
wine "$root/build/win32/bin/bench_transfer.exe" COM4 | tr -d '\r' &
transfer=$!
sleep 10
import -display "$DISPLAY" -window root -crop 700x500+0+0 +repage "$out/progress.png"
wait "$transfer"
echo "screenshot during the paced transfer: $out/progress.png"
echo "== the main road through zelkorva.exe under Wine, paced at 115200 baud, 1 MiB"
rm -rf "$out/gui" && mkdir -p "$out/gui"
wine "$root/build/win32/bin/bench_gui.exe" COM5 "$(winepath -w "$out/gui" 2>/dev/null)" | tr -d '\r'
