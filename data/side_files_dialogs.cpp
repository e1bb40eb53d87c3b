// The text impulse dialog and the two notes dialogs.
#include "data/side_files_dialogs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "data/driver_file.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_import_txt_ir.h"
#include "resources/dialog_notes.h"
#include "shell/frame.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv {

namespace {

constexpr size_t kCountChars = 8;  // the length and count readouts are cut to this

// The three edits, each read whole: a factor within [kTxtIrMinFactor, kTxtIrMaxFactor], the
// bin a whole number within [0, kTxtIrMaxBin].
struct TxtIrEdit {
  int32_t id;
  const char* name;
  double low;
  double high;
  bool whole_number;
};
constexpr TxtIrEdit kTxtIrEdits[3] = {
    {kTxtIrInputEdit, "Input Factor", kTxtIrMinFactor, kTxtIrMaxFactor, false},
    {kTxtIrReferenceEdit, "Reference Factor", kTxtIrMinFactor, kTxtIrMaxFactor, false},
    {kTxtIrBinEdit, "FFT Bin", 0.0, double(kTxtIrMaxBin), true}};
// The last accepted text of each edit: the one shown at the opening or left with.
std::string TxtIrKept[3];

std::string TxtIrFault(const TxtIrEdit& e, const std::string& text, double* value) {
  double number = 0.0;
  std::string fault = ValueTextFault(e.name, text.c_str(), e.low, e.high, "", &number);
  if (fault.empty() && e.whole_number && number != std::floor(number))
    fault = std::string(e.name) + " " + text + " Out Of Range (0-" +
            std::to_string(kTxtIrMaxBin) + ")";
  if (fault.empty() && value != nullptr) *value = number;
  return fault;
}

// Leaving an edit with a text its range refuses: the refusal, and the last accepted text back.
void LeaveTxtIrEdit(plat::Hwnd dialog, size_t k) {
  const TxtIrEdit& e = kTxtIrEdits[k];
  const std::string text = plat::GetDlgItemText(dialog, e.id);
  const std::string fault = TxtIrFault(e, text, nullptr);
  if (fault.empty()) {
    TxtIrKept[k] = text;
    return;
  }
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  plat::SetDlgItemText(dialog, e.id, TxtIrKept[k]);
}

std::string Cut(const std::string& text, size_t n) {
  return text.substr(0, n);
}

void InitTxtIr(plat::Hwnd dialog) {
  const TxtImpulseImportRecord& v = TxtImpulseImportValues;
  char text[64];
  std::snprintf(text, sizeof text, "%ld", long(v.file_length));
  plat::SetDlgItemText(dialog, kTxtIrLengthStatic, Cut(text, kCountChars));
  std::snprintf(text, sizeof text, "%ld", long(v.point_count));
  plat::SetDlgItemText(dialog, kTxtIrPointsStatic, Cut(text, kCountChars));
  std::snprintf(text, sizeof text, "%f", double(v.input_factor));
  plat::SetDlgItemText(dialog, kTxtIrInputEdit, text);
  std::snprintf(text, sizeof text, "%f", double(v.reference_factor));
  plat::SetDlgItemText(dialog, kTxtIrReferenceEdit, text);
  std::snprintf(text, sizeof text, "%d", v.fft_bin);
  plat::SetDlgItemText(dialog, kTxtIrBinEdit, text);
  for (size_t k = 0; k < std::size(kTxtIrEdits); ++k)
    TxtIrKept[k] = plat::GetDlgItemText(dialog, kTxtIrEdits[k].id);
  const char* caption = MeasurementPageKind == 1 ? EssPageFileName : MlsPageFileName;
  plat::SetWindowText(dialog, std::string(FieldText(caption, kPageFileNameSize)));
  plat::SetFocus(plat::GetDlgItem(dialog, kTxtIrInputEdit));
}

// "Import": every text whole and within its range, else the first refusal and the dialog stays
// with the values unchanged.
void ImportTxtIr(plat::Hwnd dialog) {
  double values[3] = {};
  for (size_t k = 0; k < std::size(kTxtIrEdits); ++k) {
    const std::string fault =
        TxtIrFault(kTxtIrEdits[k], plat::GetDlgItemText(dialog, kTxtIrEdits[k].id), &values[k]);
    if (fault.empty()) continue;
    plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return;
  }
  TxtImpulseImportRecord& v = TxtImpulseImportValues;
  v.input_factor = LimitTxtIrFactor(values[0]);
  v.reference_factor = LimitTxtIrFactor(values[1]);
  v.fft_bin = LimitTxtIrBin(values[2]);
  plat::EndDialog(dialog, 1);
}

// The notes procedures differ only in the record text they edit.
using NotesField = char* (*)();
char* ProjectNotesField() {
  ProjectRecord* project = ProjectSlotRecord(0);
  return project != nullptr ? project->notes : nullptr;
}
char* DriverNotesField() {
  return CurrentDriverRecord != nullptr ? CurrentDriverRecord->notes : nullptr;
}

plat::LResult NotesProc(NotesField field, plat::Hwnd dialog, plat::Message message,
                        plat::WParam wParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      if (const char* text = field()) plat::SetDlgItemText(dialog, kNotesEdit, NotesForEdit(text));
      plat::SetFocus(plat::GetDlgItem(dialog, kNotesEdit));
      return 1;
    case plat::Msg::RButtonDown:
      // The copy of the frame to the clipboard belongs to the shell's screen-capture service.
      return 1;
    case plat::Msg::Command:
      if (int32_t(plat::LowWord(wParam)) == kNotesDoneButton) {
        if (char* text = field()) StoreNotes(text, plat::GetDlgItemText(dialog, kNotesEdit));
        plat::EndDialog(dialog, 1);
        return 1;
      }
      // Escape and the close box (Cancel) do nothing: the dialog is left through "Done".
      return 1;
    default:
      return 0;
  }
}

}  // namespace

