#!/usr/bin/env bash
# tools/setup-and-run.sh without a display, on built programs (VB_BUILD_DIR): it passes on the
# demo only once the level showed, and fails, saying why, on game directories that cannot show
# one, and on a game that does not end on SIGINT.
# Usage: setup_and_run_test.sh SCRIPT BUILD_DIR
set -uo pipefail
script="$1"
build_dir="$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# run NAME EXPECTED_STATUS EXPECTED_TEXT [ARGUMENT]: runs the script with its output in a
# directory of its own; the status must be as expected (nonzero: any but 0), and the text must be
# in its output. Set before the call: wait_seconds and end_seconds shorten the script's waits;
# bound (seconds) is how long the script may take at most; sigint_ignored=1 starts it in a
# session of its own with SIGINT ignored, as a background job of a non-interactive shell is.
run() {
  local name="$1" expected="$2" text="$3"
  shift 3
  local out="$scratch/$name"
  mkdir -p "$out"
  local command=(bash "$script" "$@")
  if [ -n "${sigint_ignored:-}" ]; then
    # shellcheck disable=SC2016 # the inner shell expands them
    command=(setsid bash -c 'trap "" INT; exec bash "$0" "$@"' "$script" "$@")
  fi
  local status=0 started=$SECONDS
  env -u DISPLAY -u WAYLAND_DISPLAY VB_BUILD_DIR="$build_dir" VB_OUTPUT_DIR="$out" \
    ${wait_seconds:+VB_LEVEL_WAIT_SECONDS=$wait_seconds} ${end_seconds:+VB_END_WAIT_SECONDS=$end_seconds} \
    ${bound:+timeout -k 10 "$bound"} "${command[@]}" </dev/null >"$out/script-output.txt" 2>&1 || status=$?
  local fault=""
  if [ -n "${bound:-}" ] && [ "$status" -eq 124 ]; then
    fault="still running after $bound s"
  elif [ "$expected" = nonzero ]; then
    [ "$status" -ne 0 ] || fault="passed"
  elif [ "$status" -ne "$expected" ]; then
    fault="ended with status $status, not $expected"
  fi
  grep -qF -- "$text" "$out/script-output.txt" || fault="${fault:+$fault; }did not say \"$text\""
  if [ -n "$fault" ]; then
    echo "FAIL $name: $fault; its output:"
    sed 's/^/    /' "$out/script-output.txt"
    echo "    game output (tail):"
    tail -n 15 "$out/demo-run/game-output.txt" 2>/dev/null | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name ($((SECONDS - started)) s)"
  fi
}

# The demo, as the README runs it: the picture shows the first room's brick walls.
run demo 0 "The game ran under Xvfb and ended with status 0."
shot="$scratch/demo/demo-run/screenshot.png"
brick=$(convert "$shot" -fx '(r > g + 0.16 && r > b + 0.16) ? 1 : 0' -format '%[fx:mean]' info: 2>/dev/null || echo 0)
if ! awk -v share="$brick" 'BEGIN { exit !(share > 0.05) }'; then
  echo "FAIL demo: the screenshot is not of the level (brick share $brick)"
  failures=$((failures + 1))
fi

# The level showed, but the game ignores SIGINT (inherited so from the script's shell): the script
# ends it with SIGTERM, and fails saying so rather than waiting for it forever.
sigint_ignored=1 end_seconds=5 bound=180 run sigint_ignored nonzero \
  "The game did not end on SIGINT within 5 s: it was ended with SIGTERM."

# No game data: the game ends at once, and the script quotes the reason it logged.
mkdir -p "$scratch/empty-game"
run empty_directory nonzero \
  "The game did not show its level: the game ended with status 255 first. It logged \"Can't find game data!\"." \
  "$scratch/empty-game"

# The demo with one of its first map's files unreadable (a loose empty file is read before the
# archive's entry): the script fails as soon as the game logs the map's failure, long before its
# wait for the level (120 s) is over. The layout fails the level's load; the lit meshes fail its
# drawing after the level started.
while read -r name file line; do
  "$build_dir/tools/demo_game/make_demo_game" "$scratch/$name-game" >/dev/null
  : >"$scratch/$name-game/$file"
  bound=60 run "$name" nonzero "The game did not show its level: it logged \"$line\"." "$scratch/$name-game"
done <<'CASES'
first_map_layout_unreadable ZMAP01.ANT Failed to read ZMAP.ANT map file! Error: unexpected_end_of_file
first_map_lit_meshes_unreadable ZMAP01.LAM Failed to read ZMAP.LAM map file! Error: unexpected_end_of_file
CASES

# A level that takes longer than the wait: the demo's cannot be on its map at once.
wait_seconds=0 run level_wait_over nonzero "The game did not show its level: it was not on a map within 0 s."

exit $((failures > 0))
