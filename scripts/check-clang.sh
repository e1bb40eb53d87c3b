#!/usr/bin/env bash
# The sources must build with clang as well as GCC (scripts/fuzz.sh builds the fuzz targets
# with clang and libFuzzer). What one compiler takes and the other refuses is the compiler's own
# extensions: vector types and their built-ins, target clones, attributes, branches on the
# compiler. This pass runs clang's front end (-fsyntax-only) over every tracked source and
# header that uses them, two at a time, and fails naming each file clang refuses.
# A second pass runs it over every source of the program (the tests, benchmarks and fuzz
# targets aside) with the warnings the build asks of GCC (-Wall -Wextra), and fails on any:
# the sources of a folder in batches of twelve, as the build compiles its libraries, so a batch
# parses the headers once (about two minutes on two cores); the build-time programs' sources
# (tools/), which the build compiles one by one, alone.
# Usage: scripts/check-clang.sh [file ...] (default: the files found as above; named files
# take both passes, the sources among them the second).
set -euo pipefail
cd "$(dirname "$0")/.."

clangxx=${KV_CLANGXX:-clang++}
if ! command -v "$clangxx" >/dev/null; then
  echo "check-clang: $clangxx not found (scripts/install-deps.sh installs clang)"
  exit 1
fi

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  pattern='vector_size|__builtin_|target_clones|KV_AVX2_CLONES|KV_SHUFFLE|__attribute__|\[\[gnu::|__GNUC__|__clang__|#pragma GCC'
  mapfile -t files < <(git ls-files '*.cpp' '*.h' | xargs grep -lE "$pattern" | grep -v '^build')
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "check-clang: no file to check"
  exit 1
fi

# The include folders of the libraries the sources use, as the build finds them.
KV_CLANG_FLAGS="-std=c++20 -fsyntax-only -I. -Wno-pragma-once-outside-header \
$(pkg-config --cflags Qt6Widgets Qt6PrintSupport portaudio-2.0 sndfile alsa fftw3f)"
export clangxx KV_CLANG_FLAGS
log=$(mktemp)
batches=$(mktemp -d)
trap 'rm -rf "$log" "$batches"' EXIT
# Each file alone; a refused one leaves clang's errors and its name in the log.
printf '%s\0' "${files[@]}" |
  xargs -0 -P 2 -n 1 sh -c '"$clangxx" $KV_CLANG_FLAGS -x c++ "$0" 2>&1 || echo "check-clang: FAILED: $0"' \
    >"$log" || true
if grep -q '^check-clang: FAILED' "$log"; then
  cat "$log"
  echo "check-clang: the files named above do not compile with clang"
  exit 1
fi
echo "check-clang: ${#files[@]} files compile with clang"

if [ $# -eq 0 ]; then
  mapfile -t sources < <(git ls-files '*.cpp' | grep -vE '(^|/)tests/|^(bench|fuzz|cmake|build)|/testing/')
else
  mapfile -t sources < <(printf '%s\n' "${files[@]}" | grep '\.cpp$' || true)
fi
if [ ${#sources[@]} -eq 0 ]; then
  exit 0
fi
# Batch k is the file batches/NNNN.cpp of #include lines; a folder's files in name order.
printf '%s\n' "${sources[@]}" |
  awk '{ d = $0; sub(/\/[^\/]*$/, "", d); if (d == $0) d = "."; print d "\t" $0 }' |
  LC_ALL=C sort -t "$(printf '\t')" -k1,1 -k2,2 |
  awk -F '\t' -v dir="$batches" '{
    if ($1 != last || n == 12 || $1 ~ /^tools/) { b++; n = 0; last = $1 }
    n++; printf "#include \"%s\"\n", $2 > sprintf("%s/%04d.cpp", dir, b) }'
export KV_CLANG_WARNINGS="-Wall -Wextra -Wno-unused-parameter -Werror"
find "$batches" -name '*.cpp' -print0 | sort -z |
  xargs -0 -P 2 -n 1 sh -c '"$clangxx" $KV_CLANG_FLAGS $KV_CLANG_WARNINGS -x c++ "$0" 2>&1 ||
    sed -n "s/^#include \"\(.*\)\"\$/check-clang: WARNED: \1/p" "$0"' >"$log" || true
if grep -q '^check-clang: WARNED' "$log"; then
  cat "$log"
  echo "check-clang: clang warns about the sources above (a batch is named whole)"
  exit 1
fi
echo "check-clang: ${#sources[@]} sources compile with clang's warnings"
