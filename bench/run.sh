#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all (not part of CI).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVB_TESTS=OFF -DVB_BENCH=ON >/dev/null
cmake --build build/bench
for program in build/bench/bench/*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
