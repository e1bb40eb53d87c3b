// Set-filter functions, choosers and openers of the four import converters, and the file
// buffer their dialogs read.
#include "data/import_converters.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "data/driver_file.h"
#include "platform/dialog.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "resources/dialog_import_column.h"
#include "resources/dialog_import_daas.h"
#include "shell/frame.h"

namespace kv {

// Holds the chosen file for as long as its converter dialog runs. A Choose function runs the
// chooser and hands the path to an opener. The opener has ReadImportFile fill this buffer, its
// length and its path, and the modal dialog procedure then parses it. RunConverter empties all
// three afterwards, so a view of the buffer must not be kept beyond the dialog.
std::vector<char> ImportFileBuffer;
int64_t ImportFileLength = 0;
std::string ImportFilePath;

// These outlive a single command. A converter's set-filter function has to run before its chooser,
// because Choose itself refreshes just the owner and the flags.
FileDialogRecord ImpFileDialogRecord;
FileDialogRecord LmsFileDialogRecord;
FileDialogRecord ClioFileDialogRecord;
FileDialogRecord DaasFileDialogRecord;

namespace {

// Given as the capacity of the name and of the title buffer alike, so it must stay equal to
// kImportChooserBufferSize, and a caller must not pass shorter buffers.
constexpr int32_t kImportNameBufferSize = 2048;  // the frame's chooser buffers

void FillRecord(FileDialogRecord& record, plat::Hwnd owner, std::vector<plat::FileFilter> filters) {
  FillFileDialogRecord(record, owner, std::move(filters), kImportNameBufferSize,
                       kImportNameBufferSize);
}

// Common path of the four choosers; `opener` decides which converter dialog follows.
int32_t Choose(FileDialogRecord& record, plat::Hwnd owner, char* file_name, char* file_title,
               int32_t (*opener)(plat::Hwnd, const char*), FileChosenStep chosen) {
  record.owner = owner;
  record.flags = kChooserOpenFlags;
  // A record with structure size 0 goes to the dialog with both capacities 0 as well, so it claims
  // no room in the caller's buffers.
  if (record.structure_size == 0) record.name_buffer_size = record.title_buffer_size = 0;
  // Any return other than 1 counts as a cancel, and `chosen` is then not run, so the caller's
  // windows stay open.
  if (RunFileDialog(record, false, file_name, file_title) != 1) return kImportResultNone;
  // Runs before the file is read: what it closes stays closed even when the opener then refuses
  // the file.
  if (chosen != nullptr) chosen(owner);
  return opener(owner, file_name);
}

void Warn(plat::Hwnd owner, const std::string& text) {
  plat::MessageBox(owner, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

// Reads the whole file into ImportFileBuffer; false after the warning.
bool ReadImportFile(plat::Hwnd owner, const char* path) {
  // Emptied first, so that every refusal below leaves no earlier file's bytes behind.
  ImportFileBuffer.clear();
  ImportFileLength = 0;
  // A null path becomes an empty name, which is not a regular file and so ends in the warning.
  const std::string name = path != nullptr ? path : "";
  std::error_code error;
  // The error_code overloads report failure without throwing; a folder or a missing file fails
  // here.
  const bool regular = std::filesystem::is_regular_file(name, error);
  const uintmax_t size = regular ? std::filesystem::file_size(name, error) : 0;
  // `error` is tested before `size` is used, because a failing file_size returns the largest
  // uintmax_t value.
  if (!regular || error) {
    Warn(owner, name);
    return false;
  }
  if (size > uintmax_t(kMaxImportFileBytes)) {
    Warn(owner, "File Too Large To Import\n" + name);
    return false;
  }
  std::vector<char> buffer(size_t(size) + 1);  // one spare byte: a file that grew is seen
  const plat::ReadResult read = plat::ReadWholeFile(name.c_str(), buffer.data(), buffer.size());
  // For a file of 100 bytes the buffer has 101: a read of 99 (the file shrank) or of 101 (it grew)
  // both differ from 100 and are refused.
  if (read.status != plat::FileStatus::Ok || read.bytesRead != size_t(size)) {
    Warn(owner, name);
    return false;
  }
  // Drops the spare byte, so the buffer's size equals ImportFileLength.
  buffer.resize(size_t(size));
  ImportFileBuffer = std::move(buffer);
  ImportFileLength = int64_t(size);
  ImportFilePath = name;
  return true;
}

// Reads the file, runs the dialog modally on it and turns the dialog's end value into an import
// result.
int32_t RunConverter(plat::Hwnd owner, const char* path, const plat::DialogTemplate& tmpl,
                     plat::WndProc proc) {
  if (!ReadImportFile(owner, path)) return kImportResultNone;
  const intptr_t result = plat::DialogBox(tmpl, owner, proc);
  ImportFileBuffer.clear();
  // clear() keeps the capacity; this asks for the memory of a large file to be given back.
  ImportFileBuffer.shrink_to_fit();
  ImportFileLength = 0;
  ImportFilePath.clear();
  // Just the four known codes pass. A cancel or any other value becomes 0, so the import tail
  // refreshes nothing. A new result code needs a case here and in IsImportResult.
  switch (result) {
    case kImportResultCurve:
    case kImportResultClioThieleSmall:
    case kImportResultDaasThieleSmall:
    case kImportResultLmsThieleSmall:
      return int32_t(result);
    default:
      return kImportResultNone;
  }
}

}  // namespace

void SetImpFileFilter(plat::Hwnd owner) {
  FillRecord(ImpFileDialogRecord, owner,
             {{"IMP Files (*.FRD)", "*.frd"},
              {"IMP Files (*.IMP)", "*.imp"},
              {"IMP Files (*.ZMA)", "*.zma"},
              {"All Files (*.FRD;*.IMP;*.ZMA)", "*.frd;*.imp;*.zma"}});
}

// Serves LAUD files too: commands 402 and 406 both come here.
void SetLmsFileFilter(plat::Hwnd owner) {
  FillRecord(LmsFileDialogRecord, owner,
             {{"LMS Files (*.TXT)", "*.txt"},
              {"LMS Files (*.DAT)", "*.dat"},
              {"LAUD Files (*.FRD)", "*.frd"},
              {"LAUD Files (*.ZMA)", "*.zma"},
              {"All Files (*.TXT;*.DAT;*.FRD;*.ZMA)", "*.txt;*.dat;*.frd;*.zma"}});
}

// Serves the MLSSA command as well, which runs the CLIO converter.
void SetClioFileFilter(plat::Hwnd owner) {
  FillRecord(ClioFileDialogRecord, owner,
             {{"CLIO Files (*.TXT)", "*.txt"}, {"All Files (*.*)", "*.*"}});
}

void SetDaasFileFilter(plat::Hwnd owner) {
  FillRecord(DaasFileDialogRecord, owner,
             {{"DAAS Files (*.AMP)", "*.amp"},
              {"DAAS Files (*.IMP)", "*.imp"},
              {"DAAS Files (*.PHA)", "*.pha"},
              {"DAAS Files (*.PHE)", "*.phe"},
              {"DAAS Files (*.TS)", "*.ts"},
              {"All Files (*.AMP;*.IMP;*.PHA;*.PHE;*.TS)", "*.amp;*.imp;*.pha;*.phe;*.ts"}});
}

int32_t ChooseImpFile(plat::Hwnd owner, char* file_name, char* file_title,
                      FileChosenStep chosen) {
  return Choose(ImpFileDialogRecord, owner, file_name, file_title, OpenImpImportDialog, chosen);
}
int32_t ChooseLmsFile(plat::Hwnd owner, char* file_name, char* file_title,
                      FileChosenStep chosen) {
  return Choose(LmsFileDialogRecord, owner, file_name, file_title, OpenLmsImportDialog, chosen);
}
int32_t ChooseClioFile(plat::Hwnd owner, char* file_name, char* file_title,
                       FileChosenStep chosen) {
  return Choose(ClioFileDialogRecord, owner, file_name, file_title, OpenClioImportDialog, chosen);
}
int32_t ChooseDaasFile(plat::Hwnd owner, char* file_name, char* file_title,
                       FileChosenStep chosen) {
  return Choose(DaasFileDialogRecord, owner, file_name, file_title, OpenDaasImportDialog, chosen);
}

int32_t OpenImpImportDialog(plat::Hwnd owner, const char* path) {
  return RunConverter(owner, path, ImportImpTemplate(), ImportImpBox);
}
int32_t OpenLmsImportDialog(plat::Hwnd owner, const char* path) {
  return RunConverter(owner, path, ImportLmsTemplate(), ImportLmsBox);
}
int32_t OpenClioImportDialog(plat::Hwnd owner, const char* path) {
  return RunConverter(owner, path, ImportClioTemplate(), ImportClioBox);
}
int32_t OpenDaasImportDialog(plat::Hwnd owner, const char* path) {
  return RunConverter(owner, path, ImportDaasTemplate(), ImportDaasBox);
}

}  // namespace kv
