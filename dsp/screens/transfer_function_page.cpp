// The "Hilbert-Bode Transform" page. Every notification of a text field
// stores its text in the driver record when its check passes (fields the page
// fills notify too, and are stored the same way); the buttons show their
// curve, run their computation and hand the picture to the plot window.
#include "dsp/screens/transfer_function_page.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>

#include "baffle/dialog_position.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_file.h"
#include "data/driver_plot_mapping.h"
#include "dsp/screens/checked_edit.h"
#include "dsp/solver/guiding_filter.h"
#include "dsp/solver/hilbert_bode.h"
#include "dsp/screens/transfer_function_plot.h"
#include "measurement/screens/mls_calibration_dialogs.h"
#include "numerics/minimum_phase.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"
#include "resources/dialog_mls_calibration.h"
#include "resources/dialog_transfer_function.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr int32_t kTfBarMaximum = 10000;
constexpr double kTfMetresPerStep = 0.001;
constexpr float kTfSmallestDistance = 1e-6f;  // position 0: never a division by zero
constexpr double kTfSoundSpeed = 344.0;
constexpr double kTfDegreesPerRadian = 57.2958;
constexpr double kTfRadiansPerDegree = 0.0174532863;
constexpr double kTfLowestFrequency = 1.0;
constexpr double kTfHighestFrequency = 98686.91;  // the frequency grid's widest span
constexpr double kTfLowestLevel = 10.0;
constexpr double kTfHighestLevel = 120.0;
constexpr float kTfUnwrapJump = 260.0f;
constexpr int32_t kTfVisible = 750;  // the visible word of a work curve
constexpr int32_t kTfCurveCount = 38;
constexpr const char* kTfHelpFile = "HILBERT.CHM";

// The edit of each tail text and its row in the record's transfer-function texts.
struct TfTailEdit {
  int32_t id;
  int32_t row;
};
constexpr TfTailEdit kTfTailEdits[] = {
    {kTfSplLowPassSlope, 0},  {kTfSplLowPassStart, 1}, {kTfSplHighPassSlope, 2},
    {kTfSplHighPassStop, 3},  {kTfZinLowPassSlope, 4}, {kTfZinLowPassStart, 5},
    {kTfZinHighPassSlope, 6}, {kTfZinHighPassStop, 7}};
// The tail texts last accepted, in the order of kTfTailEdits.
AcceptedEditText g_tfTailAccepted[std::size(kTfTailEdits)];

// A tail text as the driver file keeps it: whole, within its range, in the 10 characters of its
// field.
std::string TfTailFault(const TfTailEdit& e, const std::string& text) {
  const size_t offset = offsetof(DriverRecord, transfer_function_texts) +
                        size_t(e.row) * sizeof DriverRecord::transfer_function_texts[0];
  return DriverTextFault(*FindDriverRecordTextRange(offset), text);
}

// The SPL-side texts "New" writes: the four tails (rows 3, 2, 1, 0), then "Pin".
struct TfDefaultText {
  int32_t id;
  const char* text;
};
constexpr TfDefaultText kTfDefaults[] = {{kTfSplHighPassStop, "40.00"},
                                         {kTfSplHighPassSlope, "12.0"},
                                         {kTfSplLowPassStart, "2000.0"},
                                         {kTfSplLowPassSlope, "12.0"},
                                         {kTfInputPower, "1.00"}};

float* TfCurve(int32_t c) {
  return TransferFunctionCurves[c];
}

void TfShowCurve(int32_t c, bool shown) {
  TfCurve(c)[kTfVisible] = shown ? 1.0f : 0.0f;
}

plat::Hwnd TfPlotWindow() {
  const plat::Hwnd w = WindowHandle(kWinTransferFunction);
  return w != nullptr && plat::IsWindow(w) ? w : nullptr;
}

bool TfRefused(const std::string& text);

// A command that draws says a scale text its kind refuses (the plot draws it at its start-up
// value), every time, as long as the text stands.
void TfSayScaleRefusal() {
  if (const std::string fault = WorkPlotScaleFault(); !fault.empty()) TfRefused(fault);
}

void TfRepaintPlotIfOpen() {
  if (TfPlotWindow() == nullptr) return;
  TfSayScaleRefusal();
  RepaintChild(kWinTransferFunction);
}

