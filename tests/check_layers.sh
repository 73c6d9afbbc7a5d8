#!/usr/bin/env bash
# The layers include downwards only: common/ under settings/ under link/ under data/ under app/,
# and cli/ over link/ and data/; a layer's subfolders (common/win32/, link/win32/, cli/transfer/)
# belong to it.
# Prints every include that reaches up, and fails if there is one. And the product's sources pick
# no platform with #if: the build picks the _posix or _win32 file of a module instead.
set -euo pipefail
cd "$(dirname "$0")/.."
rank() {
  case $1 in
    common) echo 0 ;; settings) echo 1 ;; link) echo 2 ;; data) echo 3 ;; app) echo 4 ;; cli) echo 4 ;;
    *) echo -1 ;;
  esac
}
status=0
for layer in common settings link data app cli; do
  own=$(rank "$layer")
  while IFS=: read -r file _ included; do
    target=$(printf '%s' "$included" | sed -n 's/.*#include "\(\.\.\/\)*\([a-z_]*\)\/.*/\2/p')
    [ -n "$target" ] || continue
    # An include without ../ inside a subfolder of the layer stays in the layer.
    case $included in *'"../'*) ;; *) continue ;; esac
    theirs=$(rank "$target")
    if [ "$theirs" -gt "$own" ] || { [ "$layer" = cli ] && [ "$target" = app ]; }; then
      echo "check_layers: $file includes from $target/, a layer above $layer/" >&2
      status=1
    fi
  done < <(grep -rn --include="*.cpp" --include="*.h" "#include \"" "$layer" || true)
done
while IFS=: read -r file line _; do
  echo "check_layers: $file:$line chooses the platform with #if; put each system's code in its own file" >&2
  status=1
done < <(grep -rnE --include="*.cpp" --include="*.h" '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b.*\b_WIN32\b' \
  common settings link data app cli || true)
exit $status
