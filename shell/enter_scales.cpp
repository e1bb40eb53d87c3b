// "EnterScales": fills the printer texts, the scale rows, the orientation
// pair and the three texts from `PrintoutSettings`; stores orientation and
// scale rows at once and the texts on "Done". A right click copies the frame.
#include "shell/enter_scales.h"

#include <span>

#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_enterscales.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"

namespace kv {

namespace {

constexpr int32_t kColourChars = 9;  // typed screen colours taken

// The two offset edits, each held to its check (PrintOffsetTextFault): nothing is stored while
// typed, leaving the edit or "Done" with a refused text says so and puts the last accepted
// text back, and "Done" takes the texts whole.
const CheckedEditText kOffsetEdits[] = {
    {kScalesXOffset, [](const std::string& text) { return PrintOffsetTextFault(0, text); }},
    {kScalesYOffset, [](const std::string& text) { return PrintOffsetTextFault(1, text); }},
};

// The screen colours' edit: a text longer than it takes is refused whole, never kept cut.
const CheckedEditText kColoursEdit = {kScalesColours,
                                      WithinField("Screen Colors", size_t(kColourChars))};

void FillKeptText(plat::Hwnd dialog, int32_t id, const char (&field)[kPrintoutTextSize]) {
  KeptText& kept = KeptTextOf(dialog, id);
  kept = KeptText{std::string(FieldText(field)), false};
  PutBackEditText(dialog, id, kept.text);
}

void ShowOrientation(plat::Hwnd dialog, int32_t orientation) {
  plat::CheckDlgButton(dialog, kScalesLandscape, orientation != kPortrait);
  plat::CheckDlgButton(dialog, kScalesPortrait, orientation == kPortrait);
}

void FillScaleBox(plat::Hwnd dialog, int32_t id, int32_t row) {
  plat::ComboResetContent(dialog, id);
  for (const char* label : kScaleRows) plat::ComboAddString(dialog, id, label);
  plat::ComboSetCurSel(dialog, id, row >= 0 && row < kScaleRowCount ? row : -1);
}

void OnInitDialog(plat::Hwnd dialog) {
  plat::SetDlgItemText(dialog, kScalesPrinterType, PrinterType);
  plat::SetDlgItemText(dialog, kScalesPrinterModel, PrinterModel);
  plat::SetDlgItemText(dialog, kScalesPrinterPort, PrinterPort);
  FillScaleBox(dialog, kScalesHorizontal, PrintoutSettings.horizontalScale);
  FillScaleBox(dialog, kScalesVertical, PrintoutSettings.verticalScale);
  ShowOrientation(dialog, PrintoutSettings.orientation);
  FillKeptText(dialog, kScalesXOffset, PrintoutSettings.xOffset);
  FillKeptText(dialog, kScalesYOffset, PrintoutSettings.yOffset);
  FillKeptText(dialog, kScalesColours, PrintoutSettings.screenColours);
}

// A row picked from the list is its index; a typed text selects the row it
// names exactly, or none.
int32_t ChosenScaleRow(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (code == plat::Notification::ComboEditChange)
    return ScaleRowOfText(plat::GetDlgItemText(dialog, id));
  return plat::ComboGetCurSel(dialog, id);
}


void OnCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  switch (id) {
    case kScalesLandscape:
      PrintoutSettings.orientation = kLandscape;
      ShowOrientation(dialog, kLandscape);
      break;
    case kScalesPortrait:
      PrintoutSettings.orientation = kPortrait;
      ShowOrientation(dialog, kPortrait);
      break;
    case kScalesHorizontal:
      PrintoutSettings.horizontalScale = ChosenScaleRow(dialog, id, code);
      break;
    case kScalesVertical:
      PrintoutSettings.verticalScale = ChosenScaleRow(dialog, id, code);
      break;
    case kScalesColours:
      if (code == plat::Notification::KillFocus && !PuttingBackEditText())
        RefuseEditText(dialog, id, kColoursEdit.check, KeptTextOf(dialog, id));
      break;
    case kScalesXOffset:
    case kScalesYOffset:
      if (code == plat::Notification::KillFocus && !PuttingBackEditText()) {
        const CheckedEditText& e = kOffsetEdits[id == kScalesXOffset ? 0 : 1];
        RefuseEditText(dialog, id, e.check, KeptTextOf(dialog, id));
      }
      break;
    case kScalesDone:
      if (RefuseEditTexts(dialog, kOffsetEdits) ||
          RefuseEditTexts(dialog, std::span(&kColoursEdit, 1)))
        break;
      CopyFieldText(PrintoutSettings.xOffset, WholeEditText(dialog, kScalesXOffset));
      CopyFieldText(PrintoutSettings.yOffset, WholeEditText(dialog, kScalesYOffset));
      CopyFieldText(PrintoutSettings.screenColours, WholeEditText(dialog, kScalesColours));
      plat::EndDialog(dialog, kEnterScalesDone);
      break;
    case kScalesCancel:
      plat::EndDialog(dialog, kEnterScalesCancel);
      break;
    default:
      break;
  }
}

}  // namespace

int32_t ScaleRowOfText(const std::string& text) {
  for (int32_t row = 0; row < kScaleRowCount; ++row)
    if (text == kScaleRows[row]) return row;
  return -1;
}

plat::LResult EnterScales(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitDialog(dialog);
      return 1;
    case plat::Msg::Command:
      OnCommand(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    default:
      return 0;
  }
}

int32_t RunEnterScales(plat::Hwnd owner) {
  const intptr_t result = plat::DialogBox(EnterScalesTemplate(), owner, EnterScales);
  return result == kEnterScalesDone ? kEnterScalesDone : kEnterScalesCancel;
}

}  // namespace kv
