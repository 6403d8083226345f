#!/usr/bin/env bash
# Installs the dependencies, builds the game and runs its main job.
# Extra arguments go to the game (see `build/game/app/tavo --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/game -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_TESTS=OFF -DTAVO_BUILD_BENCH=OFF >/dev/null
cmake --build build/game -j "$(nproc 2>/dev/null || echo 4)" --target tavo
exec build/game/app/tavo --content content "$@"
