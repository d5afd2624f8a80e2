#!/usr/bin/env bash
# Release build of the programs into build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVB_TESTS=OFF >/dev/null
cmake --build build/release
