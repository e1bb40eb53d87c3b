// The circuit files are not written yet; until then their chooser is set up
// by nothing.
#include "crossover/circuit_file_dialog.h"

namespace kv {

void InitCircuitFileDialog(plat::Hwnd) {}

}  // namespace kv
