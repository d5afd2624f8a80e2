#!/usr/bin/env bash
# Installs the dependencies, builds the programs, writes the demo game directory and starts
# the game on it: varnel_brakon --game-directory <demo>, whose level runs behind its menu. A game
# directory given as the argument (one made by trackpick) is played instead of the demo.
# Without a display (as in CI) the game runs under Xvfb: a screenshot of the menu over the
# running level is saved as a PNG, the game is ended with SIGINT, and the picture and the log
# are named.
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
run_dir="$root/build/demo-run"
mkdir -p "$run_dir"
if [ $# -ge 1 ]; then
  game_directory="$(cd "$1" && pwd)"
else
  game_directory="$root/build/demo-game"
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
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 300); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start." >&2; exit 1; }
  sleep 0.1
done
display=":$(head -n 1 "$display_file")"
# With job control the background game keeps SIGINT (a script's background jobs ignore it).
set -m
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$game" --game-directory "$game_directory" --config headless.cfg \
  > game-output.txt 2>&1 &
game_pid=$!
# The level has started (its navigation graph built) once its map line is logged; its first
# frames follow.
for _ in $(seq 1 600); do
  grep -q "^On map " game-output.txt 2>/dev/null && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.2
done
sleep 3
DISPLAY="$display" import -window root "$run_dir/screenshot.png"
kill -INT "$game_pid"
status=0
wait "$game_pid" || status=$?
echo "The game ran under Xvfb and ended with status $status."
echo "Screenshot of the menu over the running level: $run_dir/screenshot.png"
echo "Game log: $run_dir/varnel_brakon.log"
exit "$status"
