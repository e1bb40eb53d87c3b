#!/usr/bin/env bash
# The sanitised build's link check of the benchmarks (bench/CMakeLists.txt),
# on objects compiled here as it compiles them: a batch includes each file with
# its main renamed kv_bench_main_STEM, and cmake/bench_check_globals.sh passes
# a batch whose only names for the whole program are those mains, its files'
# helpers, inline functions and templates untouched; an object that defines any
# other such name is refused, naming the object and the name.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/cmake/bench_check_globals.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# batch NAME FILE...: an object of a batch of benchmark files, as the build writes it.
batch() {
  local name=$1 stem
  shift
  : >"$work/$name.cpp"
  for stem in "$@"; do
    printf 'extern "C" int kv_bench_main_%s(int, char**);\n#define main kv_bench_main_%s\n#include "%s.cpp"\n#undef main\n' \
      "$stem" "$stem" "$stem" >>"$work/$name.cpp"
  done
  c++ -std=c++20 -I"$work" -c "$work/$name.cpp" -o "$work/$name.o"
}
# The global symbols an object defines, one "BIND NAME" a line.
defined() {
  readelf --syms --wide "$1" | awk '($5 == "GLOBAL" || $5 == "WEAK" || $5 == "UNIQUE") && $7 != "UND" { print $5, $8 }'
}

printf '%s\n' '#include <vector>
namespace { int HelperOne(int x) { return x + 1; } }
static int Twice(int x) { return 2 * x; }
inline int Third(int x) { return x / 3; }
template <class T> T Square(T x) { return x * x; }
struct Table { int Rows() const { return 3; } };
inline int shared_count = 0;
int main(int argc, char** argv) {
  std::vector<int> v(argc);
  return HelperOne(Twice(Third(Square(argc)))) + Table{}.Rows() + shared_count + int(v.size());
}' >"$work/plain_one.cpp"
printf '%s\n' '#include <benchmark/benchmark.h>
namespace { void Empty(benchmark::State& state) { for (auto _ : state) {} } }
BENCHMARK(Empty);
BENCHMARK_MAIN();' >"$work/plain_two.cpp"
batch plain plain_one plain_two
if ! "$check" readelf "$work/plain.o" 2>"$work/err"; then
  fail "a batch defining only its files' mains is refused:"; cat "$work/err"
fi
defined "$work/plain.o" >"$work/names"
for stem in plain_one plain_two; do
  grep -qx "GLOBAL kv_bench_main_$stem" "$work/names" || fail "no kv_bench_main_$stem in the batch"
done
! grep -q ' main$' "$work/names" || fail "the batch still defines main"
grep -q 'WEAK .*Third' "$work/names" || fail "the inline function is not in the batch"

# kind | text defining main and one more name | the name the refusal gives
cases=(
  "free function|namespace kv { int SharedHelper(int x) { return x; } }|kv::SharedHelper(int)"
  "variable|namespace kv { double kSharedScale = 2.0; }|kv::kSharedScale"
  "function declared static nowhere|int Rounds() { return 3; }|Rounds()"
  "a main named like a benchmark's but taking other arguments|int kv_bench_main_other(int) { return 0; }|kv_bench_main_other(int)"
)
for c in "${cases[@]}"; do
  IFS='|' read -r kind text name <<<"$c"
  printf '%s\n' "$text
namespace { int Unrelated() { return 1; } }
int main(int, char**) { return Unrelated(); }" >"$work/planted.cpp"
  printf '%s\n' 'int main(int, char**) { return 0; }' >"$work/neighbour.cpp"
  batch planted_batch neighbour planted 2>/dev/null || { fail "$kind: the planted batch does not compile"; continue; }
  if "$check" readelf "$work/plain.o" "$work/planted_batch.o" 2>"$work/err"; then
    fail "$kind: an object defining '$name' besides the mains passed"
    continue
  fi
  grep -qF "  $name" "$work/err" || { fail "$kind: the refusal does not name '$name':"; cat "$work/err"; }
  grep -q 'planted_batch.o defines names outside an anonymous namespace' "$work/err" \
    || { fail "$kind: the refusal does not name the object:"; cat "$work/err"; }
  ! grep -q 'plain.o' "$work/err" || fail "$kind: the refusal names the clean object"
  ! grep -qE '  kv_bench_main_(planted|neighbour)' "$work/err" || fail "$kind: the refusal lists a benchmark's main"
done

# A main without arguments is not the one its batch declared: it becomes a C++
# function of its own, refused, and the link check's table would miss the other.
printf '%s\n' 'int main() { return 0; }' >"$work/bare.cpp"
batch bare_batch bare
if "$check" readelf "$work/bare_batch.o" 2>"$work/err"; then
  fail "a main without arguments passed"
else
  grep -qF '  kv_bench_main_bare()' "$work/err" || { fail "the refusal does not name the bare main:"; cat "$work/err"; }
fi

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "bench_check_globals: all cases pass"
