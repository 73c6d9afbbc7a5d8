#!/usr/bin/env bash
# Runs each fuzz target for longer than the test run does, all at once.
# Usage: scripts/fuzz.sh [SECONDS]   (default 600 per target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" fuzz >/dev/null
cd "$root/build/fuzz/tests/fuzz"
pids=()
for pair in fuzz_decode_export:decode fuzz_settings:settings; do
  target=${pair%%:*}
  seeds=${pair##*:}
  mkdir -p "corpus-$seeds"
  "$root/build/fuzz/bin/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    "corpus-$seeds" "$root/tests/fuzz/seeds/$seeds" >"long-$seeds.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for seeds in decode settings; do
  echo "== $seeds: $(grep -E 'stat::number_of_executed_units' "long-$seeds.log" || echo 'no stats')"
  grep -E 'ERROR|SUMMARY|crash-' "long-$seeds.log" || true
done
exit $status
