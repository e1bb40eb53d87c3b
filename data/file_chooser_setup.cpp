// The chooser records are filled by the driver, project and room-correction
// file modules, which are not written yet; until then these set up nothing.
#include "data/file_chooser_setup.h"

namespace kv {

void SetDriverFileFilter(plat::Hwnd) {}
void SetProjectFileFilter(plat::Hwnd) {}
void SetRoomFileFilter(plat::Hwnd) {}

}  // namespace kv
