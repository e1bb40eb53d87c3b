#include "enclosure/screens/tab_enclosure_plotting_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/record_text.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "enclosure/screens/enclosure_time_plot_painter.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "enclosure/solver/enclosure_time_response.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_enclosure_design.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kEnclosureTimeCurveCount = 14;

plat::Hwnd SketchFrameTabEnclosurePlottingPage = nullptr;

DriverRecord& DriverTabEnclosurePlottingPage() {
  return *CurrentDriverRecord;
}

bool TimeWindowOpen() {
  const plat::Hwnd h = WindowHandle(kWinEnclosureTimeDomain);
  return h != nullptr && plat::IsWindow(h);
}

// The periods of the time response when the time scale factor allows them (1..10), else 0.
long TimePeriods() {
  const long periods = std::atol(
      std::string(FieldText(DriverField(DriverTabEnclosurePlottingPage(), kFieldTimeScaleFactor),
                            kDriverTextBytes))
          .c_str());
  return periods >= 1 && periods <= 10 ? periods : 0;
}

void ShowFloat(plat::Hwnd page, int32_t id, float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", double(value));
  plat::SetDlgItemText(page, id, text);
}

void OnInitTabEnclosurePlottingPage(plat::Hwnd page) {
  ResponsePlotKind = 1;
  ShowEnclosureArrangement(page);
  plat::CheckDlgButton(page, kEncIncludeLe,
                       DriverInt(DriverTabEnclosurePlottingPage(), kFieldIncludeLe) == 1);
  ShowEnclosureTypeSwitches(page);
  const int32_t* selection = EnclosureSelection();
  for (int32_t c = 0; c < kCurveSwitchCount; ++c)
    if (kEncCurveSwitchIds[c] != 0)
      plat::CheckDlgButton(page, kEncCurveSwitchIds[c],
                           selection[kSelectionCurveSwitches + c] != 0);
  for (int32_t f = 0; f < kFamilyFlagCount; ++f)
    plat::CheckDlgButton(page, kEncFamilyIds[f], selection[kSelectionFamilyFlags + f] != 0);
  ShowFloat(page, kEncFamilyStart, FamilyCurveStart);
  ShowFloat(page, kEncFamilyStop, FamilyCurveStop);
  plat::SetDlgItemText(
      page, kEncTimePolarFrequency,
      std::string(FieldText(DriverField(DriverTabEnclosurePlottingPage(), kFieldTimePolarFrequency),
                            kDriverTextBytes)));
  plat::CheckDlgButton(page, kEncTimeDomain, TimeDomainOption != 0);
  SketchFrameTabEnclosurePlottingPage = MakeEnclosureSketchFrame(page);
}

// A switch word: 1 becomes 0, anything else 1, and the tick follows.
void Toggle(plat::Hwnd page, int32_t id, int32_t& word) {
  word = word == 1 ? 0 : 1;
  plat::CheckDlgButton(page, id, word == 1);
}

void ChooseFamily(plat::Hwnd page, int32_t chosen) {
  int32_t* family = EnclosureSelection() + kSelectionFamilyFlags;
  for (int32_t f = 0; f < kFamilyFlagCount; ++f) {
    family[f] = f == chosen ? 1 : 0;
    plat::CheckDlgButton(page, kEncFamilyIds[f], f == chosen);
  }
}

void RunTimeResponses() {
  if (!TimeWindowOpen() || TimeDomainOption != 1) return;
  if (TimePeriods() == 0) {
    plat::MessageBox(FrameWindow, "Error, Invalid Number of Periods for FFT",
                     "Kelvanora Message", plat::MbIcon::Warning);
    return;
  }
  const int32_t* flags = EnclosureSelection() + kSelectionTypeFlags;
  for (int32_t t = 0; t < kEnclosureTypeCount; ++t) {
    if (flags[t] == 0) continue;
    EnclosureTimeCurves[t][kSlotVisibleWord] = 1.0f;
    ComputeEnclosureTimeResponse(0, t + 1);
  }
  const plat::Hwnd window = WindowHandle(kWinEnclosureTimeDomain);
  if (plat::Dc* dc = plat::GetDc(window)) {
    DrawTimeDomainCurves(*dc);
    plat::ReleaseDc(window, dc);
  }
}

void OnPlot(plat::Hwnd page) {
  if (!CheckEnclosurePlotSelection(page)) return;
  if (!EnclosureCurveWindowOpen())
    ForgetEnclosureTypeTransfers();  // no response runs: no earlier plot's time curve either
  else if (PlotEnclosureCurves(FamilyCurveStart, FamilyCurveStop) == 1)
    ShowEnclosureDataError(page);
  RunTimeResponses();
}