// The picture after a curve command of plot kind `kind`: the window made
// (its first paint draws everything), repainted on a change of kind, or the
// curves drawn into it at once.
void TfDisplayAsKind(int32_t kind) {
  TfSayScaleRefusal();
  const plat::Hwnd w = TfPlotWindow();
  if (w == nullptr) {
    SharedPlotKind = kind;
    OpenChildIfAbsent(kWinTransferFunction);
    return;
  }
  if (SharedPlotKind != kind) {
    SharedPlotKind = kind;
    RepaintChild(kWinTransferFunction);
    return;
  }
  if (plat::Dc* dc = plat::GetDc(w)) {
    DrawTransferFunctionCurves(*dc);
    plat::ReleaseDc(w, dc);
  }
}

// The numbers of the guiding filter's fit, each a whole text within its range: the fit's band
// on the grid, and the level it starts from.
struct TfValueEdit {
  int32_t id;
  const char* name;
  double low;
  double high;
  const char* unit;
  float TransferFunctionTabState::*field;
};
constexpr TfValueEdit kTfValueEdits[] = {
    {kTfFrom, "From", kTfLowestFrequency, kTfHighestFrequency, "Hz", &TransferFunctionTabState::fromHz},
    {kTfTo, "To", kTfLowestFrequency, kTfHighestFrequency, "Hz", &TransferFunctionTabState::toHz},
    {kTfLevel, "Level", kTfLowestLevel, kTfHighestLevel, "dB", &TransferFunctionTabState::level}};
// The texts last accepted: the three values, then "Pin".
AcceptedEditText g_tfAccepted[std::size(kTfValueEdits) + 1];
constexpr size_t kTfPowerAccepted = std::size(kTfValueEdits);

// The texts the page shows noted as accepted, when the page writes them itself.
void TfNoteAcceptedTexts(plat::Hwnd page) {
  for (size_t i = 0; i < std::size(kTfValueEdits); ++i)
    g_tfAccepted[i] = AcceptedEditText{kTfValueEdits[i].id, WholeEditText(page, kTfValueEdits[i].id)};
  g_tfAccepted[kTfPowerAccepted] = AcceptedEditText{kTfInputPower, WholeEditText(page, kTfInputPower)};
  for (size_t i = 0; i < std::size(kTfTailEdits); ++i)
    g_tfTailAccepted[i] = AcceptedEditText{kTfTailEdits[i].id, WholeEditText(page, kTfTailEdits[i].id)};
}

std::string TfValueFault(const TfValueEdit& e, const std::string& text, double* value) {
  return ValueTextFault(e.name, text.c_str(), e.low, e.high, e.unit, value);
}

// The driver's input power "Pin" as the driver file keeps it: its range, in the 10 characters of
// its field.
std::string TfPowerFault(const std::string& text) {
  return DriverTextFault(*FindDriverTextRange(offsetof(DriverParameterTexts, pin)), text);
}

void TfShowNumber(plat::Hwnd page, int32_t id, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  plat::SetDlgItemText(page, id, text);
}

void TfShowDistance(plat::Hwnd page, double metres) {
  char text[64];
  FormatTransferFunctionDistance(text, sizeof text, metres);
  plat::SetDlgItemText(page, kTfDistanceText, text);
}

void TfToggle(plat::Hwnd page, int32_t id, int32_t& flag) {
  flag = flag == 1 ? 0 : 1;
  plat::CheckDlgButton(page, id, flag == 1);
}

