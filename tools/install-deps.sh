#!/usr/bin/env bash
# Installs everything the project needs on Debian 12, as root.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  build-essential cmake ninja-build ccache git pkg-config python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libsdl2-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libgl-dev xvfb xauth xdotool libgl1-mesa-dri libx11-dev libxtst-dev libxdamage-dev
  ffmpeg xorriso bchunk imagemagick sox
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
