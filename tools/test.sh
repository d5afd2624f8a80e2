#!/usr/bin/env bash
# Runs every test: the suite under AddressSanitizer and UndefinedBehaviorSanitizer, the
# threaded tests under ThreadSanitizer, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

echo "== borrows held across a call"
python3 tests/tools/check_borrows_test.py tools/check_borrows.py
python3 tools/check_borrows.py

echo "== tests (ASan + UBSan)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVB_WERROR=ON -DVB_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
summary_dir=$(mktemp -d)
trap 'rm -rf "$summary_dir"' EXIT
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$jobs" -LE 'exhaustive|_display_tests$' --output-on-failure --timeout 600 \
  | tee "$summary_dir/asan"

# Tests that open windows (labels ending in _display_tests) run under a virtual X display with
# Mesa's software OpenGL; without Xvfb their fixtures use SDL's offscreen driver instead. Mesa
# rasterizes on the test's own thread: LeakSanitizer's tracer crashed at exit now and then while
# Mesa's rasterizer threads wound down, after every check had passed. A test that failed that
# way, and only that way, is run again (up to three runs; tools/display_tests.py); any other
# failure fails at once. -noreset: the server would start over whenever its last client left,
# dropping a connection another test was opening at that moment.
if ctest --test-dir build/asan -N -L '_display_tests$' | grep -q 'Total Tests: [1-9]'; then
  echo "== display tests (ASan + UBSan, Xvfb)"
  display=()
  if command -v xvfb-run >/dev/null; then display=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"); fi
  LP_NUM_THREADS=0 LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$PWD/tools/lsan_display.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    python3 tools/display_tests.py "$summary_dir/display" -- \
    "${display[@]}" ctest --test-dir build/asan -j "$jobs" -L '_display_tests$' --output-on-failure --timeout 600 \
    --test-output-truncation head
fi

if ctest --test-dir build/asan -N -L threads | grep -q 'Total Tests: [1-9]'; then
  echo "== threaded tests (TSan)"
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVB_WERROR=ON -DVB_TSAN=ON >/dev/null
  # Only the threaded test programs (named *_thread_tests) are built here.
  mapfile -t thread_targets < <(ninja -C build/tsan -t targets all | sed -n 's/^\([A-Za-z0-9_]*_thread_tests\): .*/\1/p' | grep -v '^cmake_' | sort -u)
  cmake --build build/tsan -j "$jobs" --target "${thread_targets[@]}"
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan -j "$jobs" -L threads --output-on-failure --timeout 600 \
    | tee "$summary_dir/tsan"
fi

if [ -d fuzz ] && [ -n "$(find fuzz -name '*_fuzz.cpp' -print -quit)" ]; then
  echo "== fuzz targets (10 s each)"
  # The benchmarks are built here too (not run), so an interface change cannot leave them behind.
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVB_TESTS=OFF -DVB_FUZZ=ON -DVB_BENCH=ON >/dev/null
  cmake --build build/fuzz -j "$jobs"
  bash tools/run-fuzz.sh build/fuzz "${FUZZ_SECONDS:-10}"
fi

echo "== the game on the demo game directory (Xvfb)"
env -u DISPLAY -u WAYLAND_DISPLAY VB_BUILD_DIR=build/asan ASAN_OPTIONS=detect_leaks=0 bash tools/setup-and-run.sh

# One closing line over both test runs (a failure has already ended the script).
read -r passed failed < <(cat "$summary_dir"/* \
  | sed -n 's/.* \([0-9][0-9]*\) tests failed out of \([0-9][0-9]*\)$/\1 \2/p' \
  | awk '{ f += $1; t += $2 } END { print t - f, f + 0 }')
# Every display test run again, with the reason of its first failure.
mapfile -t reruns < <(cat "$summary_dir"/* | sed -n 's/^rerun: //p')
rerun_note=""
if [ "${#reruns[@]}" -gt 0 ]; then
  rerun_note="; ${#reruns[@]} rerun$([ "${#reruns[@]}" -gt 1 ] && echo s): $(printf '%s, ' "${reruns[@]}" | sed 's/, $//')"
fi
echo "tests: $passed passed, $failed failed$rerun_note"