void TfInitDialog(plat::Hwnd page) {
  DriverRecord& r = *CurrentDriverRecord;
  PrepareHbtWorkGridFrequencies(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
  for (const TfTailEdit& e : kTfTailEdits)
    plat::SetDlgItemText(page, e.id, std::string(FieldText(r.transfer_function_texts[e.row])));
  plat::SetDlgItemText(page, kTfInputPower, std::string(FieldText(r.parameters.pin)));
  plat::CheckDlgButton(page, kTfDistanceInPhase, r.transform_switches[0] == 1);
  plat::CheckDlgButton(page, kTfDistanceInAmplitude, r.transform_switches[1] == 1);
  plat::CheckDlgButton(page, kTfShowGuidingFilter, TransferFunctionTab.guidingShown == 1);
  plat::ScrollBarSetRange(page, kTfDistanceBar, 0, kTfBarMaximum);
  const double metres = std::isfinite(r.transfer_factor) ? r.transfer_factor : 0.0;
  plat::ScrollBarSetPos(page, kTfDistanceBar, int32_t(metres * 1000.0));
  TfShowDistance(page, metres);
  TfShowNumber(page, kTfFrom, TransferFunctionTab.fromHz);
  TfShowNumber(page, kTfTo, TransferFunctionTab.toHz);
  TfShowNumber(page, kTfLevel, TransferFunctionTab.level);
  TfNoteAcceptedTexts(page);
  for (int32_t c = 16; c < kTfCurveCount; ++c) TfShowCurve(c, false);
  LoadSplReferenceAmplitude();
  LoadImpedanceReferenceModulus();
  SharedPlotKind = r.driver_plot_mode != 0 ? 2 : 1;
}

void TfDistanceBar(plat::Hwnd page, plat::WParam wParam, plat::LParam lParam) {
  const plat::Hwnd bar = plat::GetDlgItem(page, kTfDistanceBar);
  if (bar == nullptr || plat::Hwnd(lParam) != bar) return;
  const int32_t current = plat::ScrollBarGetPos(page, kTfDistanceBar);
  const int32_t position = ScrollTargetWithin(current, wParam, 1, 10, 0, kTfBarMaximum);
  float& distance = CurrentDriverRecord->transfer_factor;
  distance = position == 0 ? kTfSmallestDistance : float(position * kTfMetresPerStep);
  plat::ScrollBarSetPos(page, kTfDistanceBar, position);
  TfShowDistance(page, distance);
}

// A curve command: the curve shown first, then its computation, then the picture.
void TfShowComputeDisplay(int32_t curve, void (*compute)(), int32_t kind) {
  TfShowCurve(curve, true);
  compute();
  TfDisplayAsKind(kind);
}

}  // namespace

void OpenHilbertHelp() {
  const std::string path =
      std::string(FieldText(BaseDirectory, sizeof BaseDirectory)) + kTfHelpFile;
  if (plat::HelpFileExists(path) && plat::OpenWithViewer(path)) return;
  plat::MessageBox(FrameWindow, "Unable To Locate HILBERT.CHM File", kFrameMessageTitle,
                   plat::MbIcon::None);
}

namespace {

void TfCreateGuidingFilter(plat::Hwnd page) {
  if (plat::DialogBox(EnterCreateCalibrationTemplate(), FrameWindow, EnterCreateCalibration) != 1)
    return;
  EvaluateGuidingFilterCurves();
  TfShowCurve(kGuidingLevelCurve, true);
  TfShowCurve(kGuidingPhaseCurve, true);
  TfDisplayAsKind(1);
  TransferFunctionTab.guidingShown = 1;
  plat::CheckDlgButton(page, kTfShowGuidingFilter, true);
}

bool TfRefused(const std::string& text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning);
  return true;
}

void TfStartFilter(plat::Hwnd page) {
  TransferFunctionTabState& tab = TransferFunctionTab;
  // The fit starts from the texts as they stand, each checked whole before anything is taken.
  double values[std::size(kTfValueEdits)] = {};
  for (size_t i = 0; i < std::size(kTfValueEdits); ++i) {
    const std::string fault =
        TfValueFault(kTfValueEdits[i], WholeEditText(page, kTfValueEdits[i].id), &values[i]);
    if (!fault.empty() && TfRefused(fault)) return;
  }
  for (size_t i = 0; i < std::size(kTfValueEdits); ++i)
    tab.*kTfValueEdits[i].field = float(values[i]);
  if (tab.toHz <= tab.fromHz && TfRefused("'TO' Frequency Should Be Higher Than 'FROM' Frequency"))
    return;
  tab.fromBin = DriverPlotBinBeforeFrequency(FrequencyGrid, tab.fromHz);
  tab.toBin = DriverPlotBinBeforeFrequency(FrequencyGrid, tab.toHz);
  if (TfPlotWindow() == nullptr) return;
  RunGuidingFilterOptimizer(page, 1);
  RunGuidingFilterOptimizer(page, 2);
  TfRepaintPlotIfOpen();
}

// The tails of the SPL (or the impedance) set as the edits show them, checked before a
// transform: true, after the first refusal, when one is refused.
bool TfTailsRefused(plat::Hwnd page, bool impedance) {
  for (size_t i = impedance ? 4 : 0; i < (impedance ? 8 : 4); ++i) {
    const std::string fault = TfTailFault(kTfTailEdits[i], WholeEditText(page, kTfTailEdits[i].id));
    if (!fault.empty()) return TfRefused(fault);
  }
  return false;
}

