#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each one for a
# bounded time, seeded from content/, the test fixtures and fuzz/seeds/.
#
#   scripts/fuzz.sh [seconds] [target...]    default: 600 s each, every target
#
#   FUZZ_PARALLEL=n   targets run at once (default 2); each uses one core
#   FUZZ_BUILD=dir    build folder (default build/fuzz)
#
# Every target's corpus grows in <build>/corpus/<target>/ across runs. A crash,
# a hang or a sanitizer report leaves its input in <build>/artifacts/<target>/
# and fails the run: copy the input to tests/fuzz/<target>/ (the replay test
# then runs it in every build) and fix the fault. Prints per target the
# executions and the coverage (cov: edges, ft: features) reached.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-600}
shift || true
BUILD=${FUZZ_BUILD:-build/fuzz}
PARALLEL=${FUZZ_PARALLEL:-2}
CXX_CLANG=${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++ || true)}
if [ -z "$CXX_CLANG" ]; then
  echo "fuzz.sh: clang++ not found (scripts/install-deps.sh installs clang-14)" >&2
  exit 1
fi

ALL_TARGETS=(config_tables typed_prefs key_value_store scene_file asset_keys format numbers_dates time_zone)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL_TARGETS[@]}")

# The targets' data folders (the key-value store syncs to disk) live in memory when possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$CXX_CLANG" \
  -DTAVO_SANITIZE=fuzzer -DTAVO_BUILD_TESTS=OFF -DTAVO_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j "${FUZZ_BUILD_JOBS:-3}" --target "${TARGETS[@]/#/fuzz_}"

# Seeds: regenerated on every run from the tree (the corpus keeps what the
# fuzzer found on top of them).
seed_files() {  # <target>: prints the seed files of the tree for the target
  case $1 in
    config_tables) ;;  # written below: the table name in front of the text
    scene_file) find content tests -type f \( -name '*.scene' -o -name '*.tmpl' \) ;;
    asset_keys) ;;     # written below: the content keys themselves
    time_zone)
      for z in UTC Europe/Berlin America/New_York Asia/Shanghai Australia/Lord_Howe America/Sao_Paulo Pacific/Chatham; do
        [ -f "/usr/share/zoneinfo/$z" ] && echo "/usr/share/zoneinfo/$z"
      done ;;
  esac
}

run_target() {  # <target>
  local t=$1 seeds=$BUILD/seeds/$1 corpus=$BUILD/corpus/$1 artifacts=$BUILD/artifacts/$1 log=$BUILD/logs/$1.log
  rm -rf "$seeds"
  mkdir -p "$seeds" "$corpus" "$artifacts" "$BUILD/logs"
  [ -d "fuzz/seeds/$t" ] && cp fuzz/seeds/"$t"/* "$seeds"/
  [ -d "tests/fuzz/$t" ] && cp tests/fuzz/"$t"/* "$seeds"/ 2>/dev/null || true
  local n=0
  while IFS= read -r f; do
    n=$((n + 1)); cp "$f" "$seeds/tree-$n-$(basename "$f")"
  done < <(seed_files "$t")
  if [ "$t" = config_tables ]; then
    while IFS= read -r f; do
      n=$((n + 1)); { basename "$f" .json; cat "$f"; } > "$seeds/table-$n-$(basename "$f")"
    done < <(find content tests -type f -name '*Table*.json' -o -type f -path '*Json*' -name '*.json')
  fi
  if [ "$t" = asset_keys ]; then
    while IFS= read -r f; do
      n=$((n + 1)); printf '%s' "${f#content/}" > "$seeds/key-$n"
    done < <(find content -type f)
  fi
  # -timeout: one input running longer is a hang; -rss_limit_mb: a leak or a
  # runaway allocation is a finding too.
  if nice -n 10 "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$log" 2>&1; then
    echo "ok" > "$BUILD/logs/$t.status"
  else
    echo "FAILED" > "$BUILD/logs/$t.status"
  fi
}

running=0
for t in "${TARGETS[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

failed=0
printf '%-16s %-7s %12s %8s %8s %8s\n' target result executions exec/s cov ft
for t in "${TARGETS[@]}"; do
  log=$BUILD/logs/$t.log
  status=$(cat "$BUILD/logs/$t.status" 2>/dev/null || echo FAILED)
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  last=$(grep -E '#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*' || echo "?")
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*' || echo "?")
  printf '%-16s %-7s %12s %8s %8s %8s\n' "$t" "$status" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}"
  if [ "$status" != ok ]; then
    failed=1
    echo "  log: $log"
    ls "$BUILD/artifacts/$t" 2>/dev/null | sed 's/^/  artifact: /'
  fi
done
exit $failed
