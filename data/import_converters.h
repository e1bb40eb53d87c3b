// The four converters of other measurement systems' files (IMP; LMS and LAUD; CLIO and
// MLSSA; DAAS): per converter a set-filter function for its open chooser, the chooser, the
// opener that reads the file whole and runs the modal converter dialog, and the dialog
// procedure. Choosers and openers return the dialog's result: 0 nothing imported, 1 a
// curve, 9011 / 9014 / 9015 CLIO / DAAS / LMS Thiele-Small parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/driver_choosers.h"
#include "data/import_parse.h"
#include "data/import_record.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kImportResultNone = 0;
constexpr int32_t kImportResultCurve = 1;
constexpr int32_t kImportResultClioThieleSmall = 9011;
constexpr int32_t kImportResultDaasThieleSmall = 9014;
constexpr int32_t kImportResultLmsThieleSmall = 9015;

// Largest file a converter reads (bytes); a larger one is refused with a message.
constexpr int64_t kMaxImportFileBytes = import_columns::kLargestFileBytes;

// The file of the open converter dialog, read whole (no terminator added), and its length;
// empty outside the dialog.
extern std::vector<char> ImportFileBuffer;
extern int64_t ImportFileLength;
// The full path of that file: the dialog's caption and the name its messages give.
extern std::string ImportFilePath;

// The converters' open-file records, filled by the set-filter functions.
extern FileDialogRecord ImpFileDialogRecord;
extern FileDialogRecord LmsFileDialogRecord;
extern FileDialogRecord ClioFileDialogRecord;
extern FileDialogRecord DaasFileDialogRecord;

void SetImpFileFilter(plat::Hwnd owner);
void SetLmsFileFilter(plat::Hwnd owner);
void SetClioFileFilter(plat::Hwnd owner);
void SetDaasFileFilter(plat::Hwnd owner);

// Run the open chooser on `file_name` (2048 bytes, as is `file_title`); a chosen file is
// opened with the converter's opener (after `chosen`, when given) and its result returned, a
// cancel returns 0.
int32_t ChooseImpFile(plat::Hwnd owner, char* file_name, char* file_title,
                      FileChosenStep chosen = nullptr);
int32_t ChooseLmsFile(plat::Hwnd owner, char* file_name, char* file_title,
                      FileChosenStep chosen = nullptr);
int32_t ChooseClioFile(plat::Hwnd owner, char* file_name, char* file_title,
                       FileChosenStep chosen = nullptr);
int32_t ChooseDaasFile(plat::Hwnd owner, char* file_name, char* file_title,
                       FileChosenStep chosen = nullptr);

// Read the file at `path` into ImportFileBuffer and run the converter dialog. A file that
// cannot be opened or read shows a warning whose text is the path (a file above the size
// limit: "File Too Large To Import" and the path) and returns 0. The buffer is freed when
// the dialog ends.
int32_t OpenImpImportDialog(plat::Hwnd owner, const char* path);
int32_t OpenLmsImportDialog(plat::Hwnd owner, const char* path);
int32_t OpenClioImportDialog(plat::Hwnd owner, const char* path);
int32_t OpenDaasImportDialog(plat::Hwnd owner, const char* path);

// The dialog procedures of "ImportImpBox", "ImportLmsBox", "ImportClioBox" and
// "ImportDaasBox". They edit the current driver record and the column settings of the
// preferences record.
plat::LResult ImportImpBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);
plat::LResult ImportLmsBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);
plat::LResult ImportClioBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam);
plat::LResult ImportDaasBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam);

// ---- Steps shared by the converter dialogs and the CLIO balloon importer -------------------
// The column settings words (include 0..4, erase lines, total columns) of the preferences
// record that the dialogs read and write.
constexpr int32_t kImportEraseLinesWord = import_columns::kEraseLinesWord;
constexpr int32_t kImportTotalColumnsWord = import_columns::kTotalColumnsWord;
ImportColumnSettings ColumnSettingsOf(const int32_t* words);
// The column edits (erase lines, total columns, the five include checks) from the words.
void ShowColumnEdits(plat::Hwnd dialog, const int32_t* words);
// The two count edits, whole numbers each: "Erase Lines" from 0 to one line per byte of the
// largest file an import reads, "Total Columns" the numbers per row the parser reads (2 to 5).
// "" (and the count stored in `value`) when the whole text of edit `id` passes; else "<name>
// <text> Out Of Range (<low>-<high>...)".
std::string ColumnCountTextFault(int32_t id, const std::string& text, int32_t* value = nullptr);
// The total columns and erase lines edits into the words, each only when its whole text
// passes; returns the first refusal, "" when both pass.
std::string TakeColumnEdits(plat::Hwnd dialog, int32_t* words);
// A notification of a count edit; false when `id` is neither. A keystroke's text that passes
// goes into `words`; leaving the edit with another shows the refusal and puts back, into the
// edit and `words`, the text last accepted (shown at opening or left with), whole.
bool ColumnCountEditNotified(plat::Hwnd dialog, int32_t id, uint32_t code, int32_t* words);

// The three correction edits as typed, whole.
struct TypedCorrections {
  std::string efficiency, delay, scale;
  CorrectionTexts View() const { return {efficiency, delay, scale}; }
};
TypedCorrections ReadTypedCorrections(plat::Hwnd dialog);

// The length readout (the file's length, cut to 6 characters) and the correction edits from
// the current driver record, each then held to its record text's range (checked_edits.h): a
// keystroke's text is taken only when it passes, and leaving an edit with another shows the
// refusal and puts back the text it was last left with.
void ShowLengthAndCorrections(plat::Hwnd dialog, int64_t file_length);
// A notification of a correction edit; false when `id` is none of them.
bool CorrectionEditNotified(plat::Hwnd dialog, int32_t id, uint32_t code);

// The warning of a refused import, naming `path` where the file is at fault; nothing for
// kImported. kCorrectionRefused shows the refusal of the dialog's correction edits.
// `refusal`: the value refused by a kParameterRefused import, the run of a kNotANumber one
// ("Line 12: 1.2.3 Is Not A Number", the path on the next line).
void ShowImportRefusal(plat::Hwnd dialog, ImportStatus status, const std::string& path,
                       const std::string& refusal = "");

}  // namespace kv
