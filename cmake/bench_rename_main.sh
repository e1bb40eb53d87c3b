#!/usr/bin/env bash
# Usage: bench_rename_main.sh READELF OBJCOPY OBJECT NAME OUTPUT
# Copies a benchmark's object for the sanitised build's link check of the
# benchmarks (bench/CMakeLists.txt) with its main renamed kv_bench_main_NAME.
# Refuses an object that defines any other name for the whole program (outside
# an anonymous namespace, not inline): in the one link of every benchmark a
# second benchmark's use of that name would be satisfied by it, where the
# second benchmark's own program would fail to link.
set -euo pipefail
readelf=$1 objcopy=$2 object=$3 name=$4 output=$5
# Strong definitions only: inline functions, templates and inline variables
# (weak and unique symbols) are defined again by every file that uses them.
# (readelf: nm takes ten times as long, loading its plugins.)
others=$("$readelf" --syms --wide "$object" | awk '$5 == "GLOBAL" && $7 != "UND" && $8 != "main" { print $8 }')
if [[ -n $others ]]; then
  echo "error: $(basename "$object") defines names outside an anonymous namespace (only main may be):" >&2
  c++filt <<<"$others" | sed 's/^/  /' >&2
  exit 1
fi
"$objcopy" --redefine-sym "main=kv_bench_main_$name" "$object" "$output"
