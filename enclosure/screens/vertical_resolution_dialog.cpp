#include "enclosure/screens/vertical_resolution_dialog.h"

#include <cstdlib>
#include <string>

#include "records/record_text.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_vertical_resolution.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr const char* kResolutionWarning =
    "SPL Resolution Was < 1.0dB\nThe Resolution Is Set To 1.0dB";

// Each edit, its field and the characters "Done" takes of it, in the order "Done" reads them.
struct EditRow {
  int32_t id;
  int32_t field;
  int32_t chars;
};
constexpr EditRow kAfterResolution[] = {
    {kVresImpedance, kFieldImpedanceResolution, 7},
    {kVresGroupDelay, kFieldGroupDelayResolution, 7},
    {kVresExcursion, kFieldExcursionResolution, 7},
    {kVresVelocity, kFieldVelocityResolution, 7},
    {kVresPercentPerDivision, kFieldTimePercentPerDivision, 7},
    {kVresTimeScaleFactor, kFieldTimeScaleFactor, 7},
    {kVresPower, kFieldPowerResolution, 7},
    {kVresImpulseDuration, kFieldImpulseDuration, 9},
    {kVresEmf, kFieldEmfResolution, 7},
    {kVresPressure, kFieldPressureResolution, 7},
    {kVresPin, kFieldPin, 10},
    {kVresPolarOffset, kFieldPolarPlotOffset, 9},
};

struct SwitchRow {
  int32_t id;
  int32_t field;
};
constexpr SwitchRow kSwitches[] = {{kVresIncludeCompensation, kFieldCrossoverOn},
                                   {kVresPlotCompensation, kFieldPlotCompensation},
                                   {kVresIncludeDiffraction, kFieldBoxDiffraction}};
constexpr SwitchRow kStimuli[] = {{kVresSquareWave, kFieldSquareWaveStimulus},
                                  {kVresImpulse, kFieldImpulseStimulus},
                                  {kVresStepFunction, kFieldStepStimulus}};

DriverRecord& Driver() {
  return *CurrentDriverRecord;
}

void ReadEdit(plat::Hwnd dialog, int32_t id, int32_t field, int32_t chars) {
  char buffer[16] = {};
  plat::GetDlgItemText(dialog, id, buffer, chars + 1);
  SetDriverText(Driver(), field, buffer);
}

void ChooseStimulus(plat::Hwnd dialog, int32_t chosen) {
  for (const SwitchRow& s : kStimuli) {
    SetDriverInt(Driver(), s.field, s.id == chosen ? 1 : 0);
    plat::CheckDlgButton(dialog, s.id, s.id == chosen);
  }
}

void InitDialog(plat::Hwnd dialog) {
  const DriverRecord& r = Driver();
  const auto text = [&](int32_t field) {
    return std::string(FieldText(DriverField(r, field), kDriverTextBytes));
  };
  plat::SetDlgItemText(dialog, kVresSplCentre, text(kFieldSplCentre));
  plat::SetDlgItemText(dialog, kVresSplResolution, text(kFieldSplResolution));
  for (const EditRow& e : kAfterResolution) plat::SetDlgItemText(dialog, e.id, text(e.field));
  for (const SwitchRow& s : kSwitches)
    if (DriverInt(r, s.field) == 1) plat::CheckDlgButton(dialog, s.id, true);
  // Each set flag overrides the boxes of the ones before it.
  if (DriverInt(r, kFieldSquareWaveStimulus) == 1) {
    plat::CheckDlgButton(dialog, kVresSquareWave, true);
    plat::CheckDlgButton(dialog, kVresImpulse, false);
    plat::CheckDlgButton(dialog, kVresStepFunction, false);
  }
  for (const int32_t id : {kVresImpulse, kVresStepFunction}) {
    const int32_t field = id == kVresImpulse ? kFieldImpulseStimulus : kFieldStepStimulus;
    if (DriverInt(r, field) != 1) continue;
    for (const SwitchRow& s : kStimuli) plat::CheckDlgButton(dialog, s.id, s.id == id);
  }
}

void Done(plat::Hwnd dialog) {
  // Pin is a drive-unit text with a range: a text the range refuses is said and nothing of
  // this "Done" is stored.
  if (const std::string fault =
          DriverTextFault(*DriverFieldRange(kFieldPin), plat::GetDlgItemText(dialog, kVresPin));
      !fault.empty()) {
    plat::MessageBox(dialog, fault, "Kelvanora Message", plat::MbIcon::Warning);
    plat::SetFocus(plat::GetDlgItem(dialog, kVresPin));
    return;
  }
  ReadEdit(dialog, kVresSplCentre, kFieldSplCentre, 7);
  ReadEdit(dialog, kVresSplResolution, kFieldSplResolution, 7);
  if (DriverTextValue(Driver(), kFieldSplResolution) < 1.0) {
    SetDriverText(Driver(), kFieldSplResolution, "1.0");
    plat::SetDlgItemText(dialog, kVresSplResolution, "1.0");
    plat::MessageBox(FrameWindow, kResolutionWarning, "Kelvanora Message", plat::MbIcon::Warning);
  }
  if (PreferencesRecordPtr != nullptr)
    CopyFieldText(PreferencesRecordPtr->driverPlotResolution,
                  FieldText(DriverField(Driver(), kFieldSplResolution), kDriverTextBytes));
  for (const EditRow& e : kAfterResolution) ReadEdit(dialog, e.id, e.field, e.chars);
  plat::EndDialog(dialog, 1);
}

}  // namespace

plat::LResult VerticalResolutionProc(plat::Hwnd dialog, plat::Message message,
                                     plat::WParam wParam, plat::LParam) {
  if (CurrentDriverRecord == nullptr) return 0;
  if (message == plat::Msg::InitDialog) {
    InitDialog(dialog);
    return 1;
  }
  if (message == plat::Msg::RButtonDown) {
    CopyScreenToClipboard(FrameWindow);
    return 1;
  }
  if (message != plat::Msg::Command) return 0;
  const int32_t id = int32_t(plat::LowWord(wParam));
  switch (id) {
    case kVresDone:
      Done(dialog);
      return 1;
    case kVresCancel:
      plat::EndDialog(dialog, 2);
      return 1;
    case kVresSquareWave:
    case kVresImpulse:
    case kVresStepFunction:
      ChooseStimulus(dialog, id);
      return 1;
    default:
      for (const SwitchRow& s : kSwitches) {
        if (s.id != id) continue;
        const bool checked = plat::IsDlgButtonChecked(dialog, id);
        SetDriverInt(Driver(), s.field, checked ? 0 : 1);
        plat::CheckDlgButton(dialog, id, !checked);
        return 1;
      }
      return 0;
  }
}

intptr_t RunVerticalResolution(plat::Hwnd owner) {
  if (CurrentDriverRecord == nullptr) return 2;
  return plat::DialogBox(VerticalResolutionTemplate(), owner, VerticalResolutionProc);
}

void RunVerticalResolutionDialog(plat::Hwnd owner) {
  RunVerticalResolution(owner);
}

}  // namespace kv
