#!/usr/bin/env bash
# Release build of the programs into build/release. VB_WERROR=ON (as CI runs it) makes a compiler
# warning fail the build; a person's build only prints it, since a newer compiler may warn where
# the one this project is checked with does not.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVB_TESTS=OFF -DVB_WERROR="${VB_WERROR:-OFF}" >/dev/null
cmake --build build/release
