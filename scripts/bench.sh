#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them (or those named as arguments,
# e.g. scripts/bench.sh fft_bench) in the build's bench folder, after writing
# the FFT wisdom there once (scripts/fft-wisdom.sh). The kernels' benchmarks
# print each pair: kelvanora_us, library_us and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
[ -s "$build/bench/fftwf.wisdom" ] || ./scripts/fft-wisdom.sh "$build/bench"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
names=("$@")
[ ${#names[@]} -gt 0 ] || names=($(cd "$build/bench" && ls bench_* | sed 's/^bench_//'))
cd "$build/bench"
for n in "${names[@]}"; do "./bench_$n"; done
