// File-dialog records and the choosers that run them: the record type shared by the driver
// and project file choosers, and the five per-kind driver-file choosers of the "ProjectFile"
// dialog with their program-wide name buffers (the last file chosen of each kind).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/driver_record.h"
#include "platform/filedialog.h"
#include "platform/window.h"

namespace kv {

// Chooser flags as the records keep them.
constexpr uint32_t kChooserOverwritePrompt = 2;  // save: ask before replacing
constexpr uint32_t kChooserHideReadOnly = 4;     // open
constexpr uint32_t kChooserCreatePrompt = 8192;  // open
constexpr uint32_t kChooserOpenFlags = kChooserHideReadOnly | kChooserCreatePrompt;  // 8196

// One file chooser's set-up: owner, filter pairs, the 1-based filter shown first (0 = the
// first), the sizes of the caller's name and title buffers, default extension ("*.*" means
// none) and flags.
struct FileDialogRecord {
  int32_t structure_size = 0;  // 88 once filled
  plat::Hwnd owner = nullptr;
  std::vector<plat::FileFilter> filters;
  int32_t filter_index = 0;
  int32_t name_buffer_size = 0;
  int32_t title_buffer_size = 0;
  std::string default_extension;
  uint32_t flags = 0;
};
constexpr int32_t kFileDialogRecordSize = 88;

// Runs the open (or, with `save`, the save) chooser of the record, preselecting the name in
// `name_buffer`. When a file was chosen whose path fits the record's name buffer size, the
// full path goes into `name_buffer` and its last component into `title_buffer` (each cut to
// its record size) and 1 is returned; otherwise 0 and both buffers are unchanged.
int32_t RunFileDialog(const FileDialogRecord& record, bool save, char* name_buffer,
                      char* title_buffer);

// Resets `record` and fills it as every chooser does: size, owner, filters, the sizes of the
// caller's name and title buffers, default extension ("*.*" means none), the filter shown first
// (1-based, 0 = the first); flags start at 0.
void FillFileDialogRecord(FileDialogRecord& record, plat::Hwnd owner,
                          std::vector<plat::FileFilter> filters, int32_t name_buffer_size,
                          int32_t title_buffer_size, const char* default_extension = "*.*",
                          int32_t filter_index = 0);

// A step a command runs once the user has chosen a file, before the file is read (for example
// closing the screens the file will change); not run when the chooser was cancelled.
using FileChosenStep = void (*)(plat::Hwnd owner);

// Runs the chooser of `record` as the file menus do: fills it with `set_up` first when it was
// never filled, takes `owner` and the open flags (or, with `save`, the overwrite prompt), then
// runs RunFileDialog and returns its result.
int32_t RunFileChooser(FileDialogRecord& record, void (*set_up)(plat::Hwnd), plat::Hwnd owner,
                       bool save, char* name_buffer, char* title_buffer);

// ---- The ProjectFile dialog's driver-file choosers ---------------------------------
constexpr int32_t kDriverChooserBufferSize = 2048;

// The last chosen file of each kind (full path, and file title), shared by all three
// project slots and empty at start.
extern char DriverKindFileNames[kDriverSlotCount][kDriverChooserBufferSize];
extern char DriverKindFileTitles[kDriverSlotCount][kDriverChooserBufferSize];

// The chooser record of each kind, filled by the set-up routines below.
extern FileDialogRecord DriverKindDialogRecords[kDriverSlotCount];

// Fill their kind's record completely (owner, the kind's one filter pair, 2048-byte buffers,
// filter index 0, default extension "*.*", flags 0).
void SetWooferFileFilter(plat::Hwnd owner);
void SetUpperBassFileFilter(plat::Hwnd owner);
void SetMidrangeFileFilter(plat::Hwnd owner);
void SetTweeterFileFilter(plat::Hwnd owner);
void SetSuperTweeterFileFilter(plat::Hwnd owner);

// Set owner and the open flags (8196) in their kind's record and run the open chooser; non-zero
// when a file was chosen (the full path is then in `file_name`).
int32_t ChooseWooferFile(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ChooseUpperBassFile(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ChooseMidrangeFile(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ChooseTweeterFile(plat::Hwnd owner, char* file_name, char* file_title);
int32_t ChooseSuperTweeterFile(plat::Hwnd owner, char* file_name, char* file_title);

// The set-up and chooser of a kind by its DriverSlot number (0..4; others do nothing / 0).
void SetDriverKindFileFilter(int32_t kind, plat::Hwnd owner);
int32_t ChooseDriverKindFile(int32_t kind, plat::Hwnd owner, char* file_name, char* file_title);

}  // namespace kv
