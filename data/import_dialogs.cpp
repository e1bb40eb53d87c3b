// The converter dialogs "ImportImpBox", "ImportLmsBox", "ImportClioBox" and
// "ImportDaasBox": they show the statistics and the first lines of ImportFileBuffer, edit
// the corrections of the current driver record (each held to its range as it is typed and
// left) and the column settings of the preferences, and run the all-or-nothing imports of
// import_record on their buttons. A refused import shows its message and leaves the dialog
// open.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "data/checked_edits.h"
#include "data/import_converters.h"
#include "data/import_record.h"
#include "records/record_text.h"
#include "records/whole_value_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "resources/dialog_import_column.h"
#include "resources/dialog_import_daas.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace kv {

namespace {

// Column settings words of the preferences record (a built-in set when it does not exist).
int32_t* SettingsWords() {
  // Static, because callers write through the returned pointer: without a preferences record, the
  // changes last until the program ends. The first five words are the include checks, here columns
  // 1 to 3 on and 4 and 5 off.
  static int32_t fallback[10] = {1, 1, 1, 0, 0, 0, 3, 0, 0, 0};
  return PreferencesRecordPtr != nullptr ? PreferencesRecordPtr->importSettings : fallback;
}

// Built anew from the words at each use, so a toggled column or a changed count counts at the next
// read.
ImportColumnSettings CurrentColumnSettings() {
  return ColumnSettingsOf(SettingsWords());
}

// A view into ImportFileBuffer, not a copy; it holds while the dialog is open, as RunConverter
// clears the buffer afterwards.
std::span<const char> FileText() {
  return std::span<const char>(ImportFileBuffer.data(), ImportFileBuffer.size());
}

std::string Format(const char* format, double value) {
  // snprintf cuts a longer result to 63 characters and still terminates it, which matters for "%f"
  // of very large values.
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "%f" cut to its first 7 characters.
std::string Short(double value) {
  // The cut does not round: 20000 gives "20000.0" and -3.25 gives "-3.2500".
  return Format("%f", value).substr(0, 7);
}

// The right button copies the frame to the clipboard; "Print" prints by screen capture.
void CopyFrameToClipboard() {
  if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
}
void PrintDialog(plat::Hwnd dialog) {
  if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
}

// Cancel imports nothing and leaves the driver as it was, the corrections typed included: they
// reach the record with an import only.
void Cancel(plat::Hwnd dialog) {
  plat::EndDialog(dialog, kImportResultNone);
}

// ---- The column converters ---------------------------------------------------------------

void PaintPreview(plat::Hwnd dialog) {
  plat::Dc* dc = plat::BeginPaint(dialog);
  if (dc == nullptr) return;
  // The area is kept in dialog units and mapped to pixels here, so it follows the dialog's size.
  const plat::Rect area = plat::MapDialogRect(dialog, kImportPreviewUnits);
  dc->FillRect(area, plat::SolidBrush(plat::Rgb(255, 255, 255)));
  // The Select calls return what was selected before; pen, brush and font are put back before
  // EndPaint.
  const plat::Pen pen = dc->SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
  // Hollow, so that Rectangle draws the outline alone over the white area just filled.
  const plat::Brush brush = dc->SelectBrush(plat::HollowBrush());
  dc->Rectangle(area.left, area.top, area.right, area.bottom);
  // The file's characters stand in cells 8 pixels wide and 12 high: a fixed-pitch face that
  // fills them reads as the text it is.
  const plat::Font font = dc->SelectFont(plat::Font{"Courier New", 12, 7, 400});
  dc->SetBkMode(plat::BkMode::Transparent);
  // Keeps long lines and the closing marker from being drawn over the dialog's controls.
  dc->SetClipRect(area);
  // The preview starts where the data does: lines "Erase Lines" drops are not shown.
  const std::span<const char> text = FileText();
  const PreviewLayout layout =
      LayoutPreview(text.subspan(DataStart(text, CurrentColumnSettings().erase_lines)));
  for (size_t l = 0; l < layout.lines.size(); ++l) {
    const std::string_view line = layout.lines[l];
    for (size_t c = 0; c < line.size(); ++c) {
      // The cast matters where char is signed: bytes from 0x80 up would be negative and be skipped
      // as control bytes. A skipped byte still takes up its cell, because the position comes from
      // `c`.
      if (static_cast<unsigned char>(line[c]) < 0x20) continue;  // control bytes stay blank
      dc->TextOut(area.left + 5 + 8 * int32_t(c), area.top + 5 + 12 * int32_t(l), &line[c], 1);
    }
  }
  // The marker takes the row numbered `completed`: with 4 it stands at top + 53.
  dc->TextOut(area.left + 5, area.top + 5 + 12 * layout.completed, "[.......]");
  dc->ClearClip();
  dc->SelectFont(font);
  dc->SelectBrush(brush);
  dc->SelectPen(pen);
  plat::EndPaint(dialog);
}

// The statistics show the first row the settings read (its frequency, magnitude and phase),
// blank when they read none; the preview follows the erased lines.
void ShowFirstRow(plat::Hwnd dialog) {
  // Parses the whole file again with the present settings, though just the first row is shown. An
  // empty result blanks all three readouts, so values from earlier settings do not linger.
  const std::vector<ImportRow> rows = ReadColumnRows(FileText(), CurrentColumnSettings());
  const bool any = !rows.empty();
  plat::SetDlgItemText(dialog, kImportFrequencyReadout,
                       any ? Format("%.1f", rows.front().frequency) : "");
  plat::SetDlgItemText(dialog, kImportMagnitudeReadout,
                       any ? Format("%.2f", rows.front().magnitude) : "");
  plat::SetDlgItemText(dialog, kImportPhaseReadout, any ? Format("%.2f", rows.front().phase) : "");
  // No background erase is asked for, since PaintPreview fills its area white itself.
  plat::InvalidateWindow(dialog, false);
}

bool FillingColumnEdits = false;  // the edits' own notifications while the dialog fills them

// Putting text into the count edits raises their change notifications, and ColumnBox would parse
// the file again for each. The flag holds that back, and a single ShowFirstRow at the end covers
// both edits.
void InitColumnDialog(plat::Hwnd dialog) {
  ShowLengthAndCorrections(dialog, ImportFileLength);
  FillingColumnEdits = true;
  ShowColumnEdits(dialog, SettingsWords());
  FillingColumnEdits = false;
  plat::SetWindowText(dialog, ImportFilePath);
  ShowFirstRow(dialog);
}

// Reads the check as it stood before the click, then sets word and box to the opposite. This
// relies on check boxes that do not flip themselves. The word is what the parser sees, so both
// must change together.
void ToggleColumn(plat::Hwnd dialog, int32_t column) {
  int32_t* words = SettingsWords();
  const bool marked = plat::IsDlgButtonChecked(dialog, kImportIncludeColumn1 + column);
  words[column] = marked ? 0 : 1;
  plat::CheckDlgButton(dialog, kImportIncludeColumn1 + column, !marked);
}

// Runs one curve import from the file. The counts are taken first, then the import parses and
// converts, and the dialog closes just on success. After a refusal it stays open with the typed
// texts, so the user can correct them and press again.
void ImportColumn(plat::Hwnd dialog, ColumnConverter converter, bool amplitude) {
  DriverRecord* record = CurrentDriverRecord;
  if (record == nullptr) return;
  // Taken as typed, without a check here; a text the import refuses comes back as
  // kCorrectionRefused.
  const TypedCorrections typed = ReadTypedCorrections(dialog);
  // The counts are checked again because a bad text is refused on leaving the edit, and an edit
  // that still has the focus has not been left. A passing count is stored even when the other one
  // stops the import.
  if (const std::string fault = TakeColumnEdits(dialog, SettingsWords()); !fault.empty()) {
    plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return;
  }

  ImportReadout readout;
  std::string refusal;
  const ImportStatus status =
      ImportColumnCurve(converter, amplitude, FileText(), CurrentColumnSettings(), typed.View(),
                        SystemFrequencyGrid(), *record, &readout, &refusal);
  if (status != ImportStatus::kImported) {
    ShowImportRefusal(dialog, status, ImportFilePath, refusal);
    return;
  }
  // IMP levels show one decimal, the other cases two: 87.46 reads "87.5" for an IMP amplitude and
  // "87.46" for a CLIO one.
  const char* format = amplitude && converter == ColumnConverter::kImp ? "%.1f" : "%.2f";
  plat::SetDlgItemText(dialog, kImportFrequencyReadout, Format("%.1f", readout.frequency));
  plat::SetDlgItemText(dialog, kImportMagnitudeReadout, Format(format, readout.magnitude));
  plat::SetDlgItemText(dialog, kImportPhaseReadout, Format(format, readout.phase));
  plat::EndDialog(dialog, kImportResultCurve);
}

// Uses neither the column settings nor the corrections, so bad texts in those edits do not stop
// it. `result` must be one of the codes RunConverter lets through, or the caller would take the
// import for a cancel and skip the refresh.
void ImportThieleSmall(plat::Hwnd dialog, ColumnConverter converter, int32_t result) {
  DriverRecord* record = CurrentDriverRecord;
  if (record == nullptr) return;
  std::string refusal;
  const ImportStatus status = ImportKeyedThieleSmall(converter, FileText(), *record, &refusal);
  if (status != ImportStatus::kImported) {
    ShowImportRefusal(dialog, status, ImportFilePath, refusal);
    return;
  }
  plat::EndDialog(dialog, result);
}

// Shared procedure of the IMP, LMS and CLIO dialogs. Commands are offered to the correction edits
// first, then to the count edits, and last matched as buttons. The edits need the id and the
// notification code apart, while the buttons compare the undivided wParam.
plat::LResult ColumnBox(ColumnConverter converter, plat::Hwnd dialog, plat::Message message,
                        plat::WParam wParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      InitColumnDialog(dialog);
      return 1;
    case plat::Msg::Paint:
      PaintPreview(dialog);
      return 1;
    case plat::Msg::RButtonDown:
      CopyFrameToClipboard();
      return 1;
    case plat::Msg::Command:
      break;
    default:
      return 0;
  }
  // The format edits: a changed count re-reads the first row and the preview.
  const int32_t edit = int32_t(plat::LowWord(wParam));
  // Returns false without a current driver, and the command then goes on to the tests below.
  if (CorrectionEditNotified(dialog, edit, plat::HighWord(wParam))) return 1;
  if (ColumnCountEditNotified(dialog, edit, plat::HighWord(wParam), SettingsWords())) {
    // Leaving an edit needs no refresh of its own: when the kept text is put back, setting it
    // raises a change notification that comes through here.
    if (!FillingColumnEdits && plat::HighWord(wParam) == plat::Notification::EditChange)
      ShowFirstRow(dialog);
    return 1;
  }
  // Buttons only: the whole first argument is the id (notifications of the edits differ).
  const int32_t id = int32_t(wParam);
  // The five include ids must be consecutive, as the distance from the first is the settings word:
  // the third box gives 2, which is word 2.
  if (id >= kImportIncludeColumn1 && id < kImportIncludeColumn1 + 5) {
    ToggleColumn(dialog, id - kImportIncludeColumn1);
    ShowFirstRow(dialog);
    return 1;
  }
  switch (id) {
    case plat::kIdCancel:
      Cancel(dialog);
      return 1;
    case kImportPrintButton:
      PrintDialog(dialog);
      return 1;
    case kImportAmplitudeButton:
      ImportColumn(dialog, converter, true);
      return 1;
    case kImportImpedanceButton:
      ImportColumn(dialog, converter, false);
      return 1;
    case kImportLmsThieleSmallButton:
      // The procedure is shared, so the button acts just for its own converter; elsewhere the
      // command counts as handled and does nothing.
      if (converter == ColumnConverter::kLms)
        ImportThieleSmall(dialog, converter, kImportResultLmsThieleSmall);
      return 1;
    case kImportClioThieleSmallButton:
      if (converter == ColumnConverter::kClio)
        ImportThieleSmall(dialog, converter, kImportResultClioThieleSmall);
      return 1;
    default:
      return 0;
  }
}

// ---- The DAAS converter --------------------------------------------------------------------

void ImportDaas(plat::Hwnd dialog, DaasCurve curve) {
  // One press imports one of the four DAAS curves and closes the dialog, so magnitude and phase of
  // the same measurement take two runs of the command. The column settings play no part.
  DriverRecord* record = CurrentDriverRecord;
  if (record == nullptr) return;
  const TypedCorrections typed = ReadTypedCorrections(dialog);
  // One copy of the grid serves both the import and the frequency readout, so the value shown
  // belongs to the grid the curve was put on.
  const FrequencyGridArray grid = SystemFrequencyGrid();
  std::string refusal;
  // No readout is asked for (nullptr); the values shown below come from the record after the
  // import.
  const ImportStatus status =
      ImportDaasCurve(curve, FileText(), typed.View(), grid, *record, nullptr, &refusal);
  if (status != ImportStatus::kImported) {
    ShowImportRefusal(dialog, status, ImportFilePath, refusal);
    return;
  }
  // Picks the SPL or the impedance pair for the readouts. Both halves of the pair are shown
  // although one button was pressed; the other half is whatever the record holds.
  const bool spl = curve == DaasCurve::kSplMagnitude || curve == DaasCurve::kSplPhase;
  // With N grid points the last index is N - 1, so this is the point before the last.
  constexpr size_t k = kFrequencyGridPoints - 2;
  plat::SetDlgItemText(dialog, kImportFrequencyReadout, Short(grid[k]));
  plat::SetDlgItemText(dialog, kImportMagnitudeReadout,
                       Short(spl ? record->curves.spl_db[k] : record->curves.impedance[k]));
  plat::SetDlgItemText(
      dialog, kImportPhaseReadout,
      Short(spl ? record->curves.spl_phase[k] : record->curves.impedance_phase[k]));
  plat::EndDialog(dialog, kImportResultCurve);
}

}  // namespace

