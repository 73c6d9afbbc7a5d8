#!/usr/bin/env bash
# The layers include downwards only: common/ under settings/ under link/ under data/ under app/,
# and cli/ over link/ and data/. Prints every include that reaches up, and fails if there is one.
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
exit $status
