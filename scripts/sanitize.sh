#!/usr/bin/env bash
# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan),
# then the fuzzers (build-fuzz, clang): a short run over their seeds and 30 s of fuzzing each.
# Usage: scripts/sanitize.sh [--no-fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

build() {  # build <folder> <cmake options...>
  local dir=$1
  shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$dir/build.log" 2>&1 || { cat "$dir/build.log"; exit 1; }
  cmake --build "$dir" -j "$jobs" >> "$dir/build.log" 2>&1 || { tail -n 60 "$dir/build.log"; exit 1; }
}

# Errors stop the program at once; a report from the game itself lands in sanitizer-logs/.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== sanitizer build (build-asan)"
build build-asan -DKIPO_SANITIZE=ON
rm -rf build-asan/sanitizer-logs
mkdir -p build-asan/sanitizer-logs
status=0
# The game runs a few times slower under the sanitizers: fewer end-to-end runs at once keep
# their timing as it is in the normal suite.
e2e_jobs=$(( (jobs + 1) / 2 ))
(cd build-asan && ctest --output-on-failure -LE e2e -j "$jobs") || status=1
if [ "$jobs" -ge 4 ]; then
  (cd build-asan && ctest --output-on-failure -L e2e -j "$e2e_jobs") || status=1
else
  # On a small machine the end-to-end runs under the sanitizers would take most of the time
  # budget: run the play and start-up ones there, the rest run in the normal build.
  echo "small machine ($jobs cores): end-to-end under the sanitizers limited to play and start-up"
  (cd build-asan && ctest --output-on-failure -L e2e -R 'e2e_test_(play|start)' -j "$e2e_jobs") || status=1
fi
if [ -n "$(ls -A build-asan/sanitizer-logs)" ]; then
  echo "sanitizer reports of the game:"
  cat build-asan/sanitizer-logs/*
  status=1
fi
[ $status -eq 0 ] || exit $status

[ "${1:-}" = "--no-fuzz" ] && exit 0
echo "== fuzz build (build-fuzz)"
build build-fuzz -DKIPO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
(cd build-fuzz && ctest --output-on-failure -L fuzz -j "$jobs")
