// The frame's start-up fills the shared chooser records through these; the
// driver, project and room-correction file modules own the records.
#include "data/file_chooser_setup.h"

#include "data/driver_file.h"
#include "data/project_file.h"
#include "data/side_files_room.h"

namespace kv {

void SetDriverFileFilter(plat::Hwnd owner) {
  FillDriverFileDialogRecord(owner);
}
void SetProjectFileFilter(plat::Hwnd owner) {
  FillProjectFileDialogRecord(owner);
}
void SetRoomFileFilter(plat::Hwnd owner) {
  FillRoomFileDialogRecord(owner);
}

}  // namespace kv
