#!/usr/bin/env bash
# Installs the dependencies, builds the programs, writes the demo game directory and starts
# the game on it: varnel_brakon --game-directory <demo>, whose level runs behind its menu. A game
# directory given as the argument (one made by trackpick) is played instead of the demo.
# Without a display (as in CI) the game runs under Xvfb: a screenshot of the menu over the
# running level is saved as a PNG, the game is ended with SIGINT, and the picture and the log
# are named. That run fails (status 1, with the reason) when the level never showed: the game
# ended first (the reason it logged quoted), it logged that its map failed to load, it did not
# reach its level within VB_LEVEL_WAIT_SECONDS (120), or its window stayed blank or on the
# loading screen. It fails too when the game is still running VB_END_WAIT_SECONDS (30) after
# SIGINT: it is then ended with SIGTERM, or SIGKILL when still running that long after SIGTERM.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# VB_BUILD_DIR: an existing build to run instead (nothing is installed or built then).
if [ -n "${VB_BUILD_DIR:-}" ]; then
  build_dir="$(cd "$VB_BUILD_DIR" && pwd)"
else
  bash "$root/tools/install-deps.sh"
  bash "$root/tools/build.sh"
  build_dir="$root/build/release"
fi
game="$build_dir/src/program/varnel_brakon"
# VB_OUTPUT_DIR: where the demo game directory and the run's files go (build/ by default).
output_dir="${VB_OUTPUT_DIR:-$root/build}"
run_dir="$output_dir/demo-run"
mkdir -p "$run_dir"
if [ $# -ge 1 ]; then
  game_directory="$(cd "$1" && pwd)"
else
  game_directory="$output_dir/demo-game"
  "$build_dir/tools/demo_game/make_demo_game" "$game_directory"
fi
cd "$run_dir"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" --game-directory "$game_directory"
fi

# No display: a virtual one, a windowed software game, a screenshot, then SIGINT.
cat > headless.cfg <<'CFG'
r_mode Software
r_fullscreen 0
r_screen_width 640
r_screen_height 480
r_startup_cinematics_enabled 0
CFG
# Xvfb picks a free display number and writes it once it accepts clients.
display_file="$run_dir/display-number"
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start." >&2; exit 1; }
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb gave no display number within 30 s." >&2; exit 1; }
display=":$(head -n 1 "$display_file")"
game_pid=""
game_status=""
trap '[ -z "$game_pid" ] || kill -9 "$game_pid" 2>/dev/null; kill "$xvfb_pid" 2>/dev/null || true' EXIT
wait_game() {
  game_status=0
  wait "$game_pid" || game_status=$?
  game_pid=""
}
give_up() {
  echo "$1" >&2
  echo "Game log: $run_dir/varnel_brakon.log" >&2
  exit 1
}
fail() {
  give_up "The game did not show its level: $1"
}
# The lines the game logs when it cannot start or draw a map (a ZMAP.LEM that fails is not one:
# the map is drawn with an empty light grid), and when it finds no game data.
map_failure="^(Can't go to map 0!|Can't load map 0!"
map_failure+="|Map with index [0-9]+ (not found!|names a texture set that does not exist!)"
map_failure+="|Map [0-9]+ has too many navigation nodes to be played!"
map_failure+="|Failed to read (ZVOX\\.ANT|ZMAP\\.ANT|ZPOZ\\.ANT|ZMAP\\.LAM) map file! Error: .*)$"
no_game_data="^Can't find game data!$"
# The first line of the game's output matching the pattern; fails when there is none.
logged() {
  grep -m 1 -E "$1" game-output.txt 2>/dev/null
}
fail_on_map_failure() {
  local line
  if line=$(logged "$map_failure"); then fail "it logged \"$line\"."; fi
}
fail_as_ended() {
  wait_game
  local line reason="the game ended with status $game_status $1."
  if line=$(logged "$map_failure|$no_game_data"); then reason="$reason It logged \"$line\"."; fi
  fail "$reason"
}
# Whether the game ended within the given seconds.
ended_within() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$game_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
  wait_game
}
# With job control the background game keeps SIGINT (a script's background jobs ignore it).
set -m
rm -f game-output.txt varnel_brakon.log "$run_dir/screenshot.png"
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$game" --game-directory "$game_directory" --config headless.cfg \
  > game-output.txt 2>&1 &
game_pid=$!
# The level has started (its navigation graph built) once its map line is logged.
level_wait="${VB_LEVEL_WAIT_SECONDS:-120}"
deadline=$((SECONDS + level_wait))
until grep -q "^On map " game-output.txt 2>/dev/null; do
  fail_on_map_failure
  kill -0 "$game_pid" 2>/dev/null || fail_as_ended first
  [ "$SECONDS" -lt "$deadline" ] || fail "it was not on a map within $level_wait s."
  sleep 0.2
done
# Its first frames follow: the game's window, taken until it holds more than a handful of
# colours (a cleared window, or the loading screen still up, has a few).
level_drawn() {
  local window colours
  window=$(DISPLAY="$display" xdotool search --pid "$game_pid" 2>/dev/null | head -n 1) || return 1
  [ -n "$window" ] || return 1
  DISPLAY="$display" import -window "$window" "$run_dir/screenshot.png" 2>/dev/null || return 1
  colours=$(convert "$run_dir/screenshot.png" -format '%k' info:) || return 1
  [ "$colours" -gt 16 ]
}
tries=300
until level_drawn; do
  fail_on_map_failure
  kill -0 "$game_pid" 2>/dev/null || fail_as_ended "before it drew its level"
  tries=$((tries - 1))
  [ "$tries" -gt 0 ] || fail "its window stayed blank or on the loading screen (screenshot: $run_dir/screenshot.png)."
  sleep 0.2
done
# A game started with SIGINT ignored (as from a non-interactive shell's background job) keeps
# it ignored and would never end on it.
end_wait="${VB_END_WAIT_SECONDS:-30}"
kill -INT "$game_pid"
if ! ended_within "$end_wait"; then
  kill -TERM "$game_pid" 2>/dev/null || true
  if ended_within "$end_wait"; then
    give_up "The game did not end on SIGINT within $end_wait s: it was ended with SIGTERM."
  fi
  kill -KILL "$game_pid" 2>/dev/null || true
  wait_game
  give_up "The game did not end on SIGINT, nor on SIGTERM, within $end_wait s each: it was killed with SIGKILL."
fi
echo "The game ran under Xvfb and ended with status $game_status."
echo "Screenshot of the menu over the running level: $run_dir/screenshot.png"
echo "Game log: $run_dir/varnel_brakon.log"
exit "$game_status"
