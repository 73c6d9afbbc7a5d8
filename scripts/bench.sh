#!/usr/bin/env bash
# Prints the benchmark figures, and at the end each one that has a goal beside its goal. Figures,
# not pass or fail.
#  - the decoder and the dataset files as the programs write them, natively and under Wine
#    (16 MiB dump of 256 datasets): SaveDatasetFile one dataset after another (the GUI's save) and
#    the command-line tool's export path, text and CSV, against copying the files they wrote;
#  - the dataset preview under Wine on a 16 MiB dataset: opening, painting, a resize, and at every
#    zoom level from the whole dataset down to 10 records a zoom step, a pan step and a cursor move;
#  - the real DownloadDump under Wine: unpaced 4 MiB (host throughput against the line rate) and
#    paced at 115200 baud 1 MiB (elapsed time against 3 s + N / 11,520 s), with a screenshot of
#    the progress dialog taken during the paced transfer (build/bench/progress.png);
#  - the main road through the real zelkorva.exe, driven from outside, paced at 115200 baud: a
#    1 MiB dump of 128 datasets from the click on "Ladda ner" to the datasets listed, with the
#    dump kept in its dumps folder as it arrives, and saving them all against fwrite of as many
#    bytes; and a 40-byte dump from the click to the closing "Read status" box, three times;
#  - zelkorva-cli natively: a 1 MiB dump paced at 115200 baud (elapsed against 3 s + N / 11,520 s),
#    the CPU time of a paced 200 KB download, the export of a 16 MiB dump of 256 datasets as text
#    and as CSV against cp -r of the files it wrote (the two in turn, nine times each, medians), and
#    three paced 200 KB downloads at once against one (scripts/bench-cli-parallel.sh), the tidy
#    table of the 16 MiB dump against cp of it, a fleet of 100 small dumps collected with --site
#    --format tidy --new-only against 100 plain downloads (scripts/bench-cli-fleet.sh), and the
#    memory of list, list --json and export of the largest dumps (scripts/bench-cli-memory.sh);
#  - the README's test command on two cores (taskset -c 0,1), warm: run once, then timed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" native >/dev/null
bash "$root/scripts/build.sh" win32 >/dev/null
out="$root/build/bench"
mkdir -p "$out"
# Each figure with a goal, "what|figure|goal", printed together at the end: the figures of the
# goals' table first, in its order, then those measured under Wine.
summary=()
wine_summary=()
# The ratio of the data line that starts with $1 in file $2.
ratio_of() { sed -n "s/^$1.*; ratio \([0-9.]*\).*/\1/p" "$2"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "== data, native"
"$root/build/native/bin/bench_data" "$out" 2>"$out/bench-data-messages.txt" | tee "$out/data-native.txt"

source "$root/scripts/wine-env.sh"
sims=()
finish() {
  local pid
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -f "$WINEPREFIX"/dosdevices/com3 "$WINEPREFIX"/dosdevices/com4 "$WINEPREFIX"/dosdevices/com5 \
    "$WINEPREFIX"/dosdevices/com6
  wine_env_stop
}
trap finish EXIT
wine_env_start "$root/build/win32"
echo "== data, Windows build under Wine"
# Standard error to a file: under Wine each line written to /dev/null costs more than a millisecond.
(cd "$out" && wine "$root/build/win32/bin/bench_data.exe" . 2>bench-data-messages.txt | tr -d '\r') |
  tee "$out/data-wine.txt"
wine_summary+=("export, text, under Wine (in the process) / copying its files|$(ratio_of "export, text" "$out/data-wine.txt")|at most 1.5")
wine_summary+=("export, CSV, under Wine (in the process) / copying its files|$(ratio_of "export, CSV" "$out/data-wine.txt")|at most 2.5")
echo "== the dataset preview under Wine, 16 MiB dataset"
wine "$root/build/win32/bin/bench_preview.exe" | tr -d '\r' | tee "$out/preview-wine.txt"
slowest() { sed -n "s/^slowest at any zoom level:.*$1 in \([0-9.]*\) ms.*/\1/p" "$out/preview-wine.txt"; }
wine_summary+=("preview of the 16 MiB dataset under Wine, opened, in ms|$(sed -n 's/.*opened (copy, pyramid and thinning) in \([0-9.]*\) ms.*/\1/p' "$out/preview-wine.txt")|at most 44 (40 ms and a tenth)")
wine_summary+=("the preview's slowest zoom step (in, out) at any zoom level, in ms|$(slowest "zoom in step"), $(slowest "zoom out step")|at most 30")
wine_summary+=("the preview's slowest pan step at any zoom level, in ms|$(slowest "pan step")|at most 30")
wine_summary+=("the preview's slowest cursor move at any zoom level, in ms|$(slowest "cursor move")|at most 30")

sim="$root/build/native/bin/logger_sim"
"$sim" --unpaced --pattern 4194304 --link "$WINEPREFIX/dosdevices/com3" >/dev/null &
sims+=($!)
"$sim" --pattern 1048576 --link "$WINEPREFIX/dosdevices/com4" >/dev/null &
sims+=($!)
datasets=""
for i in $(seq 1 128); do datasets="$datasets${datasets:+,}$i:50:1024:xyz"; done
"$sim" --datasets "$datasets" --link "$WINEPREFIX/dosdevices/com5" >/dev/null &
sims+=($!)
# 40 bytes: 5 + 3 x 8 and 5 + 3 x 2.
"$sim" --datasets "7:25:3:xyz,8:10:3:counter" --link "$WINEPREFIX/dosdevices/com6" >/dev/null &
sims+=($!)
for port in com3 com4 com5 com6; do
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
echo "== the main road through zelkorva.exe under Wine, paced at 115200 baud, 1 MiB, the dump kept"
rm -rf "$out/gui" && mkdir -p "$out/gui"
wine "$root/build/win32/bin/bench_gui.exe" COM5 "$(winepath -w "$out/gui" 2>/dev/null)" | tr -d '\r' |
  tee "$out/gui.txt"
gui_paced=$(sed -n 's/^download time \/ line limit .*: //p' "$out/gui.txt")
grep -q '^kept dump: .*(all that arrived)$' "$out/gui.txt" || gui_paced="$gui_paced (the dump was not kept whole)"
wine_summary+=("GUI, paced 1 MiB with the dump kept, click to datasets listed / line time (3 s + N / 11,520 s)|$gui_paced|at most 1.01")
echo "== zelkorva.exe under Wine, paced at 115200 baud, a 40-byte dump, three times"
for round in 1 2 3; do
  rm -rf "$out/gui-small" && mkdir -p "$out/gui-small"
  wine "$root/build/win32/bin/bench_gui.exe" COM6 "$(winepath -w "$out/gui-small" 2>/dev/null)" | tr -d '\r' |
    tee "$out/gui-small-$round.txt" | grep -E '^(download|click)'
done
small=$(for round in 1 2 3; do sed -n 's/^click to "Read status" \/ line limit: //p' "$out/gui-small-$round.txt"; done | median)
gui_summary="GUI, 40-byte dump, click to \"Read status\" / line time (3 s + N / 11,520 s)|$small|at most 1.05"

echo "== zelkorva-cli, native, paced at 115200 baud, 1 MiB"
cli="$root/build/native/bin/zelkorva-cli"
rm -rf "$out/cli" && mkdir -p "$out/cli"
"$sim" --datasets "$datasets" >"$out/cli/slave.txt" &
sims+=($!)
for _ in $(seq 1 600); do [ -s "$out/cli/slave.txt" ] && break; sleep 0.05; done
start=$EPOCHREALTIME
"$cli" download "$(head -n 1 "$out/cli/slave.txt")" --dump "$out/cli/paced.bin" >/dev/null 2>&1
end=$EPOCHREALTIME
bytes=$(stat -c %s "$out/cli/paced.bin")
awk -v s="$start" -v e="$end" -v n="$bytes" 'BEGIN {
  limit = 3 + n / 11520; printf "%d bytes in %.2f s; line limit %.2f s; ratio %.4f\n", n, e - s, limit, (e - s) / limit }'

