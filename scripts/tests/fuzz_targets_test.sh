#!/usr/bin/env bash
# Every target the fuzz script names can be started: `scripts/fuzz.sh --check` passes on the
# tree as it stands, and in a copy of the fuzz folder with one target spoiled at a time (its
# dictionary gone, a line libFuzzer cannot read, an unknown escape, no entry, a source that
# defines another target) it fails, naming that target and the reason, and builds nothing
# (the copy has no scripts/install-deps.sh to call).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

if ! out=$(bash "$root/scripts/fuzz.sh" --check 2>&1); then
  echo "FAIL: the tree as it stands is refused:"; echo "$out"; failures=$((failures + 1))
fi
# Each target the script would run has its dictionary.
for src in "$root"/fuzz/targets/*.cpp; do
  t=$(basename "$src" .cpp)
  [ -f "$root/fuzz/dict/$t.dict" ] || { echo "FAIL: $t has no dictionary"; failures=$((failures + 1)); }
done

fresh_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts" "$work/tree/fuzz"
  cp "$root/scripts/fuzz.sh" "$work/tree/scripts/"
  cp -r "$root/fuzz/targets" "$root/fuzz/dict" "$work/tree/fuzz/"
}

# name | spoiling of the copy | the reason the check must give. Each copy is checked for the
# spoiled target beside a sound one (driver_file), which must pass.
cases=(
  "no dictionary|rm fuzz/dict/ncd_calibration.dict|ncd_calibration: FAILED: no dictionary fuzz/dict/ncd_calibration.dict"
  "bare value|echo 'value' >>fuzz/dict/blc_file.dict|blc_file: FAILED: fuzz/dict/blc_file.dict line"
  "unknown escape|echo 'x=\"\\q\"' >>fuzz/dict/ess_file.dict|ess_file: FAILED: fuzz/dict/ess_file.dict line"
  "half a byte|echo 'x=\"\\x4\"' >>fuzz/dict/csd_file.dict|csd_file: FAILED: fuzz/dict/csd_file.dict line"
  "no entry|echo '# nothing' >fuzz/dict/wav_file.dict|wav_file: FAILED: fuzz/dict/wav_file.dict holds no entry"
  "another target's source|sed -i 's/^KV_FUZZ_TARGET(txt_impulse)/KV_FUZZ_TARGET(other)/' fuzz/targets/txt_impulse.cpp|txt_impulse: FAILED: fuzz/targets/txt_impulse.cpp does not define KV_FUZZ_TARGET(txt_impulse)"
)
for c in "${cases[@]}"; do
  IFS='|' read -r kind spoil reason <<<"$c"
  fresh_tree
  (cd "$work/tree" && eval "$spoil")
  target=${reason%%:*}
  if out=$(cd "$work/tree" && bash scripts/fuzz.sh --check driver_file "$target" 2>&1); then
    echo "FAIL: $kind: passed"; failures=$((failures + 1)); continue
  fi
  if ! grep -qF "$reason" <<<"$out"; then
    echo "FAIL: $kind: the reason is not named:"; echo "$out"; failures=$((failures + 1))
  fi
  if [ "$(grep -c 'FAILED' <<<"$out")" -ne 1 ]; then
    echo "FAIL: $kind: other targets refused too:"; echo "$out"; failures=$((failures + 1))
  fi
  [ ! -e "$work/tree/build-fuzz" ] || { echo "FAIL: $kind: something was built"; failures=$((failures + 1)); }
done

# A target named on the command line without a source.
fresh_tree
if out=$(cd "$work/tree" && bash scripts/fuzz.sh --check no_such_target 2>&1) ||
   ! grep -qF "no_such_target: FAILED: no source fuzz/targets/no_such_target.cpp" <<<"$out"; then
  echo "FAIL: an unknown target:"; echo "$out"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "fuzz targets: all ready, every spoiled one named"
