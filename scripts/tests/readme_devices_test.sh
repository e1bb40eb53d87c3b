#!/usr/bin/env bash
# Every device under test that the virtual loopback device accepts by name is named in the
# README, in backquotes, as a user would type it after KELVANORA_VIRTUAL_DUT=.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
names=$(grep -o 'strcmp(name, "[^"]*")' "$root/platform/audio/virtual_presets.cpp" |
        sed 's/.*"\(.*\)".*/\1/' | sort -u)
if [ -z "$names" ]; then
  echo "FAIL: no device names found in platform/audio/virtual_presets.cpp"
  exit 1
fi
readme=$(tr '\n' ' ' < "$root/README.md")
failures=0
for name in $names; do
  if ! grep -qF "\`$name\`" <<<"$readme"; then
    echo "FAIL: the README does not name the device \"$name\""
    failures=$((failures + 1))
  fi
done
exit "$failures"
