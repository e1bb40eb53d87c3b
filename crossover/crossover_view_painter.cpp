// Do-nothing crossover view painter, schematic input and scale dialog.
#include "crossover/crossover_view_painter.h"

namespace kv {

void PaintPendingCrossoverView(plat::Hwnd, plat::Dc&) {}
plat::LResult PendingCrossoverPageProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}
void HandleCadSchematicInput(plat::Message, plat::LParam) {}
void ClearCadSchematicInputState() {}
void DrawComponentValueList(plat::Hwnd, int32_t) {}
void RunCadScalesDialog(plat::Hwnd) {}

}  // namespace kv
