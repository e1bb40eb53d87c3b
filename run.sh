#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it in the
# working folder ($KELVANORA_HOME, default $HOME/Kelvanora), which becomes its
# base directory: preferences and templates live there, and the help files the
# user may add (none ships).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

build=${KV_RUN_BUILD_DIR:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target kelvanora kv_templates

work=${KELVANORA_HOME:-$HOME/Kelvanora}
mkdir -p "$work"
# The shipped filter and crossover templates, where the working folder lacks them.
for template in "$build"/templates/*.FLT "$build"/templates/*.CRS; do
  [ -e "$template" ] || continue
  [ -e "$work/${template##*/}" ] || cp "$template" "$work/"
done
exe="$PWD/$build/app/kelvanora"
cd "$work"
exec "$exe" "$@"
