#!/usr/bin/env bash
# Times trackpick on a synthetic disc of a few hundred MB, as an ISO and as BIN/CUE with audio
# tracks, against cp of the same bytes, in wall time. Not part of CI.
#   bench/trackpick_bench.sh [megabytes of game files, default 200]
# The images and the outputs live in one temporary directory under build/ (same file system);
# set BENCH_DIR to put it elsewhere, TRACKPICK to time another build of the program, BASELINE to
# time a second build beside it on the same disc, RUNS for the number of runs (default 9). The
# last lines give the ratios of TRACKPICK (or the build made here) as goal lines.
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb="${1:-200}"
audio_mb=40

if [ -n "${TRACKPICK:-}" ]; then
  trackpick=$(realpath "$TRACKPICK")
else
  cmake -S . -B build/bench-trackpick -G Ninja -DCMAKE_BUILD_TYPE=Release -DVB_TESTS=OFF >/dev/null
  cmake --build build/bench-trackpick --target trackpick >/dev/null
  trackpick="$PWD/build/bench-trackpick/src/extractor/trackpick"
fi

parent="${BENCH_DIR:-$PWD/build}"
mkdir -p "$parent"
work=$(mktemp -d -p "$parent" trackpick-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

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

# Each run starts in a fresh directory, made outside the timed part, and prints its wall time in
# microseconds (bash's clock: no process is started to read it).
timed() {
  local t0=${EPOCHREALTIME/./}
  "$@" >/dev/null
  echo $((${EPOCHREALTIME/./} - t0))
}
fresh() { rm -rf "$1" && mkdir "$1"; }
run_iso() { fresh iso-run; cd iso-run; timed "$1" ../disc.iso; cd ..; }
run_cue() {
  fresh cue-run && cp disc.cue cue-run/ && ln disc.bin cue-run/disc.bin
  cd cue-run; timed "$1" disc.cue; cd ..
}
# cp of the bytes trackpick writes: the game files (ISO); the BIN (the track files) and the game
# files (BIN/CUE). With sync: the same made durable, which trackpick does not wait for.
copy_iso() { cp tree/Data/MAIN.HAL tree/Data/INTRO.AVI cp-run/; }
copy_iso_sync() { copy_iso && sync cp-run/*; }
copy_cue() { cp disc.bin tree/Data/MAIN.HAL tree/Data/INTRO.AVI cp-run/; }
copy_cue_sync() { copy_cue && sync cp-run/*; }
cp_run() { fresh cp-run; timed "$1"; }

median() { printf '%s\n' $1 | sort -n | sed -n "$((($(wc -w <<<"$1") + 1) / 2))p"; }
ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
seconds() { printf '%.3f' "$(echo "$1 / 1000000" | bc -l)"; }

# The machine is shared, so the runs alternate: in each round every program and cp run once,
# each program's time is divided by the cp time of its round, and the medians are taken. The
# order turns round every round, so that none of them is always the first to find the image
# (or the last to find the outputs) in the page cache.
programs=("$trackpick")
[ -n "${BASELINE:-}" ] && programs+=("$(realpath "$BASELINE")")
runs="${RUNS:-9}"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
declare -A t r last
for p in "${programs[@]}"; do run_iso "$p" >/dev/null; run_cue "$p" >/dev/null; done
cp_run copy_iso >/dev/null; cp_run copy_cue >/dev/null
for round in $(seq "$runs"); do
  order=("${programs[@]}" cp)
  if ((round % 2 == 0)); then
    order=(cp)
    for ((i = ${#programs[@]} - 1; i >= 0; i--)); do order+=("${programs[i]}"); done
  fi
  for kind in iso cue; do
    for who in "${order[@]}"; do
      if [ "$who" = cp ]; then
        last[cp]=$(cp_run copy_$kind); last[cp+sync]=$(cp_run copy_${kind}_sync)
        t[cp $kind]+="${last[cp]} "; t[cp+sync $kind]+="${last[cp+sync]} "
      else
        last[$who]=$(run_$kind "$who"); t[$kind $who]+="${last[$who]} "
      fi
    done
    for p in "${programs[@]}"; do
      r[$kind $p]+="$(ratio "${last[$p]}" "${last[cp]}") "; r[sync $kind $p]+="$(ratio "${last[$p]}" "${last[cp+sync]}") "
    done
  done
done

echo "== medians of $runs runs; load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after"
for kind in iso cue; do
  label=ISO; [ $kind = cue ] && label=BIN/CUE
  for p in "${programs[@]}"; do
    name=$label; [ "$p" != "$trackpick" ] && name="$label (baseline)"
    printf '%-18s trackpick %ss  cp %ss  ratio %s  cp+sync %ss  ratio %s\n' "$name" \
      "$(seconds "$(median "${t[$kind $p]}")")" "$(seconds "$(median "${t[cp $kind]}")")" \
      "$(median "${r[$kind $p]}")" "$(seconds "$(median "${t[cp+sync $kind]}")")" "$(median "${r[sync $kind $p]}")"
  done
done
echo "goal trackpick_iso_over_cp_wall: $(median "${r[iso $trackpick]}") (target <= 1.1)"
echo "goal trackpick_bincue_over_cp_wall: $(median "${r[cue $trackpick]}") (target <= 1.1)"
