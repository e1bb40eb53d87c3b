// Do-nothing crossover view painter. The schematic's input handler lives in cad_edit_input.cpp, the
// component value list in component_value_list.cpp.
#include "crossover/schematic/crossover_view_painter.h"

namespace kv {

void PaintPendingCrossoverView(plat::Hwnd, plat::Dc&) {}

}  // namespace kv
