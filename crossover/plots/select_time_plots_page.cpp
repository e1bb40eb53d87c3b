// The crossover Time page: every command checks the plot mode and the time scale factor, marks
// the ring slot it is about to write visible, runs its computation and repaints the "CAD Time
// Domain" window. The weights' check boxes are plain: the page sets their state itself.
#include "crossover/plots/select_time_plots_page.h"

#include <cstring>
#include <string>

#include "crossover/plots/cad_freq_plots_page.h"
#include "crossover/plots/time_curves.h"
#include "crossover/plots/time_response.h"
#include "crossover/plots/time_step_sim.h"
#include "crossover/schematic/crossover_view_painter.h"
#include "crossover/schematic/value_stepping.h"
#include "crossover/solver/cad_plot_settings.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "resources/dialog_time_pages.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/print_capture.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

constexpr int32_t kTestFrequencyChars = 9;  // characters the setting keeps

// The range, then the setting's length: a longer text is refused whole, never kept cut.
EditTextCheck TestFrequencyCheck() {
  return WithinField("Test Frequency", size_t(kTestFrequencyChars), [](const std::string& text) {
    return TestFrequencyTextFault(text.c_str());
  });
}

plat::Hwnd CadTimePlotsWindow() {
  const plat::Hwnd window = WindowHandle(kWinCadTimeDomain);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

void RepaintCadTimePlots() {
  if (const plat::Hwnd window = CadTimePlotsWindow()) plat::InvalidateWindow(window);
}

bool ScalarMode() {
  return ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow;
}

void MarkVisible(int32_t slot) {
  CadTimeCurve(slot)[kTimeVisibleWord] = 1.0f;
}

// Marks `slot` visible, runs `compute`, and takes the mark back when the run failed: a failed
// run has written nothing, and its slot must not show a stale or empty curve as its result.
void RunMarked(int32_t slot, int32_t (*compute)()) {
  RunTimeCurveMarked(CadTimeCurve(slot), compute);
  RepaintCadTimePlots();
}

// One row's boxes and labels from the weights of store `kind`.
void ShowWeights(plat::Hwnd page) {
  for (int32_t kind = 0; kind < 2; kind++) {
    const int32_t box = kind == kTimeStoreFft ? kTimeFftPhasingBox : kTimeNodalPhasingBox;
    const int32_t label = kind == kTimeStoreFft ? kTimeFftPhasingLabel : kTimeNodalPhasingLabel;
    for (int32_t r = 0; r < kTimeStoreColumns; r++) {
      const bool in = TimeSumWeights.phasing[kind][r] == 1;
      const bool plot = TimeSumWeights.plot[kind][r] == 1;
      plat::CheckDlgButton(page, box + 2 * r, in);
      plat::SetDlgItemText(page, label + 2 * r, in ? "In" : "Out");
      plat::CheckDlgButton(page, box + 2 * r + 1, plot);
      plat::SetDlgItemText(page, label + 2 * r + 1, plot ? "Yes" : "No");
    }
  }
}

// A weight box: phasing toggles +1 / -1, plot 1 / 0; the box and its label follow.
bool WeightBox(plat::Hwnd page, int32_t id) {
  for (int32_t kind = 0; kind < 2; kind++) {
    const int32_t first = kind == kTimeStoreFft ? kTimeFftPhasingBox : kTimeNodalPhasingBox;
    const int32_t label = kind == kTimeStoreFft ? kTimeFftPhasingLabel : kTimeNodalPhasingLabel;
    if (id < first || id >= first + 2 * kTimeStoreColumns) continue;
    const int32_t r = (id - first) / 2;
    const bool checked = plat::IsDlgButtonChecked(page, id);
    if ((id - first) % 2 == 0) {
      TimeSumWeights.phasing[kind][r] = checked ? -1 : 1;
      plat::CheckDlgButton(page, id, !checked);
      plat::SetDlgItemText(page, label + 2 * r, checked ? "Out" : "In");
    } else {
      TimeSumWeights.plot[kind][r] = checked ? 0 : 1;
      plat::CheckDlgButton(page, id, !checked);
      plat::SetDlgItemText(page, label + 2 * r + 1, checked ? "No" : "Yes");
    }
    return true;
  }
  return false;
}

void ClearScreen(plat::Hwnd page) {
  if (CadTimePlotsWindow() != nullptr && CadTimeCurves != nullptr) {
    TimeRingIndices.cad_fft = TimeRingIndices.nodal = 0;
    TimeRingIndices.sum_fft = TimeRingIndices.sum_nodal = 0;
    for (int32_t s = 0; s < kCadTimeCurveCount; s++)
      std::memset(CadTimeCurve(s), 0, sizeof(float) * (kTimeVisibleWord + 1));
    RepaintCadTimePlots();
  }
  ResetTimeSumWeights();
  ShowWeights(page);
}

void Initialise(plat::Hwnd page) {
  InitTimePageControls(page);
  ShowWeights(page);
}

void Command(plat::Hwnd page, int32_t id, uint32_t code) {
  if (TimePageSharedCommand(page, id, code, kWinCadTimeDomain)) return;
  switch (id) {
    case kTimeFft:
      if (!TimeFrequencyRouteAllowed(page)) return;
      RunMarked(kTimeFftBase + TimeRingPosition(TimeRingIndices.cad_fft), RunCadTimeResponse);
      return;
    case kTimeSumFft:
      if (ScalarMode()) {
        WarnFromFrame(kTimeScalarModes);
        return;
      }
      if (CadTimePlotsWindow() == nullptr) return;
      MarkVisible(kTimeSumFftBase + TimeRingPosition(TimeRingIndices.sum_fft));
      SumDriverTimeCurves();
      RepaintCadTimePlots();
      return;
    case kTimeTestPulse:
      if (!TimeFrequencyRouteAllowed(page)) return;
      MarkVisible(kCadTestSlot);
      BuildTimeStimulus();
      RepaintCadTimePlots();
      return;
    case kTimeNodal: {
      if (ResponsePlotMode != kPlotCrossoverOnly) {
        WarnFromFrame(kTimeNodalModeOnly);
        return;
      }
      const int32_t g = TimeScaleFactor();
      if (g < 1 || g > kSimMaxTimeScale) {
        WarnFromFrame(kTimeScaleTo5);
        return;
      }
      if (!TimeTestFrequencyAllowed(page)) return;
      RunMarked(kTimeNodalBase + TimeRingPosition(TimeRingIndices.nodal), SimulateCadTimeDomain);
      return;
    }
    case kTimeSumNodal:
      if (ResponsePlotMode != kPlotCrossoverOnly) {
        WarnFromFrame(kTimeNodalModeOnly);
        return;
      }
      if (CadTimePlotsWindow() == nullptr) return;
      MarkVisible(kTimeSumNodalBase + TimeRingPosition(TimeRingIndices.sum_nodal));
      SumDriverTimeCurvesAlt();
      RepaintCadTimePlots();
      return;
    case kTimeClearBuffer:
      ClearTimeStores();
      return;
    case kTimeClearScreen:
      ClearScreen(page);
      return;
    default:
      WeightBox(page, id);
      return;
  }
}

}  // namespace

