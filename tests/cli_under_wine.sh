#!/usr/bin/env bash
# The Windows build of zelkorva-cli under Wine gives the same lines and the same files as the
# native build: list and export of a saved dump, and a download from the simulated logger on
# COM16. Usage: cli_under_wine.sh NATIVE_BIN WINDOWS_BIN
set -euo pipefail
native=$1
windows=$2
: "${WINEPREFIX:?WINEPREFIX must be set}"
work=$(mktemp -d "$WINEPREFIX/../cli-under-wine.XXXXXX")
simulator=
finish() {
  if [ -n "$simulator" ]; then kill "$simulator" 2>/dev/null || true; wait "$simulator" 2>/dev/null || true; fi
  rm -f "$WINEPREFIX/dosdevices/com16"
  rm -rf "$work"
}
trap finish EXIT
win() { winepath -w "$1" 2>/dev/null; }
fail() { echo "cli_under_wine: $*" >&2; exit 1; }

datasets="7:25:40:xyz,9:10:30:counter,7:50:20:xyz,200:250:3:xyz"
"$native/logger_sim" --exchanges 0 --datasets "$datasets" --write-dump "$work/dump.bin"

[ "$(wine "$windows/zelkorva-cli.exe" --version | tr -d '\r')" = "$("$native/zelkorva-cli" --version)" ] ||
  fail "the versions differ"
"$native/zelkorva-cli" list "$work/dump.bin" >"$work/native-list.txt"
wine "$windows/zelkorva-cli.exe" list "$(win "$work/dump.bin")" | tr -d '\r' >"$work/wine-list.txt"
cmp "$work/native-list.txt" "$work/wine-list.txt" || fail "list differs"
[ "$(wc -l <"$work/wine-list.txt")" -eq 4 ] || fail "list has not 4 lines"

"$native/zelkorva-cli" export "$work/dump.bin" -o "$work/native" 2>/dev/null
wine "$windows/zelkorva-cli.exe" export "$(win "$work/dump.bin")" -o "$(win "$work/wine")" 2>/dev/null
diff -r "$work/native" "$work/wine" >/dev/null || fail "export differs"
[ -f "$work/wine/id_7_2.txt" ] || fail "the repeated id has no file of its own"
grep -q $'\r$' "$work/wine/id_9.txt" || fail "no CR LF line ends"

"$native/logger_sim" --unpaced --datasets "$datasets" --link "$WINEPREFIX/dosdevices/com16" \
  --write-dump "$work/served.bin" >/dev/null &
simulator=$!
for _ in $(seq 1 600); do [ -L "$WINEPREFIX/dosdevices/com16" ] && break; sleep 0.05; done
wine "$windows/zelkorva-cli.exe" download COM16 --all -o "$(win "$work/download")" \
  --dump "$(win "$work/kept.bin")" >/dev/null 2>"$work/download.err" || fail "download failed: $(cat "$work/download.err")"
cmp "$work/served.bin" "$work/kept.bin" || fail "the kept dump differs from the one served"
diff -r "$work/native" "$work/download" >/dev/null || fail "the downloaded files differ"
status=0
wine "$windows/zelkorva-cli.exe" download COM19 2>"$work/missing.err" || status=$?
[ $status -eq 3 ] || fail "a port without a logger gave exit code $status, not 3"
status=0
wine "$windows/zelkorva-cli.exe" download NOPORT 2>"$work/noport.err" || status=$?
[ $status -eq 3 ] || fail "a port that does not exist gave exit code $status, not 3"
tr -d '\r' <"$work/noport.err" | grep -qx 'zelkorva-cli: NOPORT: no such serial port' ||
  fail "a missing port was reported as: $(cat "$work/noport.err")"
echo "zelkorva-cli under Wine: list, export and download agree with the native build"
