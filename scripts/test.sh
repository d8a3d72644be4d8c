#!/usr/bin/env bash
# One command: install what is missing, build, and run every test (unit and end-to-end).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
cd build
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
cd ..
# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers.
scripts/sanitize.sh
