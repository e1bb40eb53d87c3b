// The room model files: a "*.FEM" file is the FemModelRecord and a "*.DEL" file the
// DelModelRecord, each written whole (no header). A file is read into a scratch record and
// checked field by field before it replaces the model, so a refused file changes nothing;
// the loaders then rebuild what the record does not hold (mode shapes, the response plot's
// curve, the element size, the coordinates and element tables).
#pragma once

#include <cstdint>
#include <string>

#include "data/driver_choosers.h"
#include "platform/window.h"
#include "records/room_store.h"

namespace kv {

constexpr int64_t kFemFileSize = 321276;
constexpr int64_t kDelFileSize = 269152;
constexpr int32_t kRoomModelChooserBufferSize = 2048;
constexpr int32_t kModeShapeColumns = kRoomNodeCapacityMax + 2;

// The FEM chooser's name and title (the DEL files use the room-correction pair).
extern char FemFileName[kRoomModelChooserBufferSize];
extern char FemFileTitle[kRoomModelChooserBufferSize];

extern FileDialogRecord FemFileDialogRecord;  // "FEM Files (*.FEM)"
extern FileDialogRecord DelFileDialogRecord;  // "DEL Files (*.DEL)"

// Empty when the record can be loaded; else the first problem found, in the form
// "%s %d Out Of Range (%d-%d)" where a number is out of its range.
std::string CheckFemRecord(const FemModelRecord& record);
std::string CheckDelRecord(const DelModelRecord& record);

// 1 = the model was replaced by the file and restored; 0 = not: a warning names the path
// (not readable, or read short) or says "This File is NOT Recognized" (wrong size, or a field
// out of range, with the problem after a blank line). A refused file changes nothing.
int32_t ReadFemFile(plat::Hwnd owner, const char* path);
int32_t ReadDelFile(plat::Hwnd owner, const char* path);
// 1 = written whole (atomically); 0 = not: a warning names the path and an old file stays.
int32_t WriteFemFile(plat::Hwnd owner, const char* path);
int32_t WriteDelFile(plat::Hwnd owner, const char* path);

// The loaders, run after a read: the shapes of mode rows 0-19 into their columns of
// modeShapes, 750 words of the response into buffer 0 of the model's curve store, the
// element size, and the geometry of the stored numbering. 0.
int32_t RestoreFemModeShapes();
int32_t ApplyDelFile();

// Chooser, then reader or writer: 1 done, else 0 (cancelled, or refused). Open: create
// prompt, read-only hidden; save: overwrite prompt, and a name without extension gets ".FEM"
// or ".DEL".
int32_t ChooseAndOpenFemFile(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ChooseAndSaveFemFile(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ChooseAndOpenDelFile(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ChooseAndSaveDelFile(plat::Hwnd owner, char* file_name, char* file_title);

}  // namespace kv
