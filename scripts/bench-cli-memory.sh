#!/usr/bin/env bash
# Prints the memory zelkorva-cli takes (its peak resident set, natively) for list, list --json and
# export of the largest dumps: 16777215 bytes of empty records (3,355,443 datasets), one dataset of
# 16 MiB, 256 datasets of 64 KiB, 40,000 small datasets; and for a file and a stream larger than a
# dump can be, which are refused. Figures, not pass or fail: the goal is the dump's size and a few
# megabytes, however many datasets it holds.
# Usage: bench-cli-memory.sh [--no-build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" != --no-build ]; then
  bash "$root/scripts/setup.sh"
  bash "$root/scripts/build.sh" native >/dev/null
fi
cli="$root/build/native/bin/zelkorva-cli"
sim="$root/build/native/bin/logger_sim"
out="$root/build/bench/cli-memory"
rm -rf "$out" && mkdir -p "$out"
trap 'rm -rf "$out"' EXIT

head -c 16777215 /dev/zero >"$out/empty.bin"
"$sim" --exchanges 0 --datasets "7:50:2097151:xyz" --write-dump "$out/one.bin"
big=""
for i in $(seq 0 255); do big="$big${big:+,}$i:50:8191:xyz"; done
"$sim" --exchanges 0 --datasets "$big" --write-dump "$out/big.bin"
# 40,000 records of one counter each: 7 bytes apiece.
python3 -c 'import sys; sys.stdout.buffer.write(b"".join(bytes([i % 256, 1, 0, 0, 2, 0x80, 1]) for i in range(40000)))' \
  >"$out/many.bin"
head -c 100000000 /dev/zero >"$out/zeros-100MB.bin"

# The peak resident set in kB of the command, its output thrown away.
peak() {
  /usr/bin/time -f '%M' -o "$out/peak.txt" "$cli" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$out/peak.txt"
}
show() {
  local what=$1 file=$2
  shift 2
  local kb bytes
  kb=$(peak "$@")
  bytes=$(stat -c %s "$file")
  awk -v w="$what" -v k="$kb" -v b="$bytes" 'BEGIN {
    printf "%-52s %7.1f MB resident at its peak; the file %6.1f MB; beyond it %6.1f MB\n", w, k / 1000, b / 1e6, k / 1000 - b / 1e6 }'
}
show "list, 16777215 bytes of empty records" "$out/empty.bin" list "$out/empty.bin"
show "list --json, the same" "$out/empty.bin" list --json "$out/empty.bin"
show "list, one dataset of 16 MiB" "$out/one.bin" list "$out/one.bin"
show "export, one dataset of 16 MiB" "$out/one.bin" export "$out/one.bin" -o "$out/e1" -q
show "export, 256 datasets of 64 KiB" "$out/big.bin" export "$out/big.bin" -o "$out/e2" -q
show "export --format csv, the same" "$out/big.bin" export "$out/big.bin" -o "$out/e3" -q --format csv
show "export, 40000 datasets" "$out/many.bin" export "$out/many.bin" -o "$out/e4" -q
refused() {
  local what=$1
  shift
  awk -v w="$what" -v k="$(peak "$@")" 'BEGIN { printf "%-52s %7.1f MB resident at its peak\n", w, k / 1000 }'
}
refused "list, 100 MB of zeros (refused from its size)" list "$out/zeros-100MB.bin"
refused "list --json, the same" list --json "$out/zeros-100MB.bin"
refused "list /dev/zero (refused past 16777215 bytes)" list /dev/zero
