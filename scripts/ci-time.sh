#!/usr/bin/env bash
# What CI pays: clones the committed tree into a fresh folder and runs
# ./test.sh there (package installs included) without the compiler cache, on
# the CPUs given (default "0,1": a machine of two cores), then prints the wall
# time of the whole and the wall and CPU time of each phase. The suite must
# stay within 30 minutes on two cores and 10 on eight (scripts/ci-time.sh 0-7).
# With KV_CI_LOGS=FOLDER it keeps the build's .ninja_log (each step's start and
# end) and CTest's LastTest.log and CTestCostData.txt (each test's time) there,
# for scripts/ninja-log-summary.py and scripts/update-test-costs.sh.
# Usage: scripts/ci-time.sh [cpu list] [folder to clone into, removed after]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cpus=${1:-0,1}
work=${2:-$(mktemp -d)}
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/kelvanora"
times=$work/phases
: >"$times"
start=$EPOCHREALTIME
status=0
CCACHE_DISABLE=1 KV_PHASE_TIMES=$times taskset -c "$cpus" "$work/kelvanora/test.sh" || status=$?
if [[ -n ${KV_CI_LOGS:-} ]]; then
  mkdir -p "$KV_CI_LOGS"
  cp "$work/kelvanora/build-test/.ninja_log" "$KV_CI_LOGS/ninja_log" 2>/dev/null || true
  cp "$work/kelvanora/build-test/Testing/Temporary/"{LastTest.log,CTestCostData.txt} "$KV_CI_LOGS" 2>/dev/null || true
  cp "$times" "$KV_CI_LOGS/phases"
fi
echo "fresh clone of $(git -C "$work/kelvanora" rev-parse --short HEAD) on CPUs $cpus ($(taskset -c "$cpus" nproc) cores):"
cat "$times"
# The processor time of every step together: the suite's cost, whatever the machine's speed
# did to the wall times (compare it between trees on one machine).
awk '{ for (i = 1; i < NF; ++i) { if ($i == "user") u += $(i + 1); if ($i == "sys") y += $(i + 1) } }
     END { printf "cpu      user %7.0f s  sys %6.0f s  total %7.0f s\n", u, y, u + y }' "$times"
awk -v s="$start" -v e="$EPOCHREALTIME" -v st=$status \
    'BEGIN { printf "total    wall %7.0f s (%.1f min), test.sh exit status %d\n", e - s, (e - s) / 60, st }'
exit $status
