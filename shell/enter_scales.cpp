// "EnterScales": fills the printer texts, the scale rows, the orientation
// pair and the three texts from `PrintoutSettings`; stores orientation and
// scale rows at once and the texts on "Done". A right click copies the frame.
#include "shell/enter_scales.h"

#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_enterscales.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"

namespace kv {

namespace {

constexpr int32_t kOffsetChars = 6;  // typed offsets taken
constexpr int32_t kColourChars = 9;  // typed screen colours taken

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
  plat::SetDlgItemText(dialog, kScalesXOffset, std::string(FieldText(PrintoutSettings.xOffset)));
  plat::SetDlgItemText(dialog, kScalesYOffset, std::string(FieldText(PrintoutSettings.yOffset)));
  plat::SetDlgItemText(dialog, kScalesColours,
                       std::string(FieldText(PrintoutSettings.screenColours)));
}

// A row picked from the list is its index; a typed text selects the row it
// names exactly, or none.
int32_t ChosenScaleRow(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (code == plat::Notification::ComboEditChange)
    return ScaleRowOfText(plat::GetDlgItemText(dialog, id));
  return plat::ComboGetCurSel(dialog, id);
}

void TakeText(plat::Hwnd dialog, int32_t id, int32_t chars, char (&field)[kPrintoutTextSize]) {
  char text[kPrintoutTextSize] = {};
  plat::GetDlgItemText(dialog, id, text, chars + 1);
  CopyFieldText(field, text);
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
    case kScalesDone:
      TakeText(dialog, kScalesXOffset, kOffsetChars, PrintoutSettings.xOffset);
      TakeText(dialog, kScalesYOffset, kOffsetChars, PrintoutSettings.yOffset);
      TakeText(dialog, kScalesColours, kColourChars, PrintoutSettings.screenColours);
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
