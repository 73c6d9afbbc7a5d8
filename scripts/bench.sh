#!/usr/bin/env bash
# Prints the benchmark figures. Figures, not pass or fail.
#  - the decoder and the text export, natively and under Wine (16 MiB dump of 256 datasets);
#  - the dataset preview under Wine on a 16 MiB dataset: opening, painting, a resize;
#  - the real DownloadDump under Wine: unpaced 4 MiB (host throughput against the line rate) and
#    paced at 115200 baud 1 MiB (elapsed time against 3 s + N / 11,520 s), with a screenshot of
#    the progress dialog taken during the paced transfer (build/bench/progress.png);
#  - the main road through the real zelkorva.exe, driven from outside: a 1 MiB dump of 128
#    datasets paced at 115200 baud, from the click on "Ladda ner" to the datasets listed, and
#    saving them all against fwrite of as many bytes;
#  - zelkorva-cli natively: a 1 MiB dump paced at 115200 baud (elapsed against 3 s + N / 11,520 s),
#    the export of a 16 MiB dump of 256 datasets (against writing as many bytes at once, and as CSV
#    against the text export), and three
#    paced 200 KB downloads at once against one (scripts/bench-cli-parallel.sh).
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
echo "== the dataset preview under Wine, 16 MiB dataset"
wine "$root/build/win32/bin/bench_preview.exe" | tr -d '\r'

sim="$root/build/native/bin/logger_sim"
"$sim" --unpaced --pattern 4194304 --link "$WINEPREFIX/dosdevices/com3" >/dev/null &
sims+=($!)
"$sim" --pattern 1048576 --link "$WINEPREFIX/dosdevices/com4" >/dev/null &
sims+=($!)
datasets=""
for i in $(seq 1 128); do datasets="$datasets${datasets:+,}$i:50:1024:xyz"; done
"$sim" --datasets "$datasets" --link "$WINEPREFIX/dosdevices/com5" >/dev/null &
sims+=($!)
for port in com3 com4 com5; do
  for _ in $(seq 1 600); do [ -L "$WINEPREFIX/dosdevices/$port" ] && break; sleep 0.05; done
done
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

echo "== zelkorva-cli, native, paced at 115200 baud, 1 MiB"
cli="$root/build/native/bin/zelkorva-cli"
rm -rf "$out/cli" && mkdir -p "$out/cli"
"$sim" --datasets "$datasets" >"$out/cli/slave.txt" &
sims+=($!)
for _ in $(seq 1 600); do [ -s "$out/cli/slave.txt" ] && break; sleep 0.05; done
start=$(date +%s.%N)
"$cli" download "$(head -n 1 "$out/cli/slave.txt")" --dump "$out/cli/paced.bin" >/dev/null 2>&1
end=$(date +%s.%N)
bytes=$(stat -c %s "$out/cli/paced.bin")
awk -v s="$start" -v e="$end" -v n="$bytes" 'BEGIN {
  limit = 3 + n / 11520; printf "%d bytes in %.2f s; line limit %.2f s; ratio %.4f\n", n, e - s, limit, (e - s) / limit }'

echo "== zelkorva-cli export, native, 16 MiB dump of 256 datasets"
big=""
for i in $(seq 0 255); do big="$big${big:+,}$i:50:8191:xyz"; done
"$sim" --exchanges 0 --datasets "$big" --write-dump "$out/cli/big.bin"
best_export=999; best_write=999
for round in 1 2 3; do
  rm -rf "$out/cli/export"
  start=$(date +%s.%N); "$cli" export "$out/cli/big.bin" -o "$out/cli/export" 2>/dev/null; end=$(date +%s.%N)
  best_export=$(awk -v a="$best_export" -v t="$(awk -v s="$start" -v e="$end" 'BEGIN{print e-s}')" 'BEGIN{print (t<a)?t:a}')
done
text=$(cat "$out/cli/export"/id_*.txt | wc -c)
for round in 1 2 3; do
  start=$(date +%s.%N); head -c "$text" /dev/zero >"$out/cli/reference.bin"; end=$(date +%s.%N)
  best_write=$(awk -v a="$best_write" -v t="$(awk -v s="$start" -v e="$end" 'BEGIN{print e-s}')" 'BEGIN{print (t<a)?t:a}')
done
awk -v x="$best_export" -v w="$best_write" -v n="$text" 'BEGIN {
  printf "export: %d bytes of text in 256 files in %.3f s; writing as many bytes to one file %.3f s; ratio %.1f\n",
         n, x, w, x / w }'
best_csv=999
for round in 1 2 3; do
  rm -rf "$out/cli/csv"
  start=$(date +%s.%N); "$cli" export "$out/cli/big.bin" --format csv -o "$out/cli/csv" 2>/dev/null; end=$(date +%s.%N)
  best_csv=$(awk -v a="$best_csv" -v t="$(awk -v s="$start" -v e="$end" 'BEGIN{print e-s}')" 'BEGIN{print (t<a)?t:a}')
done
csv=$(cat "$out/cli/csv"/id_*.csv | wc -c)
awk -v c="$best_csv" -v x="$best_export" -v n="$csv" 'BEGIN {
  printf "export --format csv: %d bytes of CSV in 256 files in %.3f s; against the text export %.1f times\n",
         n, c, c / x }'
rm -rf "$out/cli/csv"
rm -f "$out/cli/reference.bin" "$out/cli/big.bin"

echo "== zelkorva-cli, native, three paced 200 KB downloads at once against one"
bash "$root/scripts/bench-cli-parallel.sh" --no-build
