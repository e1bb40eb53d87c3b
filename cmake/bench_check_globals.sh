#!/usr/bin/env bash
# Usage: bench_check_globals.sh READELF OBJECT...
# The sanitised build's link check of the benchmarks (bench/CMakeLists.txt)
# links every batch of benchmark files into one program. Refuses an object
# that defines a name for the whole program (outside an anonymous namespace,
# not inline) other than a benchmark's renamed main, kv_bench_main_STEM: in
# that one link a second benchmark's use of the name would be satisfied by it,
# where the second benchmark's own program would fail to link.
set -euo pipefail
readelf=$1
shift
status=0
for object in "$@"; do
  # Strong definitions only: inline functions, templates and inline variables
  # (weak and unique symbols) are defined again by every file that uses them.
  # (readelf: nm takes ten times as long, loading its plugins.)
  others=$("$readelf" --syms --wide "$object" |
           awk '$5 == "GLOBAL" && $7 != "UND" && $8 !~ /^kv_bench_main_[A-Za-z0-9_]+$/ { print $8 }')
  if [[ -n $others ]]; then
    echo "error: $(basename "$object") defines names outside an anonymous namespace (only the benchmarks' mains may be):" >&2
    c++filt <<<"$others" | sed 's/^/  /' >&2
    status=1
  fi
done
exit $status
