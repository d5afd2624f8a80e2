#!/usr/bin/env bash
# Installs the dependencies, builds the programs and runs trackpick in the current directory:
# it extracts the CD image found there (or the .cue/.iso file given as argument) into Data/.
# With no image around it shows its help instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh"
trackpick="$root/build/release/src/extractor/trackpick"
if [ $# -eq 0 ] && ! ls ./*.[cC][uU][eE] ./*.[iI][sS][oO] >/dev/null 2>&1; then
  exec "$trackpick" --help
fi
exec "$trackpick" "$@"
