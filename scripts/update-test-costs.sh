#!/usr/bin/env bash
# Refreshes scripts/test-costs.txt, the seconds each CTest test took in a whole
# parallel run, from CTest's record of it (Testing/Temporary/CTestCostData.txt
# of the build given, build-test by default, or that file itself, as
# KV_CI_LOGS=FOLDER scripts/ci-time.sh 0-7 keeps it). ./test.sh hands the list
# to a fresh build's CTest, which then starts the longest tests first instead
# of in the order they are declared, so the cores finish together; a test not
# in the list starts among the last. Run it when tests are added or got slower.
# Usage: scripts/update-test-costs.sh [build folder | CTestCostData.txt]
set -euo pipefail
cd "$(dirname "$0")/.."
from=${1:-build-test}
[[ -d $from ]] && from=$from/Testing/Temporary/CTestCostData.txt
# CTest's format: NAME RUNS SECONDS a line, then "---" and the tests that failed.
# Written as runs of none, CTest orders by the times but then records only what
# it measured itself (it averages a test's time over its runs). A test that
# failed in the run is recorded with no time: it keeps the one listed before.
old=$(mktemp)
trap 'rm -f "$old"' EXIT
cp scripts/test-costs.txt "$old" 2>/dev/null || : >"$old"
awk 'FNR == NR { kept[$1] = $3; next }
     $0 == "---" { exit }
     NF == 3 { printf "%s 0 %.2f\n", $1, ($3 > 0 || !($1 in kept)) ? $3 : kept[$1] }' \
    "$old" "$from" | sort >scripts/test-costs.txt
echo "$(wc -l <scripts/test-costs.txt) tests' times in scripts/test-costs.txt"