bool TimeFrequencyRouteAllowed(plat::Hwnd page) {
  if (ScalarMode()) {
    WarnFromFrame(kTimeScalarModes);
    return false;
  }
  const int32_t g = TimeScaleFactor();
  if (g < 1 || g > 10) {
    WarnFromFrame(kTimeScaleTo10);
    return false;
  }
  return TimeTestFrequencyAllowed(page);
}

bool TimeTestFrequencyAllowed(plat::Hwnd page) {
  if (CurrentTimeSignal().flags[kSignalSquare] != 1) return true;  // no other signal reads it
  char* setting = TimeDomainSettings.test_frequency;
  constexpr size_t kBytes = sizeof TimeDomainSettings.test_frequency;
  KeptText& kept = KeptTextOf(page, kTimeTestFrequency);
  HoldKeptText(kept, FieldText(setting, kBytes));
  if (RefuseEditText(page, kTimeTestFrequency, TestFrequencyCheck(), kept)) {
    CopyFieldText(setting, kBytes, kept.text);
    return false;
  }
  const std::string fault = TestFrequencyTextFault(std::string(FieldText(setting, kBytes)).c_str());
  if (fault.empty()) return true;
  ShowEditRefusal(page, fault);
  return false;
}

void RunTimeCurveMarked(float* curve, int32_t (*compute)()) {
  float& visible = curve[kTimeVisibleWord];
  const float before = visible;
  visible = 1.0f;
  if (compute() != 0) visible = before;
}

void InitTimePageControls(plat::Hwnd page) {
  for (int32_t mode = 0; mode < kPlotModeCount; mode++)
    plat::ComboAddString(page, kTimePlotMode, PlotModeText(mode));
  plat::ComboSetCurSel(page, kTimePlotMode, ResponsePlotMode);
  plat::SetDlgItemText(page, kTimeTestFrequency, TimeDomainSettings.test_frequency);
  KeptTextOf(page, kTimeTestFrequency) = {WholeEditText(page, kTimeTestFrequency), false};
}

bool TimePageSharedCommand(plat::Hwnd page, int32_t id, uint32_t code, int32_t window) {
  switch (id) {
    case kTimeTestFrequency: {
      char* setting = TimeDomainSettings.test_frequency;
      constexpr size_t kBytes = sizeof TimeDomainSettings.test_frequency;
      KeptText& kept = KeptTextOf(page, id);
      if (code == plat::Notification::KillFocus) {
        HoldKeptText(kept, FieldText(setting, kBytes));
        if (RefuseEditText(page, id, TestFrequencyCheck(), kept))
          CopyFieldText(setting, kBytes, kept.text);
      } else if (TakeEditText(page, id, code, TestFrequencyCheck())) {
        HoldKeptText(kept, FieldText(setting, kBytes));
        CopyFieldText(setting, kBytes, WholeEditText(page, id));
      } else if (code == plat::Notification::EditChange && kept.typing &&
                 WholeEditText(page, id).size() > size_t(kTestFrequencyChars)) {
        // Too long for the setting: it holds the text before the keys, never a part.
        CopyFieldText(setting, kBytes, kept.text);
      }
      return true;
    }
    case kTimePlotMode: {
      const int32_t mode = plat::ComboGetCurSel(page, id);
      if (mode >= 0 && mode < kPlotModeCount) ResponsePlotMode = mode;
      return true;
    }
    case kTimeSelectScales: {
      RunCadScalesDialog(FrameWindow);
      const plat::Hwnd time_window = WindowHandle(window);
      if (time_window != nullptr && plat::IsWindow(time_window))
        plat::InvalidateWindow(time_window);
      return true;
    }
    case kTimePrint:
      if (FrameWindow != nullptr && plat::IsWindow(FrameWindow))
        PrintWindowCapture(FrameWindow, page);
      return true;
    default:
      return false;
  }
}

plat::LResult SelectTimePlots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(page);
      return 1;
    case plat::Msg::Command:
      if (ValueEditsSubclassed()) return 0;
      if (CadTimeCurves == nullptr) return 0;
      Command(page, static_cast<int32_t>(wParam & 0xFFFF), plat::HighWord(wParam));
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
