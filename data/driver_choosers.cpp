// The chooser runner over the platform's file choosers, and the five driver-kind choosers of
// the "ProjectFile" dialog.
#include "data/driver_choosers.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "records/record_text.h"

namespace kv {

// The kind number indexes these arrays, the records below and kDriverFileFilters alike. Choosing
// takes two steps: the kind's set-up fills its record, then its chooser runs that record through
// RunFileDialog.
char DriverKindFileNames[kDriverSlotCount][kDriverChooserBufferSize] = {};
char DriverKindFileTitles[kDriverSlotCount][kDriverChooserBufferSize] = {};
FileDialogRecord DriverKindDialogRecords[kDriverSlotCount];

// Both buffers stay untouched until a path has been chosen and found to fit, so a cancelled
// chooser keeps the caller's previous file.
int32_t RunFileDialog(const FileDialogRecord& record, bool save, char* name_buffer,
                      char* title_buffer) {
  plat::FileRequest request;
  request.owner = record.owner;
  request.filters = record.filters;
  // The record counts filters from 1 and the request from 0: 0 and 1 both select the first filter,
  // 2 the second.
  request.filterIndex = record.filter_index > 0 ? record.filter_index - 1 : 0;
  if (record.default_extension != "*.*") request.defaultExtension = record.default_extension;
  if (name_buffer != nullptr && record.name_buffer_size > 0)
    request.initialName = std::string(FieldText(name_buffer, size_t(record.name_buffer_size)));
  request.overwritePrompt = (record.flags & kChooserOverwritePrompt) != 0;
  // With the create prompt a name that does not exist yet may be given (the chooser asks).
  request.mustExist = (record.flags & kChooserCreatePrompt) == 0;

  const std::optional<plat::FileChoice> choice =
      save ? plat::ChooseSaveFile(request) : plat::ChooseOpenFile(request);
  if (!choice) return 0;
  // A path that does not fit the caller's buffer is refused as the chooser would: a cut
  // path would name another file.
  if (name_buffer == nullptr || choice->path.size() + 1 > size_t(record.name_buffer_size)) return 0;
  // The size check above includes the terminator, so a 2048-byte buffer takes a path of at most
  // 2047 characters and this copy never cuts it.
  CopyFieldText(name_buffer, size_t(record.name_buffer_size), choice->path);
  if (title_buffer != nullptr && record.title_buffer_size > 0) {
    // The title is the part after the last slash, or the whole path when there is none. Unlike the
    // path it may be cut to its buffer.
    const size_t slash = choice->path.find_last_of('/');
    const std::string_view title = slash == std::string::npos
                                       ? std::string_view(choice->path)
                                       : std::string_view(choice->path).substr(slash + 1);
    CopyFieldText(title_buffer, size_t(record.title_buffer_size), title);
  }
  return 1;
}

void FillFileDialogRecord(FileDialogRecord& record, plat::Hwnd owner,
                          std::vector<plat::FileFilter> filters, int32_t name_buffer_size,
                          int32_t title_buffer_size, const char* default_extension,
                          int32_t filter_index) {
  // Starting from an empty record leaves nothing of an earlier fill behind. The non-zero structure
  // size set next is the mark by which RunFileChooser knows the record is filled.
  record = FileDialogRecord{};
  record.structure_size = kFileDialogRecordSize;
  record.owner = owner;
  record.filters = std::move(filters);
  record.filter_index = filter_index;
  record.name_buffer_size = name_buffer_size;
  record.title_buffer_size = title_buffer_size;
  record.default_extension = default_extension;
  record.flags = 0;
}

int32_t RunFileChooser(FileDialogRecord& record, void (*set_up)(plat::Hwnd), plat::Hwnd owner,
                       bool save, char* name_buffer, char* title_buffer) {
  // The set-up routine receives only the owner, so it must fill this same record; if it filled
  // another, the size would stay 0 and it would run again on each call.
  if (record.structure_size == 0) set_up(owner);
  // Owner and flags are set anew on each run, because the record outlives the window that first
  // filled it and may serve both open and save.
  record.owner = owner;
  record.flags = save ? kChooserOverwritePrompt : kChooserOpenFlags;
  return RunFileDialog(record, save, name_buffer, title_buffer);
}

void SetDriverKindFileFilter(int32_t kind, plat::Hwnd owner) {
  if (kind < 0 || kind >= kDriverSlotCount) return;
  FillFileDialogRecord(DriverKindDialogRecords[kind], owner,
                       {{kDriverFileFilters[kind].text, kDriverFileFilters[kind].pattern}},
                       kDriverChooserBufferSize, kDriverChooserBufferSize);
}

int32_t ChooseDriverKindFile(int32_t kind, plat::Hwnd owner, char* file_name, char* file_title) {
  // Unlike RunFileChooser this does not fill the record. The kind's set-up must have run before:
  // in an unfilled record the name buffer size is 0, no path fits, and even a chosen file gives 0.
  if (kind < 0 || kind >= kDriverSlotCount) return 0;
  FileDialogRecord& r = DriverKindDialogRecords[kind];
  r.owner = owner;
  r.flags = kChooserOpenFlags;
  return RunFileDialog(r, false, file_name, file_title);
}

// These five fix the kind, which gives them the plain owner-only signature that RunFileChooser
// accepts as a set-up step.
void SetWooferFileFilter(plat::Hwnd owner) {
  SetDriverKindFileFilter(kDriverSlotWoofer, owner);
}
void SetUpperBassFileFilter(plat::Hwnd owner) {
  SetDriverKindFileFilter(kDriverSlotUpperBass, owner);
}
void SetMidrangeFileFilter(plat::Hwnd owner) {
  SetDriverKindFileFilter(kDriverSlotMidrange, owner);
}
void SetTweeterFileFilter(plat::Hwnd owner) {
  SetDriverKindFileFilter(kDriverSlotTweeter, owner);
}
void SetSuperTweeterFileFilter(plat::Hwnd owner) {
  SetDriverKindFileFilter(kDriverSlotSuperTweeter, owner);
}

// The five choosers below each need the set-up of the same kind to have run first.
int32_t ChooseWooferFile(plat::Hwnd owner, char* file_name, char* file_title) {
  return ChooseDriverKindFile(kDriverSlotWoofer, owner, file_name, file_title);
}
int32_t ChooseUpperBassFile(plat::Hwnd owner, char* file_name, char* file_title) {
  return ChooseDriverKindFile(kDriverSlotUpperBass, owner, file_name, file_title);
}
int32_t ChooseMidrangeFile(plat::Hwnd owner, char* file_name, char* file_title) {
  return ChooseDriverKindFile(kDriverSlotMidrange, owner, file_name, file_title);
}
int32_t ChooseTweeterFile(plat::Hwnd owner, char* file_name, char* file_title) {
  return ChooseDriverKindFile(kDriverSlotTweeter, owner, file_name, file_title);
}
int32_t ChooseSuperTweeterFile(plat::Hwnd owner, char* file_name, char* file_title) {
  return ChooseDriverKindFile(kDriverSlotSuperTweeter, owner, file_name, file_title);
}

}  // namespace kv
