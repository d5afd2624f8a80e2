#!/usr/bin/env bash
# tools/setup-and-run.sh without a display, on built programs (VB_BUILD_DIR): it passes on the
# demo only once the level showed, and fails, saying why, on game directories that cannot show
# one.
# Usage: setup_and_run_test.sh SCRIPT BUILD_DIR
set -uo pipefail
script="$1"
build_dir="$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# run NAME EXPECTED_STATUS EXPECTED_TEXT [ARGUMENT]: runs the script with its output in a
# directory of its own; the status must be as expected (nonzero: any but 0), and the text must be
# in its output.
run() {
  local name="$1" expected="$2" text="$3"
  shift 3
  local out="$scratch/$name"
  mkdir -p "$out"
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY VB_BUILD_DIR="$build_dir" VB_OUTPUT_DIR="$out" ${wait_seconds:+VB_LEVEL_WAIT_SECONDS=$wait_seconds} \
    bash "$script" "$@" >"$out/script-output.txt" 2>&1 || status=$?
  local fault=""
  if [ "$expected" = nonzero ]; then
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
    echo "ok   $name"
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

# No game data: the game ends at once.
mkdir -p "$scratch/empty-game"
run empty_directory nonzero "The game did not show its level: the game ended with status 255 first." "$scratch/empty-game"

# The demo with its first map's layout unreadable: a loose empty file is read before the
# archive's entry.
"$build_dir/tools/demo_game/make_demo_game" "$scratch/broken-game" >/dev/null
: >"$scratch/broken-game/ZMAP01.ANT"
wait_seconds=20 run first_map_unreadable nonzero "The game did not show its level: it was not on a map within 20 s." \
  "$scratch/broken-game"

exit $((failures > 0))
