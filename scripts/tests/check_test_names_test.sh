#!/usr/bin/env bash
# The test-name check against planted clashes: the tree passes as it stands;
# two test files of one folder that define a class or a function under one
# name outside an anonymous namespace fail it, naming the folder, the name and
# both files; the same names inside anonymous namespaces, or in two folders,
# pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-test-names.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

if ! python3 "$check" "$root" 2>"$work/err"; then
  echo "FAIL: the tree as it stands is refused:"; cat "$work/err"; failures=$((failures + 1))
fi

# plant FOLDER FILE TEXT: a test file in a fresh tree.
plant() {
  mkdir -p "$work/tree/$1/tests"
  printf '%s\n' "$3" >"$work/tree/$1/tests/$2"
}
anonymous='namespace kv { namespace {
struct Case { int n; };
void Helper() {}
}  // namespace
TEST(Suite, Name) { Helper(); }
}  // namespace kv'

# kind | text of both files | name the check must give
cases=(
  "class|namespace kv { struct Case { double x; }; }|Case"
  "fixture|namespace kv { class PageTest : public ::testing::Test { void SetUp() override {} }; }|PageTest"
  "inline function|namespace kv::testing { inline int Rows() { return 3; } }|Rows"
  "free function after the anonymous namespace|namespace kv { namespace { int a; } void Fill(int* v) { *v = 1; } }|Fill"
)
for c in "${cases[@]}"; do
  IFS='|' read -r kind text name <<<"$c"
  rm -rf "$work/tree"
  plant measurement/screens a.cpp "$text"
  plant measurement/screens b.cpp "$text"
  if python3 "$check" "$work/tree" 2>"$work/err"; then
    echo "FAIL: a $kind defined in two files passed"; failures=$((failures + 1))
  elif ! grep -qF "measurement/screens/tests: $name is defined outside an anonymous namespace in a.cpp, b.cpp" "$work/err"; then
    echo "FAIL: the refusal of a $kind does not name it and both files:"; cat "$work/err"
    failures=$((failures + 1))
  fi
done

# Allowed: the same names in anonymous namespaces, static, or in two folders.
rm -rf "$work/tree"
plant data a.cpp "$anonymous"
plant data b.cpp "$anonymous"
plant data c.cpp 'namespace kv { static void Helper() {} }'
plant data d.cpp 'namespace kv { static void Helper() {} }'
plant baffle a.cpp 'namespace kv { struct Case { int n; }; }'
plant room a.cpp 'namespace kv { struct Case { double x; }; }'
if ! python3 "$check" "$work/tree" 2>"$work/err"; then
  echo "FAIL: names that cannot clash were refused:"; cat "$work/err"; failures=$((failures + 1))
fi

if ((failures)); then echo "test-name check test: $failures failure(s)"; exit 1; fi
echo "test-name check test: every planted clash was refused"