// A dialog procedure has no argument that names the converter, so each column dialog gets its own
// thin procedure that fixes it.
plat::LResult ImportImpBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam) {
  return ColumnBox(ColumnConverter::kImp, dialog, message, wParam);
}

plat::LResult ImportLmsBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam) {
  return ColumnBox(ColumnConverter::kLms, dialog, message, wParam);
}

plat::LResult ImportClioBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam) {
  return ColumnBox(ColumnConverter::kClio, dialog, message, wParam);
}

// Procedure of the DAAS dialog. It has no column edits, hence no preview painting and no first row
// to keep up to date; beyond that it follows the order of ColumnBox, with edit notifications
// before buttons.
plat::LResult ImportDaasBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      ShowLengthAndCorrections(dialog, ImportFileLength);
      return 1;
    case plat::Msg::RButtonDown:
      CopyFrameToClipboard();
      return 1;
    case plat::Msg::Command:
      break;
    default:
      return 0;
  }
  if (CorrectionEditNotified(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam)))
    return 1;
  // Compares the whole wParam, as ColumnBox does, so that just plain clicks match the button ids.
  switch (int32_t(wParam)) {
    case plat::kIdCancel:
      Cancel(dialog);
      return 1;
    case kImportPrintButton:
      PrintDialog(dialog);
      return 1;
    case kImportAmplitudeButton:
      ImportDaas(dialog, DaasCurve::kSplMagnitude);
      return 1;
    case kImportDaasSplPhaseButton:
      ImportDaas(dialog, DaasCurve::kSplPhase);
      return 1;
    case kImportImpedanceButton:
      ImportDaas(dialog, DaasCurve::kImpedanceMagnitude);
      return 1;
    case kImportDaasImpedancePhaseButton:
      ImportDaas(dialog, DaasCurve::kImpedancePhase);
      return 1;
    case kImportDaasThieleSmallButton: {
      DriverRecord* record = CurrentDriverRecord;
      if (record == nullptr) return 1;
      std::string refusal;
      const ImportStatus status = ImportDaasThieleSmall(FileText(), *record, &refusal);
      // A refusal leaves the dialog open, so another button can still be tried on the same file.
      if (status != ImportStatus::kImported) {
        ShowImportRefusal(dialog, status, ImportFilePath, refusal);
        return 1;
      }
      plat::EndDialog(dialog, kImportResultDaasThieleSmall);
      return 1;
    }
    default:
      return 0;
  }
}

