#!/usr/bin/env bash
# Builds the wavelet workers and their thread tests under ThreadSanitizer (the
# workers stand on the standard library alone) and runs them; any report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O1 -g -fsanitize=thread -I. measurement/processing/wavelet_analysis.cpp \
  measurement/processing/tests/wavelet_threads.cpp -lgtest -lgtest_main -pthread -o "$out/wavelet_threads"
TSAN_OPTIONS=halt_on_error=1:exitcode=66 "$out/wavelet_threads"
