#!/usr/bin/env bash
# CPU share of the real game on every kind of screen, side by side with alex4 (Debian's package,
# another Allegro 4 platformer with DUMB music, installed here if missing: a benchmark peer,
# never a dependency of the game), each under a private X server, with and without sound (a
# PulseAudio null sink). Builds a separate copy of the game with its bench marks on
# (KIPO_TICK_LOG) into build-bench/ and runs bench/cpu_run.py on it.
# Usage: bench/cpu.sh [rounds] [seconds per screen] [more cpu_run.py flags]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-3}"
seconds="${2:-4}"
shift $(( $# > 2 ? 2 : $# ))
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build-bench
if [ ! -x /usr/games/alex4 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get -o DPkg::Lock::Timeout=300 install -y alex4 > build-bench/alex4-install.log 2>&1 \
      || echo "alex4 could not be installed (see build-bench/alex4-install.log): Kipo alone"
  else
    echo "alex4 is missing (apt-get install alex4, as root): Kipo alone"
  fi
fi
log=build-bench/bench-build.log
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIPO_TICK_LOG=ON > "$log" 2>&1 \
  || { tail -n 40 "$log"; exit 1; }
cmake --build build-bench -j "$jobs" --target kipo kipolevel >> "$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" bench/cpu_run.py build-bench/game --rounds="$rounds" --seconds="$seconds" "$@"
