#include "enclosure/screens/vertical_resolution_dialog.h"

#include <cmath>
#include <iterator>
#include <string>

#include "records/record_text.h"
#include "enclosure/screens/calculator_pictures.h"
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

// Each edit and its field, in the order "Done" reads them: the SPL centre and resolution
// first, as the resolution's floor is said before the rest is stored.
struct EditRow {
  int32_t id;
  int32_t field;
};
constexpr EditRow kEdits[] = {
    {kVresSplCentre, kFieldSplCentre},
    {kVresSplResolution, kFieldSplResolution},
    {kVresImpedance, kFieldImpedanceResolution},
    {kVresGroupDelay, kFieldGroupDelayResolution},
    {kVresExcursion, kFieldExcursionResolution},
    {kVresVelocity, kFieldVelocityResolution},
    {kVresPercentPerDivision, kFieldTimePercentPerDivision},
    {kVresTimeScaleFactor, kFieldTimeScaleFactor},
    {kVresPower, kFieldPowerResolution},
    {kVresImpulseDuration, kFieldImpulseDuration},
    {kVresEmf, kFieldEmfResolution},
    {kVresPressure, kFieldPressureResolution},
    {kVresPin, kFieldPin},
    {kVresPolarOffset, kFieldPolarPlotOffset},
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

// The refusal of the edit's whole text by its field's range, or "". A scale with nothing
// below it refuses a blank text (a blank division would be a zero one), and the time scale
// factor is a whole count of samples.
std::string EditFault(plat::Hwnd dialog, const EditRow& e) {
  const DriverTextRange& range = *DriverFieldRange(e.field);
  const std::string typed = plat::GetDlgItemText(dialog, e.id);
  double value = 0.0;
  std::string fault = DriverTextFault(range, typed, &value);
  if (fault.empty() && range.low > 0.0 && typed.find_first_not_of(" \t") == std::string::npos)
    fault = ValueTextFault(range.name, typed.c_str(), range.low, range.high, range.unit);
  if (fault.empty() && e.field == kFieldTimeScaleFactor && value != std::floor(value))
    fault = std::string(range.name) + " " + typed + " Out Of Range (1-10)";
  return fault;
}

// Says a refusal and gives the edit the focus again; false then.
bool Accepted(plat::Hwnd dialog, const EditRow& e) {
  const std::string fault = EditFault(dialog, e);
  if (fault.empty()) return true;
  plat::MessageBox(dialog, fault, "Kelvanora Message", plat::MbIcon::Warning);
  return false;
}

void ReadEdit(plat::Hwnd dialog, const EditRow& e) {
  SetDriverText(Driver(), e.field, plat::GetDlgItemText(dialog, e.id).c_str());
}

void ChooseStimulus(plat::Hwnd dialog, int32_t chosen) {
  for (const SwitchRow& s : kStimuli) {
    SetDriverInt(Driver(), s.field, s.id == chosen ? 1 : 0);
    plat::CheckDlgButton(dialog, s.id, s.id == chosen);
  }
}

void InitDialog(plat::Hwnd dialog) {
  const DriverRecord& r = Driver();
  for (const EditRow& e : kEdits) {
    const std::string text(FieldText(DriverField(r, e.field), kDriverTextBytes));
    KeptEditText(dialog, e.id) = text;
    plat::SetDlgItemText(dialog, e.id, text);
  }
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

// Leaving an edit: a text its range takes is kept; a refused one is said and the last text
// taken comes back whole.
void LeaveEdit(plat::Hwnd dialog, const EditRow& e) {
  if (Accepted(dialog, e)) {
    KeptEditText(dialog, e.id) = plat::GetDlgItemText(dialog, e.id);
    return;
  }
  plat::SetDlgItemText(dialog, e.id, KeptEditText(dialog, e.id));
}

void Done(plat::Hwnd dialog) {
  // Every text is checked before any is stored: a refusal is said, its edit takes the focus
  // and nothing of this "Done" is stored.
  for (const EditRow& e : kEdits) {
    if (Accepted(dialog, e)) continue;
    plat::SetFocus(plat::GetDlgItem(dialog, e.id));
    return;
  }
  ReadEdit(dialog, kEdits[0]);
  ReadEdit(dialog, kEdits[1]);
  if (DriverTextValue(Driver(), kFieldSplResolution) < 1.0) {
    SetDriverText(Driver(), kFieldSplResolution, "1.0");
    plat::SetDlgItemText(dialog, kVresSplResolution, "1.0");
    plat::MessageBox(FrameWindow, kResolutionWarning, "Kelvanora Message", plat::MbIcon::Warning);
  }
  if (PreferencesRecordPtr != nullptr)
    CopyFieldText(PreferencesRecordPtr->driverPlotResolution,
                  FieldText(DriverField(Driver(), kFieldSplResolution), kDriverTextBytes));
  for (size_t i = 2; i < std::size(kEdits); i++) ReadEdit(dialog, kEdits[i]);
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
  if (plat::HighWord(wParam) == plat::Notification::KillFocus) {
    for (const EditRow& e : kEdits)
      if (e.id == id) LeaveEdit(dialog, e);
    return 1;
  }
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
