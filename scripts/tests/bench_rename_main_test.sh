#!/usr/bin/env bash
# The renaming of a benchmark's main for the sanitised build's link check of
# the benchmarks (cmake/bench_rename_main.sh), on objects compiled here: a file
# whose only name for the whole program is main gets it renamed
# kv_bench_main_NAME, its helpers, inline functions and templates untouched;
# a file that defines any other such name is refused, naming it, and no copy
# is written.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rename=$root/cmake/bench_rename_main.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# compile NAME TEXT: an object of a benchmark file.
compile() {
  printf '%s\n' "$2" >"$work/$1.cpp"
  c++ -std=c++20 -c "$work/$1.cpp" -o "$work/$1.o"
}
# The global symbols an object defines, one "BIND NAME" a line.
defined() {
  readelf --syms --wide "$1" | awk '($5 == "GLOBAL" || $5 == "WEAK" || $5 == "UNIQUE") && $7 != "UND" { print $5, $8 }'
}

compile plain '#include <vector>
namespace { int Helper(int x) { return x + 1; } }
static int Twice(int x) { return 2 * x; }
inline int Third(int x) { return x / 3; }
template <class T> T Square(T x) { return x * x; }
struct Table { int Rows() const { return 3; } };
inline int shared_count = 0;
int main(int argc, char** argv) {
  std::vector<int> v(argc);
  return Helper(Twice(Third(Square(argc)))) + Table{}.Rows() + shared_count + int(v.size());
}'
if ! "$rename" readelf objcopy "$work/plain.o" plain "$work/plain_renamed.o" 2>"$work/err"; then
  fail "an object defining only main is refused:"; cat "$work/err"
else
  defined "$work/plain_renamed.o" >"$work/after"
  grep -qx 'GLOBAL kv_bench_main_plain' "$work/after" || fail "no kv_bench_main_plain in the copy"
  ! grep -q ' main$' "$work/after" || fail "the copy still defines main"
  # Everything else the object defined for the program is still there, as it was.
  diff <(defined "$work/plain.o" | grep -v ' main$') <(grep -v ' kv_bench_main_plain$' "$work/after") \
    || fail "the renaming changed other names"
  grep -q 'WEAK .*Third' "$work/after" || fail "the inline function is not in the copy"
fi

# kind | text defining main and one more name | the name the refusal gives
cases=(
  "free function|namespace kv { int SharedHelper(int x) { return x; } }|kv::SharedHelper(int)"
  "variable|namespace kv { double kSharedScale = 2.0; }|kv::kSharedScale"
  "function declared static nowhere|int Rounds() { return 3; }|Rounds()"
)
for c in "${cases[@]}"; do
  IFS='|' read -r kind text name <<<"$c"
  compile planted "$text
namespace { int Unrelated() { return 1; } }
int main() { return Unrelated(); }"
  rm -f "$work/planted_renamed.o"
  if "$rename" readelf objcopy "$work/planted.o" planted "$work/planted_renamed.o" 2>"$work/err"; then
    fail "$kind: an object defining '$name' besides main passed"
    continue
  fi
  grep -qF "  $name" "$work/err" || { fail "$kind: the refusal does not name '$name':"; cat "$work/err"; }
  grep -q 'planted.o defines names outside an anonymous namespace' "$work/err" \
    || { fail "$kind: the refusal does not name the object:"; cat "$work/err"; }
  [[ ! -e $work/planted_renamed.o ]] || fail "$kind: a refused object was still copied"
  ! grep -qx '  main' "$work/err" || fail "$kind: the refusal lists main"
done

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "bench_rename_main: all cases pass"
