// "CAD_Scales": puts the scale texts into their edits, checks each whole as it is left and all
// of them again on Done before any is stored, and keeps the resistor (each accepted keystroke),
// test signal and THD scale as they are changed.
#include <algorithm>
#include "crossover/plots/cad_scales.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <string>

#include "crossover/schematic/crossover_view_painter.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_file.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_cad_plots.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

TimeTestSignalRecord TimeTestSignal;
int32_t PhaseDifferenceDrivers[2] = {1, 2};

namespace {

constexpr const char* kResolutionWarning =
    "SPL Resolution Was < 1.0dB\nThe Resolution Is Set To 1.0dB";
constexpr const char* kThdScales[4] = {"0 - 100 %", "0 - 10 %", "0 - 1 %", "0 - 0.1 %"};

// The edits and the rows they show, in the order the dialog fills them.
struct EditRow {
  int32_t id;
  CadScaleText row;
};
constexpr EditRow kEdits[] = {{kCadScalesPower, kScalePower},
                              {kCadScalesSplCentre, kScaleSplCentre},
                              {kCadScalesSplResolution, kScaleSplResolution},
                              {kCadScalesGroupDelay, kScaleGroupDelay},
                              {kCadScalesImpedance, kScaleImpedance},
                              {kCadScalesVoutVin, kScaleVoutVin},
                              {kCadScalesTimeFactor, kScaleTimeFactor},
                              {kCadScalesImpulseDuration, kScaleImpulseDuration},
                              {kCadScalesPhaseDriverA, kScalePhaseDriverA},
                              {kCadScalesPhaseDriverB, kScalePhaseDriverB}};

int32_t FallbackThdScale = 0;  // while no preferences record exists
int32_t& ThdScaleWord() {
  return PreferencesRecordPtr != nullptr ? PreferencesRecordPtr->nonLinearSwitches[2]
                                         : FallbackThdScale;
}

// The last accepted text of each edit while the dialog stands: what leaving an edit with a
// refused text puts back. The reference resistor's is kept beside them.
std::string KeptEditTexts[std::size(kEdits)];
std::string KeptResistorText;

// The whole text of edit `id` (an edit holds at most what its record field keeps; a longer text
// is refused whole by the check, never cut).
std::string EditText(plat::Hwnd dialog, int32_t id) {
  return plat::GetDlgItemText(dialog, id);
}

// The refusal of a row's text, or "". A resolution below 1 dB is no refusal: Done sets it to
// 1 dB with its warning.
std::string EditFault(CadScaleText row, const std::string& text) {
  if (text.size() > 10) {
    const PlotScaleRange* r = PlotScaleRowRange(row);
    return ValueTextFault(r->name, text.c_str(), r->low, r->high, r->unit).empty()
               ? std::string(r->name) + " " + text + " Longer Than Its Field"
               : PlotScaleRowFault(row, text.c_str());
  }
  if (row == kScaleSplResolution) {
    double v = 0.0;
    if (ValueTextFault("", text.c_str(), -1e300, 1.0, "", &v).empty() && v < 1.0) return {};
  }
  return PlotScaleRowFault(row, text.c_str());
}

std::string ResistorFault(const std::string& text) {
  return ValueTextFault("Reference Resistor", text.c_str(), kReferenceResistorLowest,
                        kReferenceResistorHighest, "ohm");
}

void Warn(plat::Hwnd dialog, const std::string& text) {
  plat::MessageBox(dialog, text, "Kelvanora Message", plat::MbIcon::Warning);
}

// Leaving edit `k` with a refused text: the message, and its last accepted text put back.
// True when it was refused.
bool RefuseLeftEdit(plat::Hwnd dialog, size_t k) {
  const std::string text = EditText(dialog, kEdits[k].id);
  const std::string fault = EditFault(kEdits[k].row, text);
  if (fault.empty()) {
    KeptEditTexts[k] = text;
    return false;
  }
  Warn(dialog, fault);
  plat::SetDlgItemText(dialog, kEdits[k].id, KeptEditTexts[k].c_str());
  return true;
}

void CheckSignal(plat::Hwnd dialog, int32_t chosen) {
  TimeTestSignal.square = chosen == kCadScalesSquareWave ? 1 : 0;
  TimeTestSignal.impulse = chosen == kCadScalesShortImpulse ? 1 : 0;
  TimeTestSignal.step = chosen == kCadScalesStepFunction ? 1 : 0;
  for (int32_t id : {kCadScalesSquareWave, kCadScalesShortImpulse, kCadScalesStepFunction})
    plat::CheckDlgButton(dialog, id, id == chosen);
}

void InitDialog(plat::Hwnd dialog) {
  for (size_t k = 0; k < std::size(kEdits); ++k) {
    KeptEditTexts[k] = ScaleText(kEdits[k].row);
    plat::SetDlgItemText(dialog, kEdits[k].id, ScaleText(kEdits[k].row));
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(CadReferenceResistance));
  KeptResistorText = text;
  plat::SetDlgItemText(dialog, kCadScalesReferenceResistor, text);
  if (TimeTestSignal.square == 1) CheckSignal(dialog, kCadScalesSquareWave);
  if (TimeTestSignal.impulse == 1) CheckSignal(dialog, kCadScalesShortImpulse);
  if (TimeTestSignal.step == 1) CheckSignal(dialog, kCadScalesStepFunction);
  for (const char* t : kThdScales) plat::ListAddString(dialog, kCadScalesThdList, t);
  plat::ListSetCurSel(dialog, kCadScalesThdList, ThdScaleWord());
  plat::SetFocus(plat::GetDlgItem(dialog, kCadScalesPower));
}

// Every text is checked whole before any is stored: on the first refusal the message, its last
// accepted text back in its edit with the focus, nothing stored and the dialog left open.
void Done(plat::Hwnd dialog) {
  for (size_t k = 0; k < std::size(kEdits); ++k) {
    if (!RefuseLeftEdit(dialog, k)) continue;
    plat::SetFocus(plat::GetDlgItem(dialog, kEdits[k].id));
    return;
  }
  for (const EditRow& e : kEdits) CopyFieldText(ScaleText(e.row), 11, EditText(dialog, e.id));
  if (ParseFieldNumber(ScaleText(kScaleSplResolution), 11) < 1.0) {
    CopyFieldText(ScaleText(kScaleSplResolution), 11, "1.0");
    plat::SetDlgItemText(dialog, kCadScalesSplResolution, "1.0");
    WarnFromFrame(kResolutionWarning);
  }
  if (PreferencesRecordPtr != nullptr)
    CopyFieldText(PreferencesRecordPtr->plotScaleText, ScaleText(kScaleSplResolution));
  PhaseDifferenceDrivers[0] = static_cast<int32_t>(ScaleNumber(kScalePhaseDriverA));
  PhaseDifferenceDrivers[1] = static_cast<int32_t>(ScaleNumber(kScalePhaseDriverB));
  plat::EndDialog(dialog, 1);
}

}  // namespace