// Returns false for an id the page does not handle.
bool TfCommand(plat::Hwnd page, int32_t id, uint32_t code) {
  DriverRecord& r = *CurrentDriverRecord;
  for (size_t i = 0; i < std::size(kTfTailEdits); ++i) {
    const TfTailEdit& e = kTfTailEdits[i];
    if (e.id != id) continue;
    const std::string text = WholeEditText(page, id);
    if (TakeCheckedEdit(page, id, code, TfTailFault(e, text), g_tfTailAccepted[i]))
      CopyFieldText(r.transfer_function_texts[e.row], text);
    return true;
  }
  switch (id) {
    case kTfNew:
      SharedPlotKind = 1;
      SetTransferFunctionDefaults(page);
      TfNoteAcceptedTexts(page);
      TfRepaintPlotIfOpen();
      return true;
    case kTfClear:
      SharedPlotKind = 1;
      for (int32_t c = 0; c < kTfCurveCount; ++c) TfShowCurve(c, false);
      for (int32_t c = 12; c <= 15; ++c) std::fill_n(TfCurve(c), kGridPoints, 0.0f);
      TransferFunctionTab.guidingShown = 0;
      plat::CheckDlgButton(page, kTfShowGuidingFilter, false);
      TfRepaintPlotIfOpen();
      return true;
    case kTfInputPower: {
      const std::string text = WholeEditText(page, id);
      if (TakeCheckedEdit(page, id, code, TfPowerFault(text), g_tfAccepted[kTfPowerAccepted]))
        CopyFieldText(r.parameters.pin, text);
      return true;
    }
    case kTfSplHbtAmplitude:
      if (TfTailsRefused(page, false)) return true;
      TfShowComputeDisplay(kHbtSplLevelCurve, [] { ComputeHilbertBodeWithEfficiency(); }, 1);
      return true;
    case kTfSplHbtPhase:
      if (TfTailsRefused(page, false)) return true;
      TfShowComputeDisplay(kHbtSplPhaseCurve, [] { ComputeHilbertBodeWithEfficiencyAlt(); }, 1);
      return true;
    case kTfSplReferenceAmplitude:
      TfShowComputeDisplay(0, LoadSplReferenceAmplitude, 1);
      return true;
    case kTfSplReferencePhase:
      TfShowComputeDisplay(1, LoadSplReferencePhase, 1);
      return true;
    case kTfZinReferenceModulus:
      TfShowComputeDisplay(4, LoadImpedanceReferenceModulus, 2);
      return true;
    case kTfZinReferencePhase:
      TfShowComputeDisplay(5, LoadImpedanceReferencePhase, 2);
      return true;
    case kTfZinHbtModulus:
      if (TfTailsRefused(page, true)) return true;
      TfShowComputeDisplay(kHbtImpedanceCurve, [] { ComputeHilbertBodeWorkCurve(); }, 2);
      return true;
    case kTfZinHbtPhase:
      if (TfTailsRefused(page, true)) return true;
      TfShowComputeDisplay(kHbtImpedancePhaseCurve, [] { ComputeHilbertBodeImpedance(); }, 2);
      return true;
    case kTfDistanceInPhase:
      TfToggle(page, id, r.transform_switches[0]);
      return true;
    case kTfDistanceInAmplitude:
      TfToggle(page, id, r.transform_switches[1]);
      return true;
    case kTfHelp:
      OpenHilbertHelp();
      return true;
    case kTfPhaseDifference:
      TfShowComputeDisplay(8, UnwrapPhaseCurve, 1);
      return true;
    case kTfShowGuidingFilter:
      TfToggle(page, id, TransferFunctionTab.guidingShown);
      TfShowCurve(kGuidingLevelCurve, TransferFunctionTab.guidingShown == 1);
      TfShowCurve(kGuidingPhaseCurve, TransferFunctionTab.guidingShown == 1);
      SharedPlotKind = 1;
      TfRepaintPlotIfOpen();
      return true;
    case kTfCreateGuidingFilter:
      TfCreateGuidingFilter(page);
      return true;
    case kTfStartFilter:
      TfStartFilter(page);
      return true;
    default:
      break;
  }
  for (size_t i = 0; i < std::size(kTfValueEdits); ++i) {
    const TfValueEdit& e = kTfValueEdits[i];
    if (e.id != id) continue;
    const std::string text = WholeEditText(page, id);
    double value = 0.0;
    if (TakeCheckedEdit(page, id, code, TfValueFault(e, text, &value), g_tfAccepted[i]))
      TransferFunctionTab.*e.field = float(value);
    return true;
  }
  return false;
}

