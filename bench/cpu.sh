#!/usr/bin/env bash
# CPU share and tick rate of the real game in play, under a private X server with its sound
# going to a null sink. Builds a separate copy of the game that logs its ticks (KIPO_TICK_LOG)
# into build-bench/ and runs it for 60 seconds (or the seconds given).
# Usage: bench/cpu.sh [seconds] [--screen=WxH] [--game-args="--windowed --scale 2"] [--no-sound]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build-bench
log=build-bench/bench-build.log
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIPO_TICK_LOG=ON > "$log" 2>&1 \
  || { tail -n 40 "$log"; exit 1; }
cmake --build build-bench -j "$jobs" --target kipo >> "$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" bench/cpu_run.py build-bench/game "$seconds" "${@:2}"
