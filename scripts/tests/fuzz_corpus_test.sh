#!/usr/bin/env bash
# A fuzz run leaves the tracked corpus as it was: in a copy of the tree whose build, packages and
# fuzz program are stand-ins (the program writes one new input, and merges by copying its
# corpora into the first), `scripts/fuzz.sh` without --merge keeps every file of
# fuzz/corpus/<target>/ byte for byte and puts the merged inputs in build-fuzz/merged/<target>/;
# a crash it finds fails the run and stays in build-fuzz/artifacts/, not in the corpus; with
# --merge the tracked corpus becomes the merged one, the kept inputs and the crash included.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
t=driver_file

fresh_tree() {
  rm -rf "$work/tree" "$work/bin"
  mkdir -p "$work/tree/scripts" "$work/tree/fuzz/targets" "$work/tree/fuzz/dict" \
    "$work/tree/fuzz/corpus/$t" "$work/tree/build-fuzz/fuzz" "$work/bin"
  cp "$root/scripts/fuzz.sh" "$work/tree/scripts/"
  cp "$root/fuzz/targets/$t.cpp" "$work/tree/fuzz/targets/"
  cp "$root/fuzz/dict/$t.dict" "$work/tree/fuzz/dict/"
  printf 'kept a' >"$work/tree/fuzz/corpus/$t/aaaa"
  printf 'kept b' >"$work/tree/fuzz/corpus/$t/bbbb"
  printf 'once refused' >"$work/tree/fuzz/corpus/$t/regression-1"
  printf '#!/usr/bin/env bash\ntrue\n' >"$work/tree/scripts/install-deps.sh"
  printf '#!/usr/bin/env bash\ntrue\n' >"$work/bin/cmake"
  printf '#!/usr/bin/env bash\necho "install ok installed"\n' >"$work/bin/dpkg-query"
  # The fuzz program: a run writes "new-1" into its first corpus (and, asked, a crash input);
  # -merge=1 copies every input of the other corpora into the first.
  cat >"$work/tree/build-fuzz/fuzz/fuzz_$t" <<'PROGRAM'
#!/usr/bin/env bash
merge=0; art=; dirs=()
for a in "$@"; do
  case "$a" in
    -merge=1) merge=1 ;;
    -artifact_prefix=*) art=${a#-artifact_prefix=} ;;
    -*) ;;
    *) dirs+=("$a") ;;
  esac
done
if [ "$merge" -eq 1 ]; then
  for d in "${dirs[@]:1}"; do cp "$d"/* "${dirs[0]}/" 2>/dev/null || true; done
  exit 0
fi
printf 'found' >"${dirs[0]}/new-1"
if [ -n "${FAKE_CRASH:-}" ]; then
  printf 'boom' >"${art}crash-1"
  echo "==1==ERROR: AddressSanitizer: stand-in crash"
  exit 1
fi
exit 0
PROGRAM
  chmod +x "$work/tree/scripts/install-deps.sh" "$work/bin/"* "$work/tree/build-fuzz/fuzz/fuzz_$t"
}

listing() {
  (cd "$1" && for f in *; do printf '%s %s\n' "$f" "$(sha256sum <"$f" | cut -d' ' -f1)"; done)
}

run() {
  (cd "$work/tree" && PATH="$work/bin:$PATH" bash scripts/fuzz.sh "$@" 2>&1)
}

# A run without --merge, then one that finds a crash: the corpus stays byte for byte.
for crash in "" 1; do
  fresh_tree
  before=$(listing "$work/tree/fuzz/corpus/$t")
  status=0
  out=$(FAKE_CRASH=$crash run 1 "$t") || status=$?
  label="run${crash:+ with a crash}"
  [ "$(listing "$work/tree/fuzz/corpus/$t")" = "$before" ] ||
    { echo "FAIL: $label: the tracked corpus changed"; failures=$((failures + 1)); }
  merged=$(ls "$work/tree/build-fuzz/merged/$t" | tr '\n' ' ')
  want="aaaa bbbb new-1 regression-1 "
  [ -z "$crash" ] || want="aaaa bbbb crash-1 new-1 regression-1 "
  [ "$merged" = "$want" ] ||
    { echo "FAIL: $label: merged '$merged', not '$want'"; failures=$((failures + 1)); }
  if [ -z "$crash" ]; then
    [ "$status" -eq 0 ] || { echo "FAIL: $label failed:"; echo "$out"; failures=$((failures + 1)); }
  else
    [ "$status" -ne 0 ] && grep -qF "$t: FAILED: ==1==ERROR: AddressSanitizer: stand-in crash" <<<"$out" ||
      { echo "FAIL: $label: not failed with its reason:"; echo "$out"; failures=$((failures + 1)); }
    [ -f "$work/tree/build-fuzz/artifacts/$t/crash-1" ] ||
      { echo "FAIL: $label: the crash input is gone"; failures=$((failures + 1)); }
  fi
done

# --merge: the tracked corpus becomes the merged inputs, the crash kept with them.
fresh_tree
status=0
out=$(FAKE_CRASH=1 run --merge 1 "$t") || status=$?
kept=$(ls "$work/tree/fuzz/corpus/$t" | tr '\n' ' ')
[ "$kept" = "aaaa bbbb crash-1 new-1 regression-1 " ] ||
  { echo "FAIL: --merge: the corpus holds '$kept'"; failures=$((failures + 1)); }
[ "$status" -ne 0 ] || { echo "FAIL: --merge: a crash did not fail the run"; failures=$((failures + 1)); }
[ "$(cat "$work/tree/fuzz/corpus/$t/aaaa")" = "kept a" ] ||
  { echo "FAIL: --merge: a kept input changed"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "fuzz corpus: a run leaves it as it was, --merge replaces it"