// One curve unwrapped in place: a step of more than 260 degrees from the
// previous (unwrapped) point is taken as the step less (or plus) a turn.
void TfUnwrapInPlace(float* v) {
  float offset = 0.0f;
  float previous = v[0];
  for (int32_t i = 1; i < kGridPoints; ++i) {
    float t = v[i] + offset;
    if (std::fabs(previous - t) > kTfUnwrapJump) {
      if (previous < t) {
        t -= 360.0f;
        offset -= 360.0f;
      } else {
        t += 360.0f;
        offset += 360.0f;
      }
    }
    v[i] = t;
    previous = t;
  }
  v[0] = v[1];
}

}  // namespace

void FormatTransferFunctionDistance(char* text, size_t size, double metres) {
  std::snprintf(text, size, "Dist = %.5f[m], Delay = %.5f[ms]", metres,
                metres / kTfSoundSpeed * 1000.0);
}

void LoadSplReferenceAmplitude() {
  if (CurrentDriverRecord == nullptr || TransferFunctionCurves == nullptr) return;
  std::copy_n(CurrentDriverRecord->curves.spl_db, kGridPoints, TfCurve(0));
}

void LoadSplReferencePhase() {
  if (CurrentDriverRecord == nullptr || TransferFunctionCurves == nullptr) return;
  for (int32_t i = 0; i < kGridPoints; ++i) TfCurve(1)[i] = -CurrentDriverRecord->curves.spl_phase[i];
}

void LoadImpedanceReferenceModulus() {
  if (CurrentDriverRecord == nullptr || TransferFunctionCurves == nullptr) return;
  std::copy_n(CurrentDriverRecord->curves.impedance, kGridPoints, TfCurve(4));
}

void LoadImpedanceReferencePhase() {
  if (CurrentDriverRecord == nullptr || TransferFunctionCurves == nullptr) return;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double p = CurrentDriverRecord->curves.impedance_phase[i] * kTfRadiansPerDegree;
    TfCurve(5)[i] = float(-kTfDegreesPerRadian * std::atan2(std::sin(p), std::cos(p)));
  }
}

void UnwrapPhaseCurve() {
  if (TransferFunctionCurves == nullptr) return;
  TfUnwrapInPlace(TfCurve(3));
  TfUnwrapInPlace(TfCurve(1));
  for (int32_t i = 0; i < kGridPoints; ++i) TfCurve(8)[i] = TfCurve(1)[i] - TfCurve(3)[i];
}

void SetTransferFunctionDefaults(plat::Hwnd page) {
  DriverRecord* r = CurrentDriverRecord;
  if (r == nullptr) return;
  r->spl_complex_valid = 0;
  r->transform_state = 0;
  r->impedance_complex_valid = 0;
  float* re = r->driver_plot_mode == 0 ? r->curves.spl_real : r->curves.impedance_real;
  float* im = r->driver_plot_mode == 0 ? r->curves.spl_imag : r->curves.impedance_imag;
  std::fill_n(re, kGridPoints, 1.0f);
  std::fill_n(im, kGridPoints, 0.0f);
  CopyFieldText(r->transfer_function_texts[3], kTfDefaults[0].text);
  CopyFieldText(r->transfer_function_texts[2], kTfDefaults[1].text);
  CopyFieldText(r->transfer_function_texts[1], kTfDefaults[2].text);
  CopyFieldText(r->transfer_function_texts[0], kTfDefaults[3].text);
  CopyFieldText(r->parameters.pin, kTfDefaults[4].text);
  if (page != nullptr)
    for (const TfDefaultText& d : kTfDefaults) plat::SetDlgItemText(page, d.id, d.text);
  LoadSplReferenceAmplitude();
}

plat::LResult TransferFunction(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam) {
  if (CurrentDriverRecord == nullptr || TransferFunctionCurves == nullptr) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      TfInitDialog(page);
      return 1;
    case plat::Msg::HScroll:
      TfDistanceBar(page, wParam, lParam);
      return 1;
    case plat::Msg::Move:
      RememberDialogPosition(kTransferFunctionPageGeometryEntry, lParam);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      return TfCommand(page, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam)) ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace kv
