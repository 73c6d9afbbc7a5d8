#!/usr/bin/env bash
# Runs a command on a display scaled to DPI (144 is 150 %): sets LogPixels in the Wine prefix's
# HKCU\Control Panel\Desktop, as Wine's own configuration does, which every Wine process started
# after it reads, and tells the command the DPI in ZELKORVA_EXPECTED_DPI.
# Usage: with_log_pixels.sh DPI COMMAND...
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: with_log_pixels.sh DPI COMMAND..." >&2
  exit 2
fi
dpi=$1
shift
: "${WINEPREFIX:?WINEPREFIX must be set}"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
export ZELKORVA_EXPECTED_DPI=$dpi
exec "$@"
