#!/usr/bin/env bash
# Prints how long zelkorva-cli takes to collect a fleet of 100 small dumps (10 sites of 10 loggers,
# unpaced simulated loggers) with --site, --logger, --format tidy and --new-only against the same
# 100 plain downloads with --all: ten downloads of ten ports at once, as the tests run them, the
# two kinds in turn, five times each, each into a folder of its own. The figures are the medians
# of the elapsed time and of the CPU time (user and system) of all ten downloads; then a
# collection over five earlier ones of the same loggers (every dataset collected, the records
# read). A figure, not pass or fail; the goal is a ratio of at most 1.2.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" != --no-build ]; then
  bash "$root/scripts/setup.sh"
  bash "$root/scripts/build.sh" native >/dev/null
fi
sim="$root/build/native/bin/logger_sim"
cli="$root/build/native/bin/zelkorva-cli"
out="$root/build/bench/cli-fleet"
rm -rf "$out" && mkdir -p "$out"
sims=()
finish() {
  local pid
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
}
trap finish EXIT
ports=()
for s in $(seq 0 9); do
  for l in $(seq 0 9); do
    "$sim" --unpaced --datasets "7:25:$((s * 10 + l + 1)):xyz,9:0:3:counter,7:50:$((l + 1)):xyz" \
      >"$out/slave-$s-$l.txt" &
    sims+=($!)
  done
done
for s in $(seq 0 9); do
  for l in $(seq 0 9); do
    for _ in $(seq 1 600); do [ -s "$out/slave-$s-$l.txt" ] && break; sleep 0.05; done
    ports+=("$(head -n 1 "$out/slave-$s-$l.txt")")
  done
done

# One round: the ten sites' downloads at once; prints "elapsed user+system" in seconds.
round() {
  local kind=$1 folder=$2 s l args
  /usr/bin/time -f '%e %U %S' -o "$out/time.txt" bash -c '
    kind=$1 cli=$2 folder=$3; shift 3
    for s in 0 1 2 3 4 5 6 7 8 9; do
      args=()
      for l in 0 1 2 3 4 5 6 7 8 9; do
        port=$1; shift
        args+=("$port")
        [ "$kind" = plain ] || args+=("--logger=$port=logger-$l")
      done
      if [ "$kind" = plain ]; then
        "$cli" download "${args[@]}" -o "$folder/site-$s" --all -q >/dev/null &
      else
        "$cli" download "${args[@]}" -o "$folder" --site "site-$s" --format tidy --new-only -q >/dev/null &
      fi
    done
    wait' _ "$kind" "$cli" "$folder" "${ports[@]}"
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$out/time.txt"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$out/plain.txt"
: >"$out/fleet.txt"
for r in 1 2 3 4 5; do
  round plain "$out/plain-$r" >>"$out/plain.txt"
  round fleet "$out/fleet-$r" >>"$out/fleet.txt"
done
plain=$(cut -d' ' -f1 "$out/plain.txt" | median)
fleet=$(cut -d' ' -f1 "$out/fleet.txt" | median)
plain_cpu=$(cut -d' ' -f2 "$out/plain.txt" | median)
fleet_cpu=$(cut -d' ' -f2 "$out/fleet.txt" | median)
# Once more into the first collection's folder, which then holds five collections of the same
# loggers: every dataset is found collected in the records.
for r in 2 3 4 5; do cp -r "$out/fleet-$r"/. "$out/fleet-1"/; done
again=$(round fleet "$out/fleet-1")
rows=$(find "$out/fleet-2" -name samples.csv | wc -l)
awk -v p="$plain" -v f="$fleet" -v pc="$plain_cpu" -v fc="$fleet_cpu" -v a="$again" -v n="$rows" 'BEGIN {
  split(a, again, " ")
  printf "100 plain downloads (--all): %.2f s, CPU %.2f s; collected with --site --format tidy --new-only\n", p, pc
  printf "(%d tables): %.2f s, CPU %.2f s; CPU ratio %.2f; ratio %.3f (goal at most 1.2)\n", n, f, fc, fc / pc, f / p
  printf "the same collection over five earlier ones (nothing new): %.2f s, CPU %.2f s\n", again[1], again[2] }'
