#!/usr/bin/env bash
# The layer check against planted includes: a copy of the tree passes as it
# stands, and each upward include planted into it fails, naming its file and line.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree is copied once; each case plants its include into the copy and
# puts the file back as it was before the next case.
mkdir -p "$work/tree"
(cd "$root" && find platform numerics resources records store shell app data crossover baffle \
    enclosure measurement instruments system directivity dsp room tools fuzz -type f \( -name '*.h' -o -name '*.cpp' \) \
    -print0 2>/dev/null | tar -cf - --null -T - | tar -xf - -C "$work/tree")

plant() {  # plant FILE INCLUDE: appends the include, keeping the file's text to restore
  cp "$work/tree/$1" "$work/kept"
  printf '#include "%s"\n' "$2" >> "$work/tree/$1"
}
restore() { cp "$work/kept" "$work/tree/$1"; }

failures=0
if ! "$check" "$work/tree" >/dev/null 2>"$work/err"; then
  echo "FAIL: the unchanged tree is refused:"; cat "$work/err"; failures=$((failures + 1))
fi

# file to plant into | include planted | what the check must name
cases=(
  "records/driver_record.h|data/driver_file.h"
  "records/room_store.cpp|room/room_view_painter.h"
  "store/cad_store.cpp|crossover/schematic/cad_nets.h"
  "store/cad_labels.h|crossover/solver/cad_plot_settings.h"
  "crossover/solver/nodal_solve.cpp|crossover/optimizer/optimizer_evaluation.h"
  "crossover/optimizer/optimizer_validation.cpp|crossover/plots/live_resolve.h"
  "enclosure/solver/bandpass_frame.h|enclosure/screens/thd_engine.h"
  "system/solver/system_network.h|system/screens/polar_views.h"
  "dsp/solver/fir_design.h|dsp/dsp_view_painter.h"
  "dsp/solver/fir_design.h|dsp/screens/digital_filter_plot.h"
  "dsp/screens/equalizer_plot.cpp|room/screens/tab_fem_page_common.h"
  "room/image/room_check.cpp|room/room_view_painter.h"
  "room/fem/fem_mesh.cpp|room/room_view_painter.h"
  "room/fem/fem_mesh.cpp|room/del/del_floor_plan.h"
  "room/del/del_presets.cpp|room/room_view_painter.h"
  "room/del/room_model_files.cpp|room/screens/tab_del_page_common.h"
  "room/image/room_check.cpp|room/screens/image_method_control.h"
  "room/screens/tab_fem_mesh_page.cpp|room/room_view_painter.h"
  "system/screens/polar_views.h|directivity/processing/turntable_link.h"
  "directivity/processing/turntable_link.cpp|directivity/screens/tab_mls_turntable_page.h"
)
for c in "${cases[@]}"; do
  file=${c%%|*}; target=${c#*|}
  if [[ ! -f $work/tree/$file ]]; then
    echo "FAIL: $file is not in the tree"; failures=$((failures + 1)); continue
  fi
  line=$(( $(wc -l < "$work/tree/$file") + 1 ))
  plant "$file" "$target"
  if "$check" "$work/tree" >/dev/null 2>"$work/err"; then
    echo "FAIL: $file including $target passed"; failures=$((failures + 1))
  elif ! grep -qF "$file:$line: includes \"$target\"" "$work/err"; then
    echo "FAIL: the refusal of $file does not name it and line $line:"; cat "$work/err"
    failures=$((failures + 1))
  fi
  restore "$file"
done

# A downward include from records/ to numerics/ stays allowed.
plant records/record_text.h numerics/fft.h
if ! "$check" "$work/tree" >/dev/null 2>"$work/err"; then
  echo "FAIL: a downward include from records/ was refused:"; cat "$work/err"; failures=$((failures + 1))
fi

if ((failures)); then echo "layer check test: $failures failure(s)"; exit 1; fi
echo "layer check test: every planted upward include was refused"
