#!/usr/bin/env bash
# The Windows build of zelkorva-cli under Wine gives the same lines and the same files as the
# native build: list (also as JSON) and export (also as CSV) of a saved dump, a refused overwrite,
# a write-protected file kept with the system's reason, an export to a full disk and a cut-off
# dump with their exit codes,
# a download from the simulated logger on COM16, one from COM3 and COM16 at once (COM3 being a
# name Windows keeps for a device, its folder is COM3-port), Ctrl-C during the transfer (Wine runs
# the console's handler for a SIGINT to the program), a download refused while the logger still
# sends the rest of the interrupted transfer, and --force over an older dump; a folder named
# outside ASCII in the JSON object (UTF-8), on standard error (the ANSI code page) and on a console
# (its own code page), paths joined with '\', one port named twice, and a site's download from
# COM3 as one table.
# Usage: cli_under_wine.sh NATIVE_BIN WINDOWS_BIN
set -euo pipefail
native=$1
windows=$2
: "${WINEPREFIX:?WINEPREFIX must be set}"
work=$(mktemp -d "$WINEPREFIX/../cli-under-wine.XXXXXX")
simulator=
simulator3=
finish() {
  for pid in $simulator $simulator3; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -f "$WINEPREFIX/dosdevices/com16" "$WINEPREFIX/dosdevices/com3"
  if mountpoint -q "$work/disk" 2>/dev/null; then umount -l "$work/disk"; fi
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
# A write-protected file is not replaced, not even with --force, and the reason is the system's
# own text for ERROR_ACCESS_DENIED (Wine and Windows word it differently).
cp "$work/wine/id_7.txt" "$work/id_7-before.txt"
chmod 0444 "$work/wine/id_7.txt"
denied=$(wine "$windows/system_message.exe" 5 | tr -d '\r\n' | sed 's/[. ]*$//')
[ -n "$denied" ] || fail "no system text for error 5"
status=0
wine "$windows/zelkorva-cli.exe" export "$(win "$work/dump.bin")" -o "$(win "$work/wine")" --force \
  2>"$work/protected.err" || status=$?
[ $status -eq 6 ] || fail "an export --force over a write-protected file gave exit code $status, not 6"
tr -d '\r' <"$work/protected.err" | grep -qxF "zelkorva-cli: $(win "$work/wine")\\id_7.txt: cannot write the file: $denied" ||
  fail "the write-protected file was reported as: $(cat "$work/protected.err")"
cmp -s "$work/id_7-before.txt" "$work/wine/id_7.txt" || fail "the write-protected file was changed"
[ "$(ls "$work/wine" | grep -c '\.tmp$')" -eq 0 ] || fail "a temporary file was left beside the protected one"
chmod 0644 "$work/wine/id_7.txt"

"$native/zelkorva-cli" list --json "$work/dump.bin" >"$work/native-list.json"
wine "$windows/zelkorva-cli.exe" list --json "$(win "$work/dump.bin")" | tr -d '\r' >"$work/wine-list.json"
cmp "$work/native-list.json" "$work/wine-list.json" || fail "list --json differs"
"$native/zelkorva-cli" export "$work/dump.bin" -o "$work/native-csv" --format csv 2>/dev/null
wine "$windows/zelkorva-cli.exe" export "$(win "$work/dump.bin")" -o "$(win "$work/wine-csv")" --format csv 2>/dev/null
diff -r "$work/native-csv" "$work/wine-csv" >/dev/null || fail "export --format csv differs"
[ -f "$work/wine-csv/id_7_2.csv" ] || fail "the repeated id has no CSV file of its own"
head -c 22 "$work/wine-csv/id_9.csv" | cmp -s - <(printf 'time_s,counter,x,y,z\r\n') || fail "the CSV header row differs"
status=0
# The folder named with a separator at its end, as Windows users type it.
wine "$windows/zelkorva-cli.exe" export "$(win "$work/dump.bin")" -o "$(win "$work/wine-csv")\\" --format csv \
  2>"$work/refused.err" || status=$?
[ $status -eq 6 ] || fail "an export over existing files gave exit code $status, not 6"
[ "$(tr -d '\r' <"$work/refused.err" | grep -c ': the file exists; --force replaces it$')" -eq 4 ] ||
  fail "the refused files were reported as: $(cat "$work/refused.err")"
diff -r "$work/native-csv" "$work/wine-csv" >/dev/null || fail "a refused export changed the files"
# A path longer than Windows' ANSI functions take (MAX_PATH, 260) is an error, never cut.
long=$(win "$work")\\$(printf 'l%.0s' $(seq 1 300))
status=0
wine "$windows/zelkorva-cli.exe" export "$(win "$work/dump.bin")" -o "$long" 2>"$work/long.err" || status=$?
[ $status -eq 6 ] || fail "a folder of over 260 characters gave exit code $status, not 6"
tr -d '\r' <"$work/long.err" | grep -q ': cannot make the folder: .*too long$' ||
  fail "a folder of over 260 characters was reported as: $(cat "$work/long.err")"
# On a disk that is full (a small tmpfs, mounted as root), a dataset file smaller than the C
# runtime's buffer is a file error with the system's reason, not a file of no bytes: msvcrt's
# fclose returns 0 when its final flush fails.
mkdir "$work/disk"
if mount -t tmpfs -o size=65536 tmpfs "$work/disk" 2>/dev/null; then
  dd if=/dev/zero of="$work/disk/filler" bs=4096 2>/dev/null || true
  full=$(wine "$windows/system_message.exe" 112 | tr -d '\r\n' | sed 's/[. ]*$//')
  status=0
  wine "$windows/zelkorva-cli.exe" export "$(win "$work/dump.bin")" -o "$(win "$work/disk/out")" \
    >"$work/full.out" 2>"$work/full.err" || status=$?
  listed=$(ls "$work/disk/out" 2>/dev/null | tr '\n' ' ' || true)
  umount -l "$work/disk"
  [ $status -eq 6 ] || fail "an export to a full disk gave exit code $status, not 6: $(cat "$work/full.err")"
  [ "$(tr -d '\r' <"$work/full.err" | grep -c ": cannot write the file: $full$")" -eq 4 ] ||
    fail "an export to a full disk was reported as: $(cat "$work/full.err")"
  ! grep -q wrote "$work/full.err" || fail "an export to a full disk said it wrote a file: $(cat "$work/full.err")"
  [ -z "$listed" ] || fail "an export to a full disk left: $listed"
else
  echo "cli_under_wine: no full-disk export (a tmpfs cannot be mounted here)" >&2
fi
head -c 100 "$work/dump.bin" >"$work/cut.bin"
status=0
wine "$windows/zelkorva-cli.exe" list "$(win "$work/cut.bin")" >/dev/null 2>"$work/cut.err" || status=$?
[ $status -eq 5 ] || fail "a cut-off dump gave exit code $status, not 5"
tr -d '\r' <"$work/cut.err" | grep -q '^zelkorva-cli: id [0-9]* is cut off: [0-9]* of [0-9]* bytes arrived$' ||
  fail "a cut-off dump was reported as: $(cat "$work/cut.err")"

"$native/logger_sim" --unpaced --datasets "$datasets" --link "$WINEPREFIX/dosdevices/com16" \
  --write-dump "$work/served.bin" >/dev/null &
simulator=$!
for _ in $(seq 1 600); do [ -L "$WINEPREFIX/dosdevices/com16" ] && break; sleep 0.05; done
wine "$windows/zelkorva-cli.exe" download COM16 --all -o "$(win "$work/download")" \
  --dump "$(win "$work/kept.bin")" >/dev/null 2>"$work/download.err" || fail "download failed: $(cat "$work/download.err")"
cmp "$work/served.bin" "$work/kept.bin" || fail "the kept dump differs from the one served"
diff -r "$work/native" "$work/download" >/dev/null || fail "the downloaded files differ"
# --force: the new dump takes the old one's place once it has bytes (a file renamed while open).
printf 'an older dump' >"$work/older.bin"
wine "$windows/zelkorva-cli.exe" download COM16 --dump "$(win "$work/older.bin")" --force >/dev/null \
  2>"$work/force.err" || fail "download --force failed: $(cat "$work/force.err")"
cmp "$work/served.bin" "$work/older.bin" || fail "--force did not put the new dump in the old one's place"
[ "$(ls "$work" | grep -c '\.tmp$')" -eq 0 ] || fail "--force left a temporary file"
# Two ports at once, each into a folder of its own; COM3's is COM3-port.
"$native/logger_sim" --unpaced --datasets "$datasets" --link "$WINEPREFIX/dosdevices/com3" >/dev/null &
simulator3=$!
for _ in $(seq 1 600); do [ -L "$WINEPREFIX/dosdevices/com3" ] && break; sleep 0.05; done
wine "$windows/zelkorva-cli.exe" download COM3 COM16 --all -o "$(win "$work/two")" >/dev/null 2>"$work/two.err" ||
  fail "a download from COM3 and COM16 failed: $(cat "$work/two.err")"
[ "$(ls "$work/two" | tr '\n' ' ')" = "COM16 COM3-port " ] || fail "the two ports' folders are: $(ls "$work/two")"
for folder in COM3-port COM16; do
  diff -r "$work/native" "$work/two/$folder" -x 'dump-*' >/dev/null || fail "the files of $folder differ"
done
# A folder outside ASCII: the program has its name in the ANSI code page (1252 here), the JSON
# object in UTF-8, and the paths are joined with '\'. Standard error, a file here, keeps the
# code page's bytes, the same bytes that name the file to every ANSI program.
umlaut=$(win "$work/mätningar")
wine "$windows/zelkorva-cli.exe" download COM16 --all -o "$umlaut" --dump "$umlaut\\sub\\kept.bin" --json \
  >"$work/umlaut.json" 2>"$work/umlaut.err" || fail "a download into $umlaut failed: $(cat "$work/umlaut.err")"
[ "$(jq -r '.ports[0].dump' "$work/umlaut.json")" = "$umlaut\\sub\\kept.bin" ] ||
  fail "the JSON object names the dump $(jq -r '.ports[0].dump' "$work/umlaut.json")"
[ "$(jq -r '.ports[0].files[1]' "$work/umlaut.json")" = "$umlaut\\id_9.txt" ] ||
  fail "the JSON object names the files $(jq -c '.ports[0].files' "$work/umlaut.json")"
cmp -s "$work/served.bin" "$work/mätningar/sub/kept.bin" || fail "the dump is not kept in $umlaut\\sub"
iconv -f CP1252 -t UTF-8 "$work/umlaut.err" | tr -d '\r' | grep -qxF "wrote \"$umlaut\\id_9.txt\"" ||
  fail "standard error names the files as: $(cat "$work/umlaut.err")"
# A console shows the name whatever its code page (850 here, an OEM one, as on a Western Windows);
# Wine's console draws the line on the pty, a blank it moves over as a cursor step.
console=$(script -qec "stty cols 500; wine cmd /c 'chcp 850 >nul & $(win "$windows/zelkorva-cli.exe") export \
  $(win "$work/dump.bin") -o $umlaut\\console --ids 9'" /dev/null |
  perl -pe 's/\x1b\[(\d*)C/" " x ($1 || 1)/ge; s/\x1b\[[?0-9;]*[a-zA-Z]//g' | tr -d '\r')
grep -qxF "wrote \"$umlaut\\console\\id_9.txt\"" <<<"$console" || fail "the console showed: $console"
# One port named twice, as Windows compares device names: refused before a port is opened. (A COM
# port opens once on Windows, so the second name would only fail as busy there; Wine lets both
# open it, and the two transfers would each read a part of one dump.)
for twice in "COM16 com16" "\\\\.\\COM16 COM16"; do
  read -r first second <<<"$twice"
  status=0
  wine "$windows/zelkorva-cli.exe" download "$first" "$second" 2>"$work/twice.err" || status=$?
  [ $status -eq 2 ] || fail "$first and $second gave exit code $status, not 2"
  [ "$(head -n 1 "$work/twice.err" | tr -d '\r')" = "zelkorva-cli: '$first' and '$second' are the same port: name it once" ] ||
    fail "$first and $second were reported as: $(cat "$work/twice.err")"
done
# A site's download from COM3 as one table: its own folder under site=/logger=/date=, with the
# dump, its record and samples.csv, which holds what the native export writes of the same dump.
wine "$windows/zelkorva-cli.exe" download COM3 --site north --format tidy -o "$(win "$work/fleet")" >/dev/null \
  2>"$work/fleet.err" || fail "a --site --format tidy download from COM3 failed: $(cat "$work/fleet.err")"
"$native/zelkorva-cli" export "$work/dump.bin" --format tidy -o "$work/native-tidy" 2>/dev/null
fleet=$(ls -d "$work"/fleet/site=north/logger=COM3-port/date=*/*)
[ "$(echo "$fleet" | wc -l)" -eq 1 ] || fail "the site's download folders are: $fleet"
day=$(basename "$(dirname "$fleet")")
stamp=$(basename "$fleet")
[[ $day =~ ^date=[0-9]{4}-[0-9]{2}-[0-9]{2}$ && $stamp =~ ^[0-9]{8}T[0-9]{6}Z$ ]] ||
  fail "the download's folder is named $day/$stamp"
[ "$(ls "$fleet" | tr '\n' ' ')" = "dump-COM3-$stamp.bin dump-COM3-$stamp.json samples.csv " ] ||
  fail "the download's folder holds: $(ls "$fleet")"
cmp -s "$work/native-tidy/samples.csv" "$fleet/samples.csv" || fail "the tidy table under Wine differs from the native one"
digest=$(sha256sum "$fleet/dump-COM3-$stamp.bin" | cut -d' ' -f1)
[ "$(jq -r '.sha256 + " " + .site + " " + .logger + " " + .port' "$fleet/dump-COM3-$stamp.json")" = \
  "$digest north COM3-port COM3" ] || fail "the record says: $(cat "$fleet/dump-COM3-$stamp.json")"
kill "$simulator3"; wait "$simulator3" 2>/dev/null || true; simulator3=
kill "$simulator"; wait "$simulator" 2>/dev/null || true; simulator=
# Ctrl-C while the dump arrives: a SIGINT to the Wine process reaches the console's handler, the
# transfer stops, and what arrived is kept (exit code 130).
"$native/logger_sim" --datasets 7:25:25000:xyz --link "$WINEPREFIX/dosdevices/com16" --write-dump "$work/long.bin" \
  >/dev/null &
simulator=$!
for _ in $(seq 1 600); do [ -L "$WINEPREFIX/dosdevices/com16" ] && break; sleep 0.05; done
wine "$windows/zelkorva-cli.exe" download COM16 --dump "$(win "$work/interrupted.bin")" >/dev/null \
  2>"$work/interrupted.err" &
cli=$!
for _ in $(seq 1 1200); do [ "$(stat -c %s "$work/interrupted.bin" 2>/dev/null || echo 0)" -ge 20000 ] && break; sleep 0.05; done
kill -INT "$cli"
status=0
wait "$cli" || status=$?
[ $status -eq 130 ] || fail "Ctrl-C during the transfer gave exit code $status, not 130: $(cat "$work/interrupted.err")"
tr -d '\r' <"$work/interrupted.err" | grep -q '^zelkorva-cli: interrupted: [0-9]* of 200005 bytes arrived; ' ||
  fail "the interruption was reported as: $(cat "$work/interrupted.err")"
kept=$(stat -c %s "$work/interrupted.bin")
[ "$kept" -ge 20000 ] && [ "$kept" -lt 200005 ] || fail "the interrupted transfer kept $kept bytes"
cmp -s -n "$kept" "$work/interrupted.bin" "$work/long.bin" || fail "the kept dump is not what the logger sent first"
# The logger goes on sending the rest of that transfer (seconds of it): the next download finds
# the driver's queue filling and refuses to wake it (exit code 8), making no dump file.
status=0
wine "$windows/zelkorva-cli.exe" download COM16 --dump "$(win "$work/refused.bin")" >/dev/null \
  2>"$work/refused.err" || status=$?
[ $status -eq 8 ] || fail "a download while the logger still sends gave exit code $status, not 8: $(cat "$work/refused.err")"
tr -d '\r' <"$work/refused.err" | grep -q '^zelkorva-cli: the logger is still sending an earlier transfer; ' ||
  fail "a logger still sending was reported as: $(cat "$work/refused.err")"
[ ! -e "$work/refused.bin" ] || fail "a refused download made its dump file"
status=0
wine "$windows/zelkorva-cli.exe" download COM19 2>"$work/missing.err" || status=$?
[ $status -eq 3 ] || fail "a port without a logger gave exit code $status, not 3"
status=0
wine "$windows/zelkorva-cli.exe" download NOPORT 2>"$work/noport.err" || status=$?
[ $status -eq 3 ] || fail "a port that does not exist gave exit code $status, not 3"
tr -d '\r' <"$work/noport.err" | grep -qxF "zelkorva-cli: NOPORT: no such serial port ('zelkorva-cli ports' lists the ports there are)" ||
  fail "a missing port was reported as: $(cat "$work/noport.err")"
echo "zelkorva-cli under Wine: list, list --json, export, export --format csv and download agree with the native build;"
echo "two ports with COM3, Ctrl-C, --force over an older dump, a folder outside ASCII, a port named twice and a"
echo "site's tidy download from COM3 behave"
