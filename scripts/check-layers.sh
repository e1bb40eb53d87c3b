#!/usr/bin/env bash
# The layer check: every #include "..." of the sources points down the table
# of docs/architecture.md. Prints each include that points up, naming the
# file and the line, and fails when there is one.
# Checks the tree it is given as its first argument (the test of the check
# plants includes in a copy), or the tree the script lives in.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

folders=()
for f in platform numerics resources records store shell app data crossover baffle enclosure measurement \
         instruments system directivity dsp room tools fuzz; do
  [[ -d $f ]] && folders+=("$f")
done

find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort |
  xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null |
  awk '
    BEGIN {
      # Layers, lowest first. A file may include its own layer and those below.
      # A subsystem split into sub-folders ranks each sub-folder on its own; files left
      # directly in the folder of such a subsystem rank above its sub-folders.
      n = split("platform numerics resources records store shell data " \
                "crossover/schematic crossover/solver crossover/optimizer crossover/plots crossover/networks " \
                "baffle enclosure/solver enclosure/screens enclosure " \
                "measurement/processing measurement/screens measurement " \
                "instruments/signal instruments/screens instruments " \
                "system/solver system/screens system " \
                "directivity/processing directivity/screens directivity " \
                "dsp/solver dsp/screens dsp room/image room/fem room/del room/screens room app tools fuzz", layer, " ")
      for (i = 1; i <= n; ++i) rank[layer[i]] = i
      bad = 0
    }
    function rank_of(p,   top) {
      top = p; sub(/\/[^\/]*$/, "", top)   # the folder of the file
      while (top != "" && !(top in rank)) {
        if (top !~ /\//) { top = ""; break }
        sub(/\/[^\/]*$/, "", top)
      }
      return (top in rank) ? rank[top] : 0
    }
    {
      # file:line:#include "target"
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      if (target !~ /\//) next
      own = rank_of(file); to = rank_of(target)
      if (own == 0 || to == 0) next
      up = 0
      if (to > own) {
        up = 1
        # Test programs and their fixtures may start the whole program
        # through app/testing/.
        if ((file ~ /\/tests\// || file ~ /\/testing\//) && target ~ /^app\/testing\//) up = 0
      }
      if (up) {
        printf "%s:%s: includes \"%s\", which lies above it\n", file, line, target > "/dev/stderr"
        bad = 1
      }
    }
    END {
      if (bad) { print "layer check: an include points up (docs/architecture.md)" > "/dev/stderr"; exit 1 }
      print "layer check: every include points down"
    }'
