#!/usr/bin/env bash
# Runs a command with simulated loggers on the COM ports of the Wine prefix, one behaviour each,
# and stops them afterwards. Usage: with-simulators.sh LOGGER_SIM COMMAND...
# COM3: a dump of three datasets; COM4: a 1-byte dump; COM5 to COM11: a 3000-byte pattern dump
# with a fault each (silent, zero length, 2-byte header, stop after 1000 bytes, an 800 ms pause
# after 1000 bytes, a stray byte waiting in the line, hang-up after 1000 bytes); COM12: the same
# dump without faults; COM13: 257 datasets (one more than a download lists); COM14: the fixture
# dump tests/fixtures/logger.bin (repeated ids, the golden files beside it); COM15: the same dump
# with a hang-up after 96 bytes (tests/fixtures/logger-cut); COM16: one dataset of 35,205 bytes
# paced at the line rate (about 3 s), for what happens while a transfer runs.
# The dumps served are also written to $SIMULATOR_DUMPS/dump-comN.bin (a file named
# comN.bin would be the port itself to Windows).
set -euo pipefail
sim=$1
shift
fixtures=$(cd "$(dirname "$0")/../tests/fixtures" && pwd)
: "${WINEPREFIX:?WINEPREFIX must be set}"
devices="$WINEPREFIX/dosdevices"
pids=()
stop() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -f "$devices"/com[0-9]*
}
trap stop EXIT

# Beside the prefix: each prefix has loggers of its own.
export SIMULATOR_DUMPS="${WINEPREFIX%/}-simulator-dumps"
mkdir -p "$SIMULATOR_DUMPS"
# start PORT [--paced] OPTION...: unpaced unless --paced comes first.
start() {
  local port=$1 pacing=--unpaced
  shift
  if [ "${1:-}" = --paced ]; then
    pacing=
    shift
  fi
  "$sim" $pacing --link "$devices/$port" --write-dump "$SIMULATOR_DUMPS/dump-$port.bin" "$@" >/dev/null &
  pids+=($!)
}
many=""
for i in $(seq 0 256); do
  many="$many${many:+,}$((i % 256)):$((i * 7 % 256)):$((i % 5)):xyz"
done
start com3
start com4 --pattern 1
start com5 --pattern 3000 --fault silent
start com6 --pattern 3000 --fault zero-length
start com7 --pattern 3000 --fault short-header
start com8 --pattern 3000 --fault stop-after:1000
start com9 --pattern 3000 --fault pause-after:1000:800
start com10 --pattern 3000 --fault stray-byte
start com11 --pattern 3000 --fault hangup-after:1000
start com12 --pattern 3000
start com13 --datasets "$many"
start com14 --dump-file "$fixtures/logger.bin"
start com15 --dump-file "$fixtures/logger.bin" --fault hangup-after:96
start com16 --paced --datasets "5:100:4400:xyz"
for port in 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do
  tries=0
  until [ -L "$devices/com$port" ]; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || { echo "with-simulators: com$port did not appear" >&2; exit 1; }
    sleep 0.05
  done
done
status=0
"$@" || status=$?
exit $status