echo "== zelkorva-cli, native, the CPU time of one paced 200 KB download"
"$sim" --datasets "7:25:25000:xyz" >"$out/cli/slave-200k.txt" &
sims+=($!)
for _ in $(seq 1 600); do [ -s "$out/cli/slave-200k.txt" ] && break; sleep 0.05; done
# The shell's times for its children: the download's user and system seconds.
cpu=$( (
  "$cli" download "$(head -n 1 "$out/cli/slave-200k.txt")" -o "$out/cli/200k" >/dev/null 2>&1
  times
) | awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.3f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }')
echo "user + system: $cpu s"
cpu_summary="CPU of one paced 200 KB download, zelkorva-cli, in seconds|$cpu|at most 0.25"

echo "== zelkorva-cli export, native, 16 MiB dump of 256 datasets, against cp -r of its files"
big=""
for i in $(seq 0 255); do big="$big${big:+,}$i:50:8191:xyz"; done
"$sim" --exchanges 0 --datasets "$big" --write-dump "$out/cli/big.bin"
# The export and cp -r of what it wrote, in turn, nine times: the median of the pairs' ratios.
export_against_cp() {
  local format=$1 round start end ratios=() written copied
  for round in $(seq 1 9); do
    rm -rf "$out/cli/export" "$out/cli/copy"
    start=$EPOCHREALTIME
    "$cli" export "$out/cli/big.bin" --format "$format" -o "$out/cli/export" 2>/dev/null
    end=$EPOCHREALTIME
    written=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
    start=$EPOCHREALTIME
    cp -r "$out/cli/export" "$out/cli/copy"
    end=$EPOCHREALTIME
    copied=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
    ratios+=("$(awk -v w="$written" -v c="$copied" 'BEGIN { print w / c }') $written $copied")
  done
  local bytes
  bytes=$(cat "$out/cli/export"/id_* | wc -c)
  printf '%s\n' "${ratios[@]}" | sort -g | awk -v n="$bytes" -v f="$format" '{ r[NR] = $1; w[NR] = $2; c[NR] = $3 }
    END { m = int((NR + 1) / 2); printf "%s: %d bytes in 256 files in %.3f s; cp -r %.3f s; median ratio %.2f\n",
          f, n, w[m], c[m], r[m] }'
  rm -rf "$out/cli/export" "$out/cli/copy"
}
export_against_cp text | tee "$out/cli/export-text.txt"
export_against_cp csv | tee "$out/cli/export-csv.txt"
# The tidy table of the same dump against cp of the table, in turn, nine times: the median ratio.
tidy_against_cp() {
  local round start end ratios=() written copied
  for round in $(seq 1 9); do
    rm -rf "$out/cli/tidy" "$out/cli/tidy-copy.csv"
    start=$EPOCHREALTIME
    "$cli" export "$out/cli/big.bin" --format tidy -o "$out/cli/tidy" 2>/dev/null
    end=$EPOCHREALTIME
    written=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
    start=$EPOCHREALTIME
    cp "$out/cli/tidy/samples.csv" "$out/cli/tidy-copy.csv"
    end=$EPOCHREALTIME
    copied=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
    ratios+=("$(awk -v w="$written" -v c="$copied" 'BEGIN { print w / c }') $written $copied")
  done
  local bytes
  bytes=$(stat -c %s "$out/cli/tidy/samples.csv")
  printf '%s\n' "${ratios[@]}" | sort -g | awk -v n="$bytes" '{ r[NR] = $1; w[NR] = $2; c[NR] = $3 }
    END { m = int((NR + 1) / 2); printf "tidy: %d bytes in samples.csv in %.3f s; cp %.3f s; median ratio %.2f\n",
          n, w[m], c[m], r[m] }'
  rm -rf "$out/cli/tidy" "$out/cli/tidy-copy.csv"
}
tidy_against_cp | tee "$out/cli/export-tidy.txt"
summary+=("export of a 16 MiB dump, text / cp -r of its files|$(sed -n 's/.*median ratio //p' "$out/cli/export-text.txt")|at most 1.5")
summary+=("export of the same as CSV / cp -r of its files|$(sed -n 's/.*median ratio //p' "$out/cli/export-csv.txt")|at most 2.5")
summary+=("the tidy table of the same, samples.csv / cp of it|$(sed -n 's/.*median ratio //p' "$out/cli/export-tidy.txt")|at most 2.5")
summary+=("$gui_summary" "$cpu_summary")
rm -f "$out/cli/big.bin"