void OnPulse() {
  if (TimePeriods() == 0) {
    plat::MessageBox(FrameWindow, "Error, Invalid Number of Periods", "Kelvanora Message",
                     plat::MbIcon::Warning);
    return;
  }
  EnclosureTimeCurves[kEnclosureTimeTestBuffer][kSlotVisibleWord] = 1.0f;
  ComputeTestSignalTimeCurve();
  RepaintChild(kWinEnclosureTimeDomain);
}

void OnTimeClear() {
  if (!TimeWindowOpen()) return;
  TimeResponsePenCounter = 0;
  for (int32_t c = 0; c < kEnclosureTimeCurveCount; ++c)
    std::memset(EnclosureTimeCurves[c], 0, sizeof(float) * (kSlotVisibleWord + 1));
  RepaintChild(kWinEnclosureTimeDomain);
}

void ClearFamilyChecks(plat::Hwnd page) {
  for (const int32_t id : kEncFamilyIds) plat::CheckDlgButton(page, id, false);
}

float ReadFloat(plat::Hwnd page, int32_t id) {
  char text[16] = {};
  plat::GetDlgItemText(page, id, text, 10);
  return float(std::atof(text));
}

plat::LResult OnCommandTabEnclosurePlottingPage(plat::Hwnd page, int32_t id, uint32_t code) {
  // Edits are read when their text changes, not on focus notifications.
  if ((id == kEncFamilyStart || id == kEncFamilyStop || id == kEncTimePolarFrequency) &&
      code != plat::Notification::EditChange)
    return 0;
  const int32_t type = EnclosureTypeOfSwitch(id);
  if (type >= 0) {
    ToggleEnclosureType(page, type);
    RepaintEnclosureSketch(SketchFrameTabEnclosurePlottingPage);
    return 0;
  }
  int32_t* selection = EnclosureSelection();
  for (int32_t c = 0; c < kCurveSwitchCount; ++c) {
    if (kEncCurveSwitchIds[c] != id) continue;
    Toggle(page, id, selection[kSelectionCurveSwitches + c]);
    return 0;
  }
  for (int32_t f = 0; f < kFamilyFlagCount; ++f) {
    if (kEncFamilyIds[f] != id) continue;
    ChooseFamily(page, f);
    return 0;
  }
  switch (id) {
    case kEncIncludeLe: {
      int32_t word = DriverInt(DriverTabEnclosurePlottingPage(), kFieldIncludeLe);
      Toggle(page, id, word);
      SetDriverInt(DriverTabEnclosurePlottingPage(), kFieldIncludeLe, word);
      return 0;
    }
    case kEncTimeDomain:
      Toggle(page, id, TimeDomainOption);
      return 0;
    case kEncStandard:
    case kEncIsobaric:
      ChooseEnclosureArrangement(page, id == kEncIsobaric);
      return 0;
    case kEncFamilyStart:
      FamilyCurveStart = ReadFloat(page, id);
      return 0;
    case kEncFamilyStop:
      FamilyCurveStop = ReadFloat(page, id);
      return 0;
    case kEncTimePolarFrequency: {
      char text[16] = {};
      plat::GetDlgItemText(page, id, text, 10);
      SetDriverText(DriverTabEnclosurePlottingPage(), kFieldTimePolarFrequency, text);
      return 0;
    }
    case kEncPlot:
      OnPlot(page);
      return 1;
    case kEncPulse:
      OnPulse();
      return 0;
    case kEncTimeClear:
      OnTimeClear();
      return 0;
    case kEncClear:
      if (EnclosureCurveWindowOpen()) ClearFamilyChecks(page);
      ClearEnclosureCurves(EnclosureClearForm::Plotting);
      return 1;
    case kEncScale:
      ScaleEnclosurePlots();
      return 0;
    case kEncPrint:
      PrintEnclosurePage(page);
      return 1;
    default:
      return 0;  // "New" has no action here
  }
}

}  // namespace

plat::LResult TAB_Enclosure_Plotting(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                     plat::LParam) {
  if (CurrentDriverRecord == nullptr) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitTabEnclosurePlottingPage(page);
      return 0;
    case plat::Msg::Command:
      return OnCommandTabEnclosurePlottingPage(page, int32_t(plat::LowWord(wParam)),
                                               plat::HighWord(wParam));
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
