#!/usr/bin/env bash
# Runs a command with a small disk that fills (a tmpfs of 64 KiB, which needs root or the right to
# mount) on ./small-disk of the working folder, its path in ZELKORVA_SMALL_DISK, and lets it go
# afterwards. Where it cannot be mounted the variable stays unset, and the tests that need the
# disk say why they did not run. Usage: with-small-disk.sh COMMAND...
set -euo pipefail
disk="$PWD/small-disk"
mkdir -p "$disk"
# One left by a run that was killed goes first.
if mountpoint -q "$disk"; then umount -l "$disk"; fi
if mount -t tmpfs -o size=65536,mode=0777 tmpfs "$disk" 2>/dev/null; then
  export ZELKORVA_SMALL_DISK="$disk"
  trap 'umount -l "$disk" 2>/dev/null || true' EXIT
fi
status=0
"$@" || status=$?
exit $status