echo "== zelkorva-cli, native, three paced 200 KB downloads at once against one"
bash "$root/scripts/bench-cli-parallel.sh" --no-build

echo "== zelkorva-cli, native, a fleet of 100 small dumps collected against 100 plain downloads"
bash "$root/scripts/bench-cli-fleet.sh" --no-build | tee "$out/cli/fleet.txt"
summary+=("100 small dumps with --site --format tidy --new-only / 100 plain downloads|$(sed -n 's/.*; ratio \([0-9.]*\).*/\1/p' "$out/cli/fleet.txt")|at most 1.2")

echo "== zelkorva-cli, native, the memory of list, list --json and export of the largest dumps"
bash "$root/scripts/bench-cli-memory.sh" --no-build

# The test command starts and stops a Wine server and an Xvfb of its own on the run's prefix.
finish
trap - EXIT
echo "== the README's test command, warm, on two cores (taskset -c 0,1)"
# Once to warm the build trees, the prefixes and CTest's times, then timed.
tests_seconds=
if taskset -c 0,1 bash "$root/scripts/test.sh" >"$out/tests-warm-up.txt" 2>&1; then
  start=$EPOCHREALTIME
  if taskset -c 0,1 bash "$root/scripts/test.sh" >"$out/tests.txt" 2>&1; then
    end=$EPOCHREALTIME
    tests_seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", e - s }')
    echo "the test command took $tests_seconds s"
  else
    echo "the test command failed (see $out/tests.txt)"
  fi
else
  echo "the test command failed (see $out/tests-warm-up.txt)"
fi
summary+=("the README's test command, warm, on two cores, in seconds|$tests_seconds|at most 75" "${wine_summary[@]}")

echo "== against the goals"
for line in "${summary[@]}"; do
  IFS='|' read -r what figure goal <<<"$line"
  printf '%s: %s (goal: %s)\n' "$what" "${figure:-none}" "$goal"
done
