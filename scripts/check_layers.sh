#!/usr/bin/env bash
# The game's code is built in layers, each a library that links only the ones below it:
#   core (base) < persist < sound < rules (level, player, world) < render < screens < game.
# This check fails on any include from a lower layer's folder into a higher one, so that the
# rule shows as a message and not only as a link error.
set -euo pipefail
cd "$(dirname "$0")/../src"
rank() {
  case "$1" in
    core) echo 0 ;; persist) echo 1 ;; sound) echo 2 ;;
    level|player|world) echo 3 ;; render) echo 4 ;; screens) echo 5 ;; game) echo 6 ;;
    *) echo 99 ;;
  esac
}
bad=0
for f in */*.cpp */*.h; do
  from=${f%%/*}
  r=$(rank "$from")
  if [ "$r" = 99 ]; then echo "src/$f: folder '$from' belongs to no layer"; bad=1; continue; fi
  while IFS= read -r inc; do
    to=${inc%%/*}
    t=$(rank "$to")
    if [ "$t" -gt "$r" ]; then
      echo "src/$f includes $inc: '$from' may not include the higher layer '$to'"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f")
done
exit $bad
