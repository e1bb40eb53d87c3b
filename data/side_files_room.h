// Room-correction files ("*.cor"): the RoomCorrectionRecord of the room-correction screen
// written and read whole (30,180 bytes, no header); its first two words are the system range
// codes it was built with, which the reader compares with the current ones.
#pragma once

#include <cstdint>

#include "data/driver_choosers.h"
#include "platform/window.h"

namespace kv {

constexpr int64_t kRoomCorrectionFileSize = 30180;
constexpr int32_t kRoomFileNameSize = 256;

// 1 = the record was loaded (also after the range notice; the system range stays); 0 = not
// loaded: the file could not be opened or read (a warning names it), or its size or range
// codes are not those of a room-correction file, or a float of it is not finite ("This File
// is NOT Recognized"); the record is then unchanged.
int32_t ReadRoomCorrectionFile(plat::Hwnd owner, const char* path);
// 1 written, 0 not creatable (a warning names the file; an old file stays as it was).
int32_t WriteRoomCorrectionFile(plat::Hwnd owner, const char* path);

// The room chooser record ("ROOM Files (*.cor)", "*.cor"; 256-character buffers). The frame's
// set-up of the room chooser fills it; the choosers fill it themselves when it is empty.
extern FileDialogRecord RoomFileDialogRecord;
void FillRoomFileDialogRecord(plat::Hwnd owner);
// Open chooser then reader (1 loaded, else 0 or the chooser's result); save chooser then
// writer (1 written, else 0 or the chooser's result). Name buffers of 256 characters.
int32_t ChooseAndOpenRoomFile(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ChooseAndSaveRoomFile(plat::Hwnd owner, char* file_name, char* file_title);

}  // namespace kv
