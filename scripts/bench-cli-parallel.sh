#!/usr/bin/env bash
# Prints how long zelkorva-cli takes for three paced 200 KB downloads at once against one alone
# (natively, simulated loggers at 115200 baud). A figure, not pass or fail; the goal is a ratio of
# at most 1.1: N loggers take about as long as the longest one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" != --no-build ]; then
  bash "$root/scripts/setup.sh"
  bash "$root/scripts/build.sh" native >/dev/null
fi
sim="$root/build/native/bin/logger_sim"
cli="$root/build/native/bin/zelkorva-cli"
out="$root/build/bench/cli-parallel"
rm -rf "$out" && mkdir -p "$out"
sims=()
finish() {
  local pid
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
}
trap finish EXIT
ports=()
for n in 1 2 3 4; do
  "$sim" --datasets "7:25:25000:xyz" >"$out/slave$n.txt" &
  sims+=($!)
  for _ in $(seq 1 600); do [ -s "$out/slave$n.txt" ] && break; sleep 0.05; done
  ports+=("$(head -n 1 "$out/slave$n.txt")")
done
seconds() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.2f", e - s }'; }
start=$(date +%s.%N)
"$cli" download "${ports[0]}" -o "$out/one" >/dev/null 2>&1
end=$(date +%s.%N)
one=$(seconds "$start" "$end")
start=$(date +%s.%N)
"$cli" download "${ports[1]}" "${ports[2]}" "${ports[3]}" -o "$out/three" >/dev/null 2>&1
end=$(date +%s.%N)
three=$(seconds "$start" "$end")
awk -v a="$one" -v b="$three" 'BEGIN {
  printf "one paced 200005-byte download %.2f s; three at once %.2f s; ratio %.3f (goal at most 1.1)\n", a, b, b / a }'
