#!/usr/bin/env bash
# Times trackpick on a synthetic disc of a few hundred MB, as an ISO and as BIN/CUE with audio
# tracks, against cp of the same bytes. Not part of CI.
#   bench/trackpick_bench.sh [megabytes of game files, default 300]
# The images and the outputs live in one temporary directory under build/ (same file system);
# set BENCH_DIR to put it elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb="${1:-300}"
audio_mb=40

cmake -S . -B build/bench-trackpick -G Ninja -DCMAKE_BUILD_TYPE=Release -DVB_TESTS=OFF >/dev/null
cmake --build build/bench-trackpick --target trackpick >/dev/null
trackpick="$PWD/build/bench-trackpick/src/extractor/trackpick"

parent="${BENCH_DIR:-$PWD/build}"
mkdir -p "$parent"
work=$(mktemp -d -p "$parent" trackpick-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }

echo "== building a ${size_mb} MB disc in $work"
mkdir -p tree/Data
head -c $((size_mb * 1024 * 1024 * 9 / 10)) /dev/urandom >tree/Data/MAIN.HAL
head -c $((size_mb * 1024 * 1024 / 10)) /dev/urandom >tree/Data/INTRO.AVI
xorriso -as mkisofs -quiet -J -o disc.iso tree 2>/dev/null

# Track 1 as raw MODE1/2352 sectors, then two audio tracks, the second with a 2 s pregap.
python3 - "$audio_mb" <<'PY'
import os, sys
audio_sectors = int(sys.argv[1]) * 1024 * 1024 // 2352 // 2
sync = b"\x00" + b"\xff" * 10 + b"\x00"
with open("disc.iso", "rb") as iso, open("disc.bin", "wb") as out:
    n = 0
    while True:
        data = iso.read(2048 * 512)
        if not data:
            break
        pieces = []
        for i in range(0, len(data), 2048):
            a = n + 150
            header = bytes([(a // 4500 // 10) << 4 | a // 4500 % 10, (a // 75 % 60 // 10) << 4 | a // 75 % 60 % 10,
                            (a % 75 // 10) << 4 | a % 75 % 10, 1])
            pieces.append(sync + header + data[i:i + 2048] + b"\0" * 288)
            n += 1
        out.write(b"".join(pieces))
    def msf(s):
        return "%02d:%02d:%02d" % (s // 4500, s // 75 % 60, s % 75)
    cue = 'FILE "disc.bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n'
    cue += "  TRACK 02 AUDIO\n    INDEX 01 %s\n" % msf(n)
    out.write(os.urandom(audio_sectors * 2352)); n += audio_sectors
    cue += "  TRACK 03 AUDIO\n    INDEX 00 %s\n" % msf(n)
    out.write(b"\0" * 150 * 2352); n += 150
    cue += "    INDEX 01 %s\n" % msf(n)
    out.write(os.urandom(audio_sectors * 2352))
with open("disc.cue", "w") as f:
    f.write(cue)
PY
sync

run_iso() {
  rm -rf iso-run && mkdir iso-run
  local t0 t1
  t0=$(now); (cd iso-run && "$trackpick" ../disc.iso >/dev/null); t1=$(now)
  elapsed "$t0" "$t1"
}
run_cue() {
  rm -rf cue-run && mkdir cue-run && cp disc.cue cue-run/ && ln disc.bin cue-run/disc.bin
  local t0 t1
  t0=$(now); (cd cue-run && "$trackpick" disc.cue >/dev/null); t1=$(now)
  elapsed "$t0" "$t1"
}
# cp of the bytes trackpick writes: the game files (ISO); the BIN (the track files) and the game files (BIN/CUE).
cp_iso() {
  rm -rf cp-run && mkdir cp-run
  local t0 t1
  t0=$(now); cp tree/Data/MAIN.HAL tree/Data/INTRO.AVI cp-run/; t1=$(now)
  elapsed "$t0" "$t1"
}
cp_cue() {
  rm -rf cp-run && mkdir cp-run
  local t0 t1
  t0=$(now); cp disc.bin tree/Data/MAIN.HAL tree/Data/INTRO.AVI cp-run/; t1=$(now)
  elapsed "$t0" "$t1"
}
cp_iso_sync() {
  rm -rf cp-run && mkdir cp-run
  local t0 t1
  t0=$(now); cp tree/Data/MAIN.HAL tree/Data/INTRO.AVI cp-run/ && sync cp-run/MAIN.HAL cp-run/INTRO.AVI; t1=$(now)
  elapsed "$t0" "$t1"
}
cp_cue_sync() {
  rm -rf cp-run && mkdir cp-run
  local t0 t1
  t0=$(now); cp disc.bin tree/Data/MAIN.HAL tree/Data/INTRO.AVI cp-run/ && sync cp-run/*; t1=$(now)
  elapsed "$t0" "$t1"
}

# Warm the page cache once, then take the best of three of each.
run_iso >/dev/null; cp_iso >/dev/null
best() { local best=""; for _ in 1 2 3; do local t; t=$("$@"); if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi; done; echo "$best"; }
iso_t=$(best run_iso); cpi_t=$(best cp_iso); cpis_t=$(best cp_iso_sync)
cue_t=$(best run_cue); cpc_t=$(best cp_cue); cpcs_t=$(best cp_cue_sync)

printf '%-8s trackpick %6.2fs  cp %6.2fs  ratio %s  cp+sync %6.2fs  ratio %s\n' \
  ISO "$iso_t" "$cpi_t" "$(ratio "$iso_t" "$cpi_t")" "$cpis_t" "$(ratio "$iso_t" "$cpis_t")"
printf '%-8s trackpick %6.2fs  cp %6.2fs  ratio %s  cp+sync %6.2fs  ratio %s\n' \
  BIN/CUE "$cue_t" "$cpc_t" "$(ratio "$cue_t" "$cpc_t")" "$cpcs_t" "$(ratio "$cue_t" "$cpcs_t")"
