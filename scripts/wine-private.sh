#!/usr/bin/env bash
# Runs a command in a Wine prefix, server and Xvfb display of its own (BUILD_DIR/wineprefix-NAME),
# made on first use and kept for the next runs, and stops the server and the display afterwards.
# Tests that find windows by their captions, or watch the focus, run this way beside one another
# without seeing each other's windows. Usage: wine-private.sh BUILD_DIR NAME COMMAND...
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: wine-private.sh BUILD_DIR NAME COMMAND..." >&2
  exit 2
fi
build=$1
name=$2
shift 2
source "$(dirname "$0")/wine-env.sh"
trap wine_env_stop EXIT
wine_env_start "$build" "" "$name"
status=0
"$@" || status=$?
exit $status
