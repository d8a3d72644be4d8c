#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks and builds the game into build/game.
# Usage: scripts/setup.sh [--tests]   (--tests also installs what the test suite needs)
set -euo pipefail
cd "$(dirname "$0")/.."

# What the game needs to build and run.
packages=(build-essential cmake pkg-config liballegro4-dev libaldmb1-dev zlib1g-dev)
# What the tests need.
test_packages=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool x11-utils x11-xserver-utils
               imagemagick sox alsa-utils libasound2-plugins pulseaudio openmpt123 python3
               desktop-file-utils appstream man-db lintian)
want=("${packages[@]}")
if [ "${1:-}" = "--tests" ]; then want+=("${test_packages[@]}"); fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build build -j "$jobs" >> build.log 2>&1 || { tail -n 60 build.log; exit 1; }
