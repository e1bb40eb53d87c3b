#!/usr/bin/env bash
# The sources must build with clang as well as GCC (scripts/fuzz.sh builds the fuzz targets
# with clang and libFuzzer). What one compiler takes and the other refuses is the compiler's own
# extensions: vector types and their built-ins, target clones, attributes, branches on the
# compiler. This pass runs clang's front end (-fsyntax-only) over every tracked source and
# header that uses them, two at a time, and fails naming each file clang refuses.
# Usage: scripts/check-clang.sh [file ...] (default: the files found as above).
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
trap 'rm -f "$log"' EXIT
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
