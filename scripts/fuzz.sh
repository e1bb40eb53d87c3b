#!/usr/bin/env bash
# Builds the fuzz targets of the file readers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for the given seconds (default
# 60), at low priority and at most KV_FUZZ_JOBS (3) at a time. Each run starts from the kept
# corpus fuzz/corpus/<target>/, which it only reads, and writes what it finds to
# build-fuzz/corpus/<target>/; afterwards the two are merged (-merge=1) into
# build-fuzz/merged/<target>/, the inputs that add coverage with every kept crash-*, leak-*,
# timeout-* and regression-* input. A crash, leak, timeout or out-of-memory input stays in
# build-fuzz/artifacts/<target>/ and fails the script; every failed target is named at the end
# with its reason (no dictionary, no program, the sanitizer's or the target's own report).
# The tracked corpus is left as it was: only --merge replaces fuzz/corpus/<target>/ with the
# merged inputs and copies the run's crash inputs into it, for a commit that keeps them.
# Usage: scripts/fuzz.sh [--merge] [seconds] [target ...]; scripts/fuzz.sh --check [target
# ...] only checks that each target has what a run needs (its source defining it, a
# dictionary libFuzzer can read), naming every one that has not, and builds and runs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Why target $1 cannot be started, or nothing: fuzz/targets/$1.cpp defining KV_FUZZ_TARGET($1)
# (the program fuzz_$1 is built from it) and fuzz/dict/$1.dict in libFuzzer's form, each line
# blank, a comment, or [name=]"value" with \\, \" and \xHH the only escapes.
target_problem() {
  local t=$1 src="fuzz/targets/$1.cpp" dict="fuzz/dict/$1.dict"
  if [ ! -f "$src" ]; then echo "no source $src"; return; fi
  grep -q "^KV_FUZZ_TARGET($t)" "$src" || { echo "$src does not define KV_FUZZ_TARGET($t)"; return; }
  if [ ! -f "$dict" ]; then echo "no dictionary $dict"; return; fi
  local bad
  bad=$(grep -nvE '^[[:space:]]*$|^[[:space:]]*#|^[[:space:]]*([A-Za-z0-9_]+=)?"([^"\\]|\\\\|\\"|\\x[0-9A-Fa-f]{2})*"[[:space:]]*$' \
    "$dict" | head -1 || true)
  [ -z "$bad" ] || { echo "$dict line ${bad%%:*} is no dictionary entry: ${bad#*:}"; return; }
  grep -qE '^[[:space:]]*([A-Za-z0-9_]+=)?"' "$dict" || echo "$dict holds no entry"
}

all_targets() {
  for src in fuzz/targets/*.cpp; do basename "$src" .cpp; done
}

if [ "${1:-}" = "--check" ]; then
  shift
  targets=("$@")
  [ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(all_targets)
  unready=0
  for t in "${targets[@]}"; do
    problem=$(target_problem "$t")
    if [ -n "$problem" ]; then
      echo "$t: FAILED: $problem"
      unready=1
    fi
  done
  [ "$unready" -eq 0 ] || { echo "fuzz: a target cannot be started (named above)"; exit 1; }
  echo "fuzz: all ${#targets[@]} targets have what a run needs"
  exit 0
fi

merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
seconds=${1:-60}
shift || true
jobs=${KV_FUZZ_JOBS:-3}
build=${KV_FUZZ_BUILD_DIR:-build-fuzz}

./scripts/install-deps.sh
packages=(clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(all_targets)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_SANITIZE=ON -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
nice -n 19 cmake --build "$build" -j "${KV_FUZZ_BUILD_JOBS:-4}" \
  --target $(printf 'fuzz_%s ' "${targets[@]}")

# Longest input per target: compact image edits are short, text files longer.
max_len() {
  case "$1" in
    preferences_file) echo 16384 ;;
    import_columns | import_daas | thiele_small_keys | clio_directivity) echo 65536 ;;
    target_file | super_target_import) echo 65536 ;;
    wav_file) echo 16384 ;;
    txt_impulse) echo 512 ;;
    *) echo 4096 ;;
  esac
}

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Why a run failed, from its log: the sanitizer's summary, the target's own report, or
# libFuzzer's complaint, whichever comes first.
failure_reason() {
  grep -m1 -E '^SUMMARY:|^==[0-9]+==ERROR|^fuzz [a-z_]+: |ParseDictionaryFile|^ERROR:|timeout after|out-of-memory' \
    "$1" || echo "exit without a report; see $1"
}

run_one() {
  local t=$1 exe="$build/fuzz/fuzz_$1" work="$build/corpus/$1" art="$build/artifacts/$1/"
  mkdir -p "$work" "$art" "fuzz/corpus/$t"
  local problem
  problem=$(target_problem "$t")
  if [ -n "$problem" ]; then
    echo "$t: FAILED: $problem"
    return 1
  fi
  if [ ! -x "$exe" ]; then
    echo "$t: FAILED: no program $exe"
    return 1
  fi
  local status=0
  nice -n 19 "$exe" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=60 \
    -rss_limit_mb=6144 -dict="fuzz/dict/$t.dict" -artifact_prefix="$art" -print_final_stats=1 \
    "$work" "fuzz/corpus/$t" >"$build/fuzz-$t.log" 2>&1 || status=$?
  # Minimise, in the build folder: the inputs of both corpora that add coverage, plus every
  # kept input and what this run found.
  local merged="$build/merged/$t"
  rm -rf "$merged" && mkdir -p "$merged"
  find "fuzz/corpus/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'regression-*' \) -exec cp {} "$merged/" \;
  for found in "$art"crash-* "$art"leak-* "$art"timeout-* "$art"oom-*; do
    [ ! -e "$found" ] || cp "$found" "$merged/"
  done
  nice -n 19 "$exe" -merge=1 -max_len="$(max_len "$t")" -rss_limit_mb=6144 \
    "$merged" "fuzz/corpus/$t" "$work" >>"$build/fuzz-$t.log" 2>&1 || true
  # Only when asked: the tracked corpus becomes the merged one.
  if [ "$merge" -eq 1 ] && [ "$(ls -A "$merged")" ]; then
    find "fuzz/corpus/$t" -type f ! -name 'crash-*' ! -name 'leak-*' ! -name 'timeout-*' \
      ! -name 'regression-*' -delete
    cp "$merged"/* "fuzz/corpus/$t/"
  fi
  local execs cov
  execs=$(grep -oE 'number_of_executed_units: [0-9]+' "$build/fuzz-$t.log" | tail -1 || true)
  cov=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$build/fuzz-$t.log" |
    tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  echo "$t: exit $status; ${execs:-no runs}; ${cov:-no coverage line}"
  [ "$status" -eq 0 ] || echo "$t: FAILED: $(failure_reason "$build/fuzz-$t.log") (inputs in $art)"
  return "$status"
}

failed=0
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
[ "$merge" -eq 1 ] || echo "fuzz: the merged corpora are in $build/merged/; fuzz/corpus/ is as it was (--merge replaces it)"
[ "$failed" -eq 0 ] || { echo "fuzz: a target failed (named above); see $build/fuzz-*.log"; exit 1; }
