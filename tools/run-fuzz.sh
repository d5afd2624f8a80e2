#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed time: tools/run-fuzz.sh <build dir> [seconds]
# A crash, a hang, a leak or a sanitizer report fails the run.
set -euo pipefail
build="$1"
seconds="${2:-10}"
corpus_root="$build/corpus"
status=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  stem=${name%_fuzz}
  corpus="$corpus_root/$stem"
  mkdir -p "$corpus"
  if [ -x "$build/fuzz/${stem}_seeds" ]; then
    "$build/fuzz/${stem}_seeds" "$corpus"
  fi
  echo "-- $name (${seconds}s)"
  if ! "$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=0 -artifact_prefix="$build/" >"$build/$name.out" 2>&1; then
    tail -n 60 "$build/$name.out"
    status=1
  fi
done
exit $status
