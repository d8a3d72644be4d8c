#!/usr/bin/env bash
# One command: install what is missing, build, and start the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd build/game
exec ./kipo
