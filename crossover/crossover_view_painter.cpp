// Do-nothing crossover view painter and scale dialog. The schematic's input handler lives in
// cad_edit_input.cpp.
#include "crossover/crossover_view_painter.h"

namespace kv {

void PaintPendingCrossoverView(plat::Hwnd, plat::Dc&) {}
plat::LResult PendingCrossoverPageProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}
void DrawComponentValueList(plat::Hwnd, int32_t) {}
void RunCadScalesDialog(plat::Hwnd) {}

}  // namespace kv
