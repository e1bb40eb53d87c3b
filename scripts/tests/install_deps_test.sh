#!/usr/bin/env bash
# The set-up script on the machines a user may start from, with the system's tools stood in for
# by stubs on a PATH of their own: as root it runs apt-get itself; as another user it goes
# through sudo, and the non-interactive setting reaches apt-get on sudo's far side although
# sudo starts it with an empty environment; without sudo it stops before installing anything
# and says what to do; with nothing missing it needs neither. The README names the release.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The tools the script uses besides the stubbed ones, linked into a folder of their own, so
# that a sudo of the machine running the test is never found.
mkdir -p "$work/tools"
for tool in bash env grep sed tee cat dirname; do
  ln -s "$(command -v "$tool")" "$work/tools/$tool"
done

# stubs UID INSTALLED SUDO: the stubbed tools for a user of id UID on a machine where every
# package is installed (INSTALLED 1) or none, with sudo or without (SUDO 1 or 0). apt-get and
# sudo note each call, with the DEBIAN_FRONTEND they see, in $work/calls.
stubs() {
  rm -rf "$work/stubs" && mkdir -p "$work/stubs"
  : >"$work/calls"
  printf '#!/bin/bash\n[ "${1:-}" = -un ] && { echo tester; exit 0; }\necho %s\n' "$1" >"$work/stubs/id"
  if [ "$2" -eq 1 ]; then
    printf '#!/bin/bash\nprintf "install ok installed"\n' >"$work/stubs/dpkg-query"
  else
    printf '#!/bin/bash\nexit 1\n' >"$work/stubs/dpkg-query"
  fi
  printf '#!/bin/bash\necho "apt-get frontend=${DEBIAN_FRONTEND:-unset} $*" >>%q\n' "$work/calls" \
    >"$work/stubs/apt-get"
  printf '#!/bin/bash\necho C.utf8; echo de_DE.utf8\n' >"$work/stubs/locale"
  if [ "$3" -eq 1 ]; then
    # As sudo does by default: the command runs with an environment of its own, the caller's
    # DEBIAN_FRONTEND dropped.
    printf '#!/bin/bash\necho "sudo $1" >>%q\nexec env -i PATH="$PATH" "$@"\n' "$work/calls" \
      >"$work/stubs/sudo"
  fi
  chmod +x "$work/stubs"/*
}
run() {
  PATH="$work/stubs:$work/tools" DEBIAN_FRONTEND=readline bash "$root/scripts/install-deps.sh" \
    >"$work/out" 2>"$work/err"
}

# Root: apt-get itself, no sudo, non-interactive.
stubs 0 0 0
if ! run; then
  fail "as root without sudo the script failed:"; cat "$work/err"
fi
grep -q '^apt-get frontend=noninteractive install ' "$work/calls" ||
  { fail "as root, apt-get install did not run non-interactive:"; cat "$work/calls"; }
grep -q '^sudo' "$work/calls" && fail "as root, sudo was called"

# A user with sudo: through sudo, the setting passed through it.
stubs 1000 0 1
if ! run; then
  fail "a user with sudo: the script failed:"; cat "$work/err"
fi
grep -q '^sudo env$' "$work/calls" || { fail "a user's apt-get did not go through sudo env:"; cat "$work/calls"; }
grep -q '^apt-get frontend=noninteractive install ' "$work/calls" ||
  { fail "through sudo, apt-get install did not see the non-interactive setting:"; cat "$work/calls"; }
grep -q 'frontend=readline\|frontend=unset' "$work/calls" &&
  { fail "an apt-get call ran with the caller's or no frontend:"; cat "$work/calls"; }

# A user without sudo: nothing run, the way out said.
stubs 1000 0 0
if run; then
  fail "a user without sudo: the script succeeded"
fi
[ -s "$work/calls" ] && { fail "without sudo something was run:"; cat "$work/calls"; }
grep -q 'sudo is not installed' "$work/err" && grep -q 'as root' "$work/err" ||
  { fail "without sudo the script does not say what to do:"; cat "$work/err"; }
grep -q 'command not found' "$work/err" && fail "without sudo the shell's own error was shown"

# Nothing missing: a user without sudo passes, nothing run.
stubs 1000 1 0
if ! run; then
  fail "with everything installed a user without sudo failed:"; cat "$work/err"
fi
[ -s "$work/calls" ] && { fail "with everything installed something was run:"; cat "$work/calls"; }

grep -q 'Debian 12 (bookworm) or later' "$root/README.md" ||
  fail "the README does not name the release the set-up needs"

[ "$failures" -eq 0 ] && echo "install-deps test: passed"
exit "$failures"
