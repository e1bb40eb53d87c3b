// "CAD_Scales": puts the scale texts into their edits, reads them back on Done (each cut to the
// characters its reader takes), and keeps the resistor, test signal and THD scale as they are
// clicked.
#include <algorithm>
#include "crossover/plots/cad_scales.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "crossover/schematic/crossover_view_painter.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_file.h"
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

// Reads at most `chars` characters of edit `id` into the row's text.
void ReadEdit(plat::Hwnd dialog, int32_t id, CadScaleText row, int32_t chars) {
  char buffer[16] = {};
  plat::GetDlgItemText(dialog, id, buffer, chars + 1);
  CopyFieldText(ScaleText(row), 11, buffer);
}

void CheckSignal(plat::Hwnd dialog, int32_t chosen) {
  TimeTestSignal.square = chosen == kCadScalesSquareWave ? 1 : 0;
  TimeTestSignal.impulse = chosen == kCadScalesShortImpulse ? 1 : 0;
  TimeTestSignal.step = chosen == kCadScalesStepFunction ? 1 : 0;
  for (int32_t id : {kCadScalesSquareWave, kCadScalesShortImpulse, kCadScalesStepFunction})
    plat::CheckDlgButton(dialog, id, id == chosen);
}

void InitDialog(plat::Hwnd dialog) {
  for (const EditRow& e : kEdits) plat::SetDlgItemText(dialog, e.id, ScaleText(e.row));
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(CadReferenceResistance));
  plat::SetDlgItemText(dialog, kCadScalesReferenceResistor, text);
  if (TimeTestSignal.square == 1) CheckSignal(dialog, kCadScalesSquareWave);
  if (TimeTestSignal.impulse == 1) CheckSignal(dialog, kCadScalesShortImpulse);
  if (TimeTestSignal.step == 1) CheckSignal(dialog, kCadScalesStepFunction);
  for (const char* t : kThdScales) plat::ListAddString(dialog, kCadScalesThdList, t);
  plat::ListSetCurSel(dialog, kCadScalesThdList, ThdScaleWord());
  plat::SetFocus(plat::GetDlgItem(dialog, kCadScalesPower));
}

void Done(plat::Hwnd dialog) {
  ReadEdit(dialog, kCadScalesPower, kScalePower, 4);
  ReadEdit(dialog, kCadScalesSplCentre, kScaleSplCentre, 4);
  ReadEdit(dialog, kCadScalesSplResolution, kScaleSplResolution, 4);
  if (ScaleNumber(kScaleSplResolution) < 1.0) {
    CopyFieldText(ScaleText(kScaleSplResolution), 11, "1.0");
    plat::SetDlgItemText(dialog, kCadScalesSplResolution, "1.0");
    WarnFromFrame(kResolutionWarning);
  }
  if (PreferencesRecordPtr != nullptr)
    CopyFieldText(PreferencesRecordPtr->plotScaleText, ScaleText(kScaleSplResolution));
  ReadEdit(dialog, kCadScalesGroupDelay, kScaleGroupDelay, 4);
  ReadEdit(dialog, kCadScalesImpedance, kScaleImpedance, 4);
  ReadEdit(dialog, kCadScalesVoutVin, kScaleVoutVin, 4);
  ReadEdit(dialog, kCadScalesTimeFactor, kScaleTimeFactor, 4);
  ReadEdit(dialog, kCadScalesImpulseDuration, kScaleImpulseDuration, 7);
  ReadEdit(dialog, kCadScalesPhaseDriverA, kScalePhaseDriverA, 7);
  ReadEdit(dialog, kCadScalesPhaseDriverB, kScalePhaseDriverB, 7);
  PhaseDifferenceDrivers[0] = static_cast<int32_t>(ScaleNumber(kScalePhaseDriverA));
  PhaseDifferenceDrivers[1] = static_cast<int32_t>(ScaleNumber(kScalePhaseDriverB));
  plat::EndDialog(dialog, 1);
}

}  // namespace

char* ScaleText(CadScaleText row) {
  return WorkingDesign.cad_scale_texts[row];
}

double ScaleNumber(CadScaleText row) {
  return ParseFieldNumber(WorkingDesign.cad_scale_texts[row]);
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
      plat::EnableDlgItem(dialog, id, true);
      char buffer[16] = {};
      plat::GetDlgItemText(dialog, id, buffer, 10);
      CadReferenceResistance = static_cast<float>(std::atof(buffer));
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
      for (const EditRow& e : kEdits)
        if (e.id == id) plat::EnableDlgItem(dialog, id, true);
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