float LimitTxtIrFactor(double typed) {
  if (std::isnan(typed) || typed < kTxtIrMinFactor) return 1.0f;
  if (typed > kTxtIrMaxFactor) return float(kTxtIrMaxFactor);
  return float(typed);
}

int32_t LimitTxtIrBin(double typed) {
  if (std::isnan(typed) || typed < 0.0) return 0;
  if (typed > double(kTxtIrMaxBin)) return kTxtIrMaxBin;
  return int32_t(typed);
}

plat::LResult ImportTXTIRBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                             plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      InitTxtIr(dialog);
      return 0;  // the focus was set here
    case plat::Msg::Command:
      break;
    default:
      return 0;
  }
  if (plat::HighWord(wParam) == plat::Notification::KillFocus) {
    for (size_t k = 0; k < std::size(kTxtIrEdits); ++k)
      if (kTxtIrEdits[k].id == int32_t(plat::LowWord(wParam))) LeaveTxtIrEdit(dialog, k);
    return 1;
  }
  switch (int32_t(plat::LowWord(wParam))) {
    case kTxtIrImportButton:
      ImportTxtIr(dialog);
      return 1;
    case plat::kIdCancel:
      plat::EndDialog(dialog, 0);
      return 1;
    case kTxtIrPrintButton:
      // Printing by screen capture belongs to the shell's printing service.
      return 1;
    default:
      return 0;
  }
}

int32_t RunImportTxtIrDialog(plat::Hwnd owner) {
  return int32_t(plat::DialogBox(ImportTxtIrTemplate(), owner, ImportTXTIRBox));
}

std::string NotesForEdit(const char* field) {
  // The edit shows CR LF as its own line breaks.
  return std::string(FieldText(field, kNotesTextSize));
}

void StoreNotes(char* field, const std::string& edited) {
  std::string stored;
  stored.reserve(edited.size() + 64);
  for (size_t i = 0; i < edited.size(); ++i) {
    if (edited[i] == '\n' && (i == 0 || edited[i - 1] != '\r')) stored += '\r';
    stored += edited[i];
  }
  // At most 1,019 characters; a line break is not split.
  size_t n = std::min(stored.size(), size_t(kNotesTextSize - 1));
  if (n > 0 && n < stored.size() && stored[n - 1] == '\r' && stored[n] == '\n') --n;
  CopyFieldText(field, kNotesTextSize, std::string_view(stored.data(), n));
}

plat::LResult ProjectNotes(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam) {
  return NotesProc(ProjectNotesField, dialog, message, wParam);
}

plat::LResult DriverNotes(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                          plat::LParam) {
  // Notes changed by "Done" are an edit of the driver, as its typed values are.
  return NotesProc(DriverNotesField, dialog, message, wParam);
}

int32_t RunProjectNotesDialog(plat::Hwnd owner) {
  return int32_t(plat::DialogBox(ProjectNotesTemplate(), owner, ProjectNotes));
}

int32_t RunDriverNotesDialog(plat::Hwnd owner) {
  return int32_t(plat::DialogBox(DriverNotesTemplate(), owner, DriverNotes));
}

}  // namespace kv
