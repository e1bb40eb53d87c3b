#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them (or those named as arguments,
# e.g. scripts/bench.sh fft_bench).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
names=("$@")
[ ${#names[@]} -gt 0 ] || names=($(cd "$build/bench" && ls bench_* | sed 's/^bench_//'))
for n in "${names[@]}"; do "$build/bench/bench_$n"; done
