#!/usr/bin/env bash
# Installs the dependencies, builds the programs and runs trackpick in the working directory
# of the caller's choice (default: the current one), which extracts a CD image found there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh"
"$root/build/release/src/extractor/trackpick" "$@"
