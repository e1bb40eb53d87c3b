// The FEM and DEL model files are not written yet; until then their choosers
// are set up by nothing.
#include "room/room_file_filters.h"

namespace kv {

void SetFemFileFilter(plat::Hwnd) {}
void SetDelFileFilter(plat::Hwnd) {}

}  // namespace kv
