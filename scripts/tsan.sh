#!/usr/bin/env bash
# Builds the FFT's and the room sweeps' tests with ThreadSanitizer and runs
# them: transforms on several threads while the background measurement swaps
# their plans, and the room sweep's worker handing its points to the window
# thread, aborted and joined, for the brick and the wedge model (a brick sweep
# refused while a wedge sweep runs). (The
# other sanitizers run in ./test.sh; ThreadSanitizer cannot share a build with
# AddressSanitizer.) Usage: scripts/tsan.sh [gtest filter]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${KV_TSAN_BUILD_DIR:-build-tsan}
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_TESTS=ON -DKV_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
# The numerics folder's test program, run on the FFT's two test files, and
# the two room models', run on their sweeps'.
cmake --build "$build" -j "${KV_JOBS:-$(nproc)}" --target numerics_tests room_fem_tests room_del_tests
export QT_QPA_PLATFORM=offscreen OPENBLAS_NUM_THREADS=1
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp}
for f in fft_plans_test.cpp fft_test.cpp; do
  "$build/numerics/numerics_tests" --kv_source=$f --gtest_filter="${1:-*}"
done
"$build/room/fem/room_fem_tests" --kv_source=fem_sweep_test.cpp --gtest_filter="${1:-*}"
"$build/room/del/room_del_tests" --kv_source=del_sweep_screens_test.cpp --gtest_filter="${1:-*}"