// ---- Steps shared with the CLIO balloon importer ----------------------------------------------

namespace {

// Ties a count edit to its settings word and its permitted range. The range is a reference, so it
// must name an object that lives as long as the table.
struct ColumnCountEdit {
  int32_t id, word;
  const import_columns::CountRange& range;
};
// A row's position is also its index in KeptColumnCountTexts. The order decides which refusal
// TakeColumnEdits reports when both texts are bad: erase lines before total columns.
constexpr ColumnCountEdit kColumnCountEdits[] = {
    {kImportEraseLinesEdit, kImportEraseLinesWord, import_columns::kEraseLines},
    {kImportTotalColumnsEdit, kImportTotalColumnsWord, import_columns::kTotalColumns},
};

// The last accepted text of each count edit while its dialog is open.
std::string KeptColumnCountTexts[std::size(kColumnCountEdits)];

// The pointer leads into kColumnCountEdits itself, which lets ColumnCountEditNotified work out the
// index by subtraction.
const ColumnCountEdit* FindColumnCountEdit(int32_t id) {
  for (const ColumnCountEdit& e : kColumnCountEdits)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace

// Copies the words without a range check; the counts are checked on their way from the edits into
// the words.
ImportColumnSettings ColumnSettingsOf(const int32_t* words) {
  ImportColumnSettings s;
  for (int32_t i = 0; i < 5; ++i) s.include[i] = words[i];
  s.erase_lines = words[kImportEraseLinesWord];
  s.total_columns = words[kImportTotalColumnsWord];
  return s;
}

void ShowColumnEdits(plat::Hwnd dialog, const int32_t* words) {
  for (size_t k = 0; k < std::size(kColumnCountEdits); ++k) {
    // The stored number becomes the first kept text, so a bad entry made right after opening has
    // something to return to: with 3 stored, typing 9 and leaving brings back "3".
    KeptColumnCountTexts[k] = std::to_string(words[kColumnCountEdits[k].word]);
    plat::SetDlgItemText(dialog, kColumnCountEdits[k].id, KeptColumnCountTexts[k]);
  }
  // Just the value 1 shows as checked; any other word shows as unchecked.
  for (int32_t i = 0; i < 5; ++i)
    plat::CheckDlgButton(dialog, kImportIncludeColumn1 + i, words[i] == 1);
}

std::string ColumnCountTextFault(int32_t id, const std::string& text, int32_t* value) {
  const ColumnCountEdit* e = FindColumnCountEdit(id);
  // An id that is not a count edit gives "" like a passing text, but leaves `value` untouched.
  if (e == nullptr) return {};
  return ImportCountTextFault(e->range, text.c_str(), value);
}

// Goes through both edits even after a refusal. With "x" for erase lines and "4" for total
// columns, 4 is stored and the refusal of "x" is returned.
std::string TakeColumnEdits(plat::Hwnd dialog, int32_t* words) {
  std::string first;
  for (const ColumnCountEdit& e : kColumnCountEdits) {
    std::string fault =
        ColumnCountTextFault(e.id, plat::GetDlgItemText(dialog, e.id), &words[e.word]);
    if (first.empty()) first = std::move(fault);
  }
  return first;
}

// Works in two stages. Any notification tries the text and stores a passing count in `words` at
// once, which keeps the preview live. Losing the focus then either makes the text the kept one or
// warns and goes back. While a bad text is being typed, the word keeps the last count that passed.
bool ColumnCountEditNotified(plat::Hwnd dialog, int32_t id, uint32_t code, int32_t* words) {
  const ColumnCountEdit* e = FindColumnCountEdit(id);
  if (e == nullptr) return false;
  // The distance from the table's start is the row number, shared with the kept texts.
  std::string& kept = KeptColumnCountTexts[e - kColumnCountEdits];
  const std::string text = plat::GetDlgItemText(dialog, id);
  const std::string fault = ColumnCountTextFault(id, text, &words[e->word]);
  if (code == plat::Notification::KillFocus) {
    if (fault.empty()) {
      kept = text;
    } else {
      plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
      // The word must go back along with the edit, as a passing keystroke may have changed it.
      // With "3" kept, typing 4 stores 4; going on to 44 is refused, and leaving restores both
      // edit and word to 3.
      ColumnCountTextFault(id, kept, &words[e->word]);
      plat::SetDlgItemText(dialog, id, kept);
    }
  }
  // True for other notification codes too, so a count edit's command does not go on to the button
  // tests.
  return true;
}

namespace {
void WarnImport(plat::Hwnd dialog, const std::string& text) {
  plat::MessageBox(dialog, text, kFrameMessageTitle, plat::MbIcon::Warning);
}
}  // namespace

// Turns an import status into its message. The switch has no default, so a status added later
// shows nothing until it gets a case here.
void ShowImportRefusal(plat::Hwnd dialog, ImportStatus status, const std::string& path,
                       const std::string& refusal) {
  switch (status) {
    case ImportStatus::kImported:
      return;
    case ImportStatus::kNoEfficiency:
      WarnImport(dialog, "Enter Reference Efficiency");
      return;
    case ImportStatus::kBadColumns:
      WarnImport(dialog,
                 "Check Imported Data Format Corrections:\nInclude Column 1, 2 or 3 For The "
                 "Frequency\nTotal Number of Columns (2...5)");
      return;
    case ImportStatus::kNoRows:
      WarnImport(dialog, "No Data Found In File\n" + path);
      return;
    case ImportStatus::kNoDataInRange:
      WarnImport(dialog, "No Data Within The Frequency Range In File\n" + path);
      return;
    case ImportStatus::kNoParameters:
      WarnImport(dialog, "No Small/Thiele Parameters Found In File\n" + path);
      return;
    case ImportStatus::kTooFewNumbers:
      WarnImport(dialog, "Fewer Than 12 Small/Thiele Values In File\n" + path);
      return;
    case ImportStatus::kLevelOutOfRange:
      WarnImport(dialog, "Levels Above 500 dB In File\n" + path);
      return;
    case ImportStatus::kCorrectionRefused:
      // The status does not say which correction failed, so the edits are read and checked again.
      // This has to happen while the dialog is open and its texts are unchanged.
      WarnImport(dialog, CorrectionTextsFault(ReadTypedCorrections(dialog).View()));
      return;
    case ImportStatus::kNotANumber:
    case ImportStatus::kNameRefused:
      // The refusal comes first and the path below it; for a refused parameter the path comes
      // first and the refusal follows after an empty line.
      WarnImport(dialog, refusal + "\n" + path);
      return;
    case ImportStatus::kParameterRefused:
      WarnImport(dialog, "Small/Thiele Parameters NOT Imported From File\n" + path + "\n\n" +
                             refusal);
      return;
  }
}

// Reads the edits themselves and not CorrectionEditTexts, so a text that was typed but not yet
// accepted reaches the import's check too.
TypedCorrections ReadTypedCorrections(plat::Hwnd dialog) {
  return {plat::GetDlgItemText(dialog, kImportEfficiencyEdit),
          plat::GetDlgItemText(dialog, kImportDelayEdit),
          plat::GetDlgItemText(dialog, kImportScaleEdit)};
}

namespace {

// The correction edits' texts while a dialog is open: the record takes them only at an import
// (StoreCorrectionTexts).
char CorrectionEditTexts[3][kDriverParameterTextSize] = {};

// Ties each correction edit to the range of its record text and to the buffer that takes accepted
// text. Delay and scale are neighbours in import_adjust_texts: delay uses the array's offset,
// scale that offset plus one text size. The buffer numbers 0, 1 and 2 must match the copies in
// ShowLengthAndCorrections.
CheckedEdit CorrectionEdits[] = {
    {kImportEfficiencyEdit,
     FindDriverTextRange(offsetof(DriverParameterTexts, efficiency)),
     [] { return CorrectionEditTexts[0]; }, {}},
    {kImportDelayEdit, FindDriverRecordTextRange(offsetof(DriverRecord, import_adjust_texts)),
     [] { return CorrectionEditTexts[1]; }, {}},
    {kImportScaleEdit,
     FindDriverRecordTextRange(offsetof(DriverRecord, import_adjust_texts) +
                               kDriverParameterTextSize),
     [] { return CorrectionEditTexts[2]; }, {}},
};

}  // namespace

void ShowLengthAndCorrections(plat::Hwnd dialog, int64_t file_length) {
  plat::SetDlgItemText(dialog, kImportLengthReadout, std::to_string(file_length).substr(0, 6));
  // Without a current driver the edits and their buffers are left as they are;
  // CorrectionEditNotified ignores the edits in that case.
  if (const DriverRecord* record = CurrentDriverRecord) {
    CopyFieldText(CorrectionEditTexts[0], FieldText(record->parameters.efficiency));
    CopyFieldText(CorrectionEditTexts[1], FieldText(record->import_adjust_texts[0]));
    CopyFieldText(CorrectionEditTexts[2], FieldText(record->import_adjust_texts[1]));
    // Comes after the three copies, because the edits are filled through the table, whose rows
    // point at those buffers.
    FillCheckedEdits(dialog, CorrectionEdits);
  }
}

// Accepted text goes into CorrectionEditTexts and not into the record, which is why Cancel has
// nothing to undo.
bool CorrectionEditNotified(plat::Hwnd dialog, int32_t id, uint32_t code) {
  // With no driver there is no record text behind the edits, so the notification is reported as
  // not handled.
  if (CurrentDriverRecord == nullptr) return false;
  return HandleCheckedEdit(dialog, CorrectionEdits, id, code);
}

}  // namespace kv