char* ScaleText(CadScaleText row) {
  return WorkingDesign.cad_scale_texts[row];
}

double ScaleNumber(CadScaleText row) {
  return PlotScaleRowValue(row, WorkingDesign.cad_scale_texts[row]);
}

long ScaleWhole(CadScaleText row) {
  return static_cast<long>(std::trunc(ScaleNumber(row)));
}

CadScaleValues CurrentCadScaleValues() {
  CadScaleValues s;
  s.centre = float(ScaleNumber(kScaleSplCentre));
  s.resolution = float(ScaleNumber(kScaleSplResolution));
  s.impedance = float(ScaleNumber(kScaleImpedance));
  s.groupDelay = float(ScaleNumber(kScaleGroupDelay));
  s.power = float(ScaleNumber(kScalePower));
  return s;
}

int32_t DistortionScaleIndex() {
  return ThdScaleWord();
}

void SetDistortionScaleIndex(int32_t index) {
  ThdScaleWord() = std::clamp(index, 0, 3);
}

void ResetCadScaleSettings() {
  TimeTestSignal = TimeTestSignalRecord{};
  PhaseDifferenceDrivers[0] = 1;
  PhaseDifferenceDrivers[1] = 2;
}

plat::LResult CadScalesProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam) {
  if (message == plat::Msg::InitDialog) {
    InitDialog(dialog);
    return 0;
  }
  if (message == plat::Msg::RButtonDown) {
    CopyScreenToClipboard(FrameWindow);
    return 0;
  }
  if (message != plat::Msg::Command) return 0;
  const int32_t id = int32_t(plat::LowWord(wParam));
  switch (id) {
    case kCadScalesDone:
      Done(dialog);
      return 1;
    case kCadScalesCancel:
      plat::EndDialog(dialog, 2);
      return 1;
    case kCadScalesThdList:
      ThdScaleWord() = plat::ListGetCaretIndex(dialog, kCadScalesThdList);
      return 1;
    case kCadScalesReferenceResistor: {
      // Each keystroke takes effect when the whole text is a resistance; leaving the edit with
      // another puts back the last one taken.
      plat::EnableDlgItem(dialog, id, true);
      const std::string text = EditText(dialog, id);
      const std::string fault = ResistorFault(text);
      double ohm = 0.0;
      if (fault.empty() && ValueTextFault("", text.c_str(), kReferenceResistorLowest,
                                          kReferenceResistorHighest, "", &ohm)
                               .empty()) {
        CadReferenceResistance = static_cast<float>(ohm);
        KeptResistorText = text;
      } else if (plat::HighWord(wParam) == plat::Notification::KillFocus) {
        Warn(dialog, fault);
        plat::SetDlgItemText(dialog, id, KeptResistorText.c_str());
      }
      return 0;
    }
    case kCadScalesSquareWave:
    case kCadScalesShortImpulse:
    case kCadScalesStepFunction:
      CheckSignal(dialog, id);
      return 1;
    case kCadScalesPrint:
      if (FrameWindow != nullptr && plat::IsWindow(FrameWindow))
        PrintWindowCapture(FrameWindow, dialog);
      return 1;
    default:
      for (size_t k = 0; k < std::size(kEdits); ++k) {
        if (kEdits[k].id != id) continue;
        plat::EnableDlgItem(dialog, id, true);
        if (plat::HighWord(wParam) == plat::Notification::KillFocus) RefuseLeftEdit(dialog, k);
      }
      return 0;
  }
}

intptr_t RunCadScales(plat::Hwnd owner) {
  return plat::DialogBox(CadScalesTemplate(), owner, CadScalesProc);
}

void RunCadScalesDialog(plat::Hwnd owner) {
  RunCadScales(owner);
}

}  // namespace kv
