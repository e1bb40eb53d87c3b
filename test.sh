#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test headless.
# With KV_PHASE_TIMES=FILE each step appends its wall and CPU seconds to FILE
# (scripts/ci-time.sh).
set -euo pipefail
cd "$(dirname "$0")"

# Runs a step; with KV_PHASE_TIMES, notes its wall time and the CPU time of
# the processes it ran (user and system, from this shell's reaped children).
step() {
  local name=$1
  shift
  if [[ -z ${KV_PHASE_TIMES:-} ]]; then
    "$@"
    return
  fi
  local start=$EPOCHREALTIME stat before status=0
  read -r -a stat < <(sed 's/.*) //' /proc/$$/stat)
  before=(${stat[13]} ${stat[14]})  # children's user and system clock ticks
  "$@" || status=$?
  read -r -a stat < <(sed 's/.*) //' /proc/$$/stat)
  awk -v n="$name" -v s="$start" -v e="$EPOCHREALTIME" -v u=$((stat[13] - before[0])) \
      -v y=$((stat[14] - before[1])) -v hz="$(getconf CLK_TCK)" \
      'BEGIN { printf "%-8s wall %7.0f s  user %7.0f s  sys %6.0f s\n", n, e - s, u / hz, y / hz }' \
      >>"$KV_PHASE_TIMES"
  return $status
}

step layers ./scripts/check-layers.sh
step deps ./scripts/install-deps.sh
# The sources that use a compiler's own extensions through clang's front end: the tree builds
# with clang too (scripts/fuzz.sh), and this fails in seconds when it stops to.
step clang ./scripts/check-clang.sh

build=${KV_TEST_BUILD_DIR:-build-test}
# A warning in the program's code fails the build (the optimised build of ./run.sh warns alike).
step config cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON -DKV_BENCH=ON \
  -DKV_WERROR=ON >/dev/null
step build cmake --build "$build" -j "$(nproc)"

# A fresh build has no record of how long each test takes, and CTest would start
# the tests in the order they are declared, some of the longest among the last
# while the other cores idle. Seeded with the times of a whole run
# (scripts/test-costs.txt, scripts/update-test-costs.sh) it starts the longest
# first; CTest keeps its own record from then on.
costs=$build/Testing/Temporary/CTestCostData.txt
if [[ ! -e $costs && -e scripts/test-costs.txt ]]; then
  mkdir -p "$(dirname "$costs")"
  cp scripts/test-costs.txt "$costs"
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Each test takes one of the machine's cores (the resource "cores", cmake/KvTargets.cmake) but
# the sound-card tests, which wait on a real-time clock: two of them may run beside the others.
cores=$(nproc)
mkdir -p "$build/Testing"
core_file=$(cd "$build/Testing" && pwd)/cores.json  # ctest reads it from inside the build folder
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %d}]}]}\n' \
  "$cores" >"$core_file"
step tests ctest --test-dir "$build" --output-on-failure -j "$((cores + 2))" --resource-spec-file "$core_file" "$@"
