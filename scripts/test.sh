#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs all tests.
#   scripts/test.sh            debug build with warnings as errors, then the tests
#   TAVO_SANITIZERS=1 ...      also an ASan+UBSan build and a TSan build of the tests
#   (CI=true turns the sanitizer builds on)
#   CI=true also builds and tests everything with clang++-14 and runs every
#   fuzz target of fuzz/ for 20 s (a longer run: scripts/fuzz.sh [seconds])
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-includes.sh

JOBS=$(nproc 2>/dev/null || echo 4)
# Five builds in CI: a compiler cache, when installed, keeps the repeat runs short.
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
run_suite() {  # <build dir> <extra cmake args...>
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVO_WERROR=ON "${LAUNCHER[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 300
}

run_suite build/test
if [ "${TAVO_SANITIZERS:-${CI:-}}" = "1" ] || [ "${TAVO_SANITIZERS:-${CI:-}}" = "true" ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite build/asan -DTAVO_SANITIZE=address -DTAVO_BUILD_BENCH=OFF
  echo "== ThreadSanitizer"
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" run_suite build/tsan -DTAVO_SANITIZE=thread -DTAVO_BUILD_BENCH=OFF
fi
if [ "${CI:-}" = "1" ] || [ "${CI:-}" = "true" ]; then
  if command -v clang++-14 >/dev/null; then
    echo "== clang"
    run_suite build/clang -DCMAKE_CXX_COMPILER=clang++-14
    echo "== fuzz targets, 20 s each"
    FUZZ_PARALLEL=$(( JOBS / 2 > 0 ? JOBS / 2 : 1 )) FUZZ_BUILD_JOBS=$JOBS bash scripts/fuzz.sh 20
  else
    echo "== clang++-14 not found: clang build and fuzz targets skipped"
  fi
fi
echo "all tests passed"
