#!/usr/bin/env bash
# Runs a Windows executable under Wine in the test run's prefix; CTest puts it before every
# cross-built test. scripts/wine-env.sh sets WINEPREFIX and DISPLAY.
set -eu
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  echo "wine-run.sh: WINEPREFIX and DISPLAY must be set (run the tests through scripts/test.sh)" >&2
  exit 125
fi
exec wine "$@"
