#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs all tests.
#   scripts/test.sh            debug build with warnings as errors, then the tests
#   TAVO_SANITIZERS=1 ...      also an ASan+UBSan build and a TSan build of the tests
#   (CI=true turns the sanitizer builds on)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-includes.sh

JOBS=$(nproc 2>/dev/null || echo 4)
run_suite() {  # <build dir> <extra cmake args...>
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 300
}

run_suite build/test
if [ "${TAVO_SANITIZERS:-${CI:-}}" = "1" ] || [ "${TAVO_SANITIZERS:-${CI:-}}" = "true" ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite build/asan -DTAVO_SANITIZE=address -DTAVO_BUILD_BENCH=OFF
  echo "== ThreadSanitizer"
  TSAN_OPTIONS=halt_on_error=1 run_suite build/tsan -DTAVO_SANITIZE=thread -DTAVO_BUILD_BENCH=OFF
fi
echo "all tests passed"
