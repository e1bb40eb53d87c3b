#!/usr/bin/env bash
# The clang check against planted sources: a shuffle in the spelling both compilers take
# passes, GCC's own __builtin_shuffle fails naming its file and no other; a source clang warns
# about (-Wall -Wextra) fails, named, and one it does not warn about passes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-clang.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

cat >"$work/both.cpp" <<'SRC'
#include "numerics/vector_clones.h"
using Lane = float __attribute__((vector_size(32)));
Lane Swap(Lane v) { return KV_SHUFFLE(v, 1, 0, 3, 2, 5, 4, 7, 6); }
SRC
cat >"$work/gcc_only.cpp" <<'SRC'
using Lane = float __attribute__((vector_size(32)));
using Pick = int __attribute__((vector_size(32)));
Lane Swap(Lane v) { return __builtin_shuffle(v, Pick{1, 0, 3, 2, 5, 4, 7, 6}); }
SRC

if ! "$check" "$work/both.cpp" >"$work/out" 2>&1; then
  echo "FAIL: KV_SHUFFLE is refused:"; cat "$work/out"; failures=$((failures + 1))
fi
if "$check" "$work/both.cpp" "$work/gcc_only.cpp" >"$work/out" 2>&1; then
  echo "FAIL: __builtin_shuffle passed the clang check"; failures=$((failures + 1))
elif ! grep -q "FAILED: $work/gcc_only.cpp" "$work/out" || grep -q "FAILED: $work/both.cpp" "$work/out"; then
  echo "FAIL: the refusal names the wrong files:"; cat "$work/out"; failures=$((failures + 1))
fi
mkdir "$work/warned"
cat >"$work/warned/unused.cpp" <<'SRC'
int Sum(int a) {
  int unused = 0;
  return a;
}
SRC
cat >"$work/warned/clean.cpp" <<'SRC'
int Twice(int a) { return 2 * a; }
SRC
if "$check" "$work/warned/unused.cpp" >"$work/out" 2>&1; then
  echo "FAIL: a source with an unused variable passed the clang check"; failures=$((failures + 1))
elif ! grep -q "WARNED: $work/warned/unused.cpp" "$work/out" || ! grep -q "Wunused-variable" "$work/out"; then
  echo "FAIL: the warning is not named:"; cat "$work/out"; failures=$((failures + 1))
fi
if ! "$check" "$work/warned/clean.cpp" >"$work/out" 2>&1; then
  echo "FAIL: a source without warnings is refused:"; cat "$work/out"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "check-clang test: passed"
exit $((failures > 0))
