// The "Amplitude Model" page. Its number fields keep the last text their ranges accept
// (checked_edits.h); the buttons check them again and run the computations of
// amplitude_model.h on the current driver record and draw the result on the driver editor plot
// at once.
#include "data/amplitude_model_page.h"

#include <cmath>
#include <cstddef>
#include <complex>
#include <cstdio>
#include <string>

#include "data/amplitude_model.h"
#include "data/checked_edits.h"
#include "data/curve_repair.h"
#include "data/driver_file.h"
#include "data/driver_plot_curves.h"
#include "numerics/angle_factors.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "resources/dialog_amplitudemodel.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr int32_t kHighCornerText = 0;  // rows of amplitude_model_texts
constexpr int32_t kLowCornerText = 1;
constexpr int32_t kHighOrderText = 2;
constexpr int32_t kLowOrderText = 3;

DriverRecord& Record() {
  return *CurrentDriverRecord;
}

// The shift, the splice level and the splice frequency: any "Add dB" shift, and a frequency of
// the grid (to just above its top).
constexpr DriverTextRange kLevelShiftRange = {"Level Shift", 0, -200.0, 200.0, "dB"};
constexpr DriverTextRange kSpliceLevelRange = {"Splice Level", 0, -200.0, 200.0, "dB"};
constexpr DriverTextRange kSpliceFrequencyRange = {"Splice Frequency", 0, 0.0, 100000.0, "Hz"};

const DriverTextRange* CornerRange(int32_t row) {
  return FindDriverRecordTextRange(offsetof(DriverRecord, amplitude_model_texts) +
                                   size_t(row) * kDriverParameterTextSize);
}

CheckedEdit PageEdits[] = {
    {kAmpHighPassCorner, CornerRange(kHighCornerText),
     [] { return CurrentDriverRecord->amplitude_model_texts[kHighCornerText]; }, {}},
    {kAmpLowPassCorner, CornerRange(kLowCornerText),
     [] { return CurrentDriverRecord->amplitude_model_texts[kLowCornerText]; }, {}},
    {kAmpLevelShift, &kLevelShiftRange, [] { return AmplitudeModelOptions.level_shift; }, {}},
    {kAmpSpliceFrequency, &kSpliceFrequencyRange,
     [] { return AmplitudeModelOptions.splice_frequency; }, {}},
    {kAmpSpliceLevel, &kSpliceLevelRange, [] { return AmplitudeModelOptions.splice_level; }, {}},
};

// Draws the SPL view with an overlay on the driver editor plot, when it is open.
void DrawSpl(int32_t mode) {
  plat::Hwnd plot = WindowHandle(kWinDriverEditor);
  if (plot == nullptr || !plat::IsWindow(plot)) return;
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  PaintDriverSplCurve(*dc, mode);
  plat::ReleaseDc(plot, dc);
}

int32_t SelectedSection() {
  return CurrentDipSection >= 0 && CurrentDipSection < kDipSectionCount ? CurrentDipSection : 0;
}

// The text of the selected section's "Freq:" when it was last shown or left, put back whole
// when the edit is left with a refused text (the keys on the way may have stored another).
std::string KeptSectionText;

void KeepSectionText() {
  KeptSectionText = std::string(
      FieldText(Record().amplitude_frequency_texts[SelectedSection()], kSectionFrequencyTextSize));
}

// Section k's text and its row of the list.
void ShowSectionRow(plat::Hwnd page, int32_t k) {
  const char* field = Record().amplitude_frequency_texts[k];
  plat::ListDeleteString(page, kAmpDipList, k);
  plat::ListInsertString(page, kAmpDipList, k,
                         std::string(FieldText(field, kSectionFrequencyTextSize)));
}

void OnInitDialog(plat::Hwnd page) {
  DriverRecord& r = Record();
  plat::CheckDlgButton(page, kAmpIncludeDiffraction,
                       AmplitudeModelOptions.include_diffraction != 0);
  plat::CheckDlgButton(page, kAmpSplice, AmplitudeModelOptions.splice != 0);
  for (int32_t k = 0; k < kDipSectionCount; ++k)
    plat::ListAddString(page, kAmpDipList, std::string(FieldText(r.amplitude_frequency_texts[k])));
  for (const char* name : SplModelOrderNames) {
    plat::ListAddString(page, kAmpHighPassOrder, name);
    plat::ListAddString(page, kAmpLowPassOrder, name);
  }
  FillCheckedEdits(page, PageEdits);
  plat::ListSetCurSel(page, kAmpHighPassOrder,
                      SplModelOrder(r.amplitude_model_texts[kHighOrderText], 11));
  plat::ListSetCurSel(page, kAmpLowPassOrder,
                      SplModelOrder(r.amplitude_model_texts[kLowOrderText], 11));
  plat::SetDlgItemText(page, kAmpDipFrequency,
                       std::string(FieldText(r.amplitude_frequency_texts[SelectedSection()])));
  KeepSectionText();
  plat::ListSetCurSel(page, kAmpDipList, 0);
  plat::SetFocus(plat::GetDlgItem(page, kAmpSpliceFrequency));
  plat::SetFocus(plat::GetDlgItem(page, kAmpSpliceLevel));
}

void OnOrderList(plat::Hwnd page, int32_t id, int32_t text) {
  const int32_t row = plat::ListGetCaretIndex(page, id);
  if (row < 0 || row >= kSplModelOrderCount) return;
  CopyFieldText(Record().amplitude_model_texts[text], SplModelOrderNames[row]);
}

void OnSectionList(plat::Hwnd page) {
  const int32_t k = plat::ListGetCaretIndex(page, kAmpDipList);
  if (k < 0 || k >= kDipSectionCount) return;
  DriverRecord& r = Record();
  CurrentDipSection = k;
  plat::SetDlgItemText(page, kAmpDipFrequency,
                       std::string(FieldText(r.amplitude_frequency_texts[k])));
  KeepSectionText();
  if (k != PreviousDipSection) DrawSpl(kSplOverlayDipMarker);
  PreviousDipSection = k;
  if (k >= r.amplitude_model_count) r.amplitude_model_count = k;
}

// "Freq:" of the selected section: the whole text is read; a keystroke's frequency the range
// accepts rewrites the section and its row ("%.1f"), and leaving the edit with a refused text
// shows the refusal and puts back the text it was last left with (a blank text, a section not
// in use, is put back without a word).
void OnSectionFrequency(plat::Hwnd page, uint32_t code) {
  static int32_t puttingBack = 0;
  if (puttingBack > 0) return;
  const int32_t k = SelectedSection();
  char* field = Record().amplitude_frequency_texts[k];
  const std::string text = plat::GetDlgItemText(page, kAmpDipFrequency);
  double f = 0.0;
  const std::string fault = SectionFrequencyTextFault(text, &f);
  const bool accepted = fault.empty() && f > 0.0;
  if (accepted && code == plat::Notification::EditChange) {
    FormatFieldText(field, kSectionFrequencyTextSize, "%.1f", f);
    ShowSectionRow(page, k);
  } else if (code == plat::Notification::KillFocus) {
    if (accepted) {
      FormatFieldText(field, kSectionFrequencyTextSize, "%.1f", f);
      KeepSectionText();
    } else {
      if (!fault.empty()) plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
      CopyFieldText(field, kSectionFrequencyTextSize, KeptSectionText);
      ++puttingBack;
      plat::SetDlgItemText(page, kAmpDipFrequency, KeptSectionText);
      --puttingBack;
    }
    ShowSectionRow(page, k);
  }
  plat::ListSetCurSel(page, kAmpDipList, k);
}

// Peak, Dip, Narrow and Wide: scale the section's quality factors, then the
// model and the plot with the section marker (also after "Efficiency Error").
void OnSectionShape(float factorA, float factorB) {
  const int32_t k = SelectedSection();
  float& a = Record().amplitude_level_a[k];
  float& b = Record().amplitude_level_b[k];
  a = a + factorA * a;
  b = b + factorB * b;
  ComputeAmplitudeModel();
  DrawSpl(kSplOverlayDipMarker);
}

void OnLevelShift(plat::Hwnd page) {
  if (!CheckedEditsAccepted(page, PageEdits)) return;
  ShiftSplLevel(Record(), ParseFieldNumber(AmplitudeModelOptions.level_shift));
  DrawSpl(kSplOverlayPhase);
}

void ToggleOption(plat::Hwnd page, int32_t id, int32_t& flag) {
  flag = flag != 0 ? 0 : 1;
  plat::CheckDlgButton(page, id, flag != 0);
}

void OnCommand(plat::Hwnd page, int32_t id, uint32_t code) {
  if (HandleCheckedEdit(page, PageEdits, id, code)) return;
  switch (id) {
    case kAmpHighPassOrder:
      OnOrderList(page, id, kHighOrderText);
      break;
    case kAmpLowPassOrder:
      OnOrderList(page, id, kLowOrderText);
      break;
    case kAmpDipList:
      OnSectionList(page);
      break;
    case kAmpDipFrequency:
      OnSectionFrequency(page, code);
      break;
    case kAmpPeak:
      if (CheckedEditsAccepted(page, PageEdits)) OnSectionShape(-0.05f, 0.05f);
      break;
    case kAmpDip:
      if (CheckedEditsAccepted(page, PageEdits)) OnSectionShape(0.05f, -0.05f);
      break;
    case kAmpNarrow:
      if (CheckedEditsAccepted(page, PageEdits)) OnSectionShape(0.1f, 0.1f);
      break;
    case kAmpWide:
      if (CheckedEditsAccepted(page, PageEdits)) OnSectionShape(-0.1f, -0.1f);
      break;
    case kAmpCalculate:
      if (!CheckedEditsAccepted(page, PageEdits)) break;
      ComputeAmplitudeModel();
      DrawSpl(kSplOverlayPhase);
      break;
    case kAmpMinusDiffraction:
    case kAmpPlusDiffraction:
      DriverDiffractionCommand(page, id == kAmpMinusDiffraction);
      break;
    case kAmpAddLevel:
      OnLevelShift(page);
      break;
    case kAmpGetSplZin:
      if (CheckedEditsAccepted(page, PageEdits)) GetEnclosureSplAndImpedance(page);
      break;
    case kAmpIncludeDiffraction:
      ToggleOption(page, id, AmplitudeModelOptions.include_diffraction);
      break;
    case kAmpSplice:
      ToggleOption(page, id, AmplitudeModelOptions.splice);
      break;
    default:
      break;
  }
}

// True when the user goes on: the system and enclosure ranges agree, or the
// user answered Yes to the mismatch question.
bool RangesAgreeOrProceed() {
  if (FrequencyRangeCodes[0] == FrequencyRangeCodes[2] &&
      FrequencyRangeCodes[1] == FrequencyRangeCodes[3])
    return true;
  char text[256];
  std::snprintf(text, sizeof text,
                " Frequency Range Mismatch\n Editor: %s - %s \n Enclosure: %s - %s\n Do You Wish "
                "To Proceed ?",
                RangeStartText(FrequencyRangeCodes[0]), RangeStopText(FrequencyRangeCodes[1]),
                RangeStartText(FrequencyRangeCodes[2]), RangeStopText(FrequencyRangeCodes[3]));
  return plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning,
                          plat::MbButtons::YesNo) == plat::kAnswerYes;
}

}  // namespace

int32_t GetEnclosureSplAndImpedance(plat::Hwnd page) {
  if (CurrentDriverRecord == nullptr || EnclosureTransferBuffer == nullptr ||
      ImpedanceTransferBuffer == nullptr || ProjectSlotRecords[0] == nullptr)
    return 1;
  if (!RangesAgreeOrProceed()) return 1;

  static ComplexResponse750 diffraction;
  const bool withDiffraction = AmplitudeModelOptions.include_diffraction != 0;
  if (withDiffraction) {
    const float* level = nullptr;
    const float* phase = nullptr;
    if (!LatestDiffractionCurves(&level, &phase)) {
      // Taking the enclosure SPL without the diffraction the user asked for
      // would give a curve that claims a correction it lacks.
      plat::MessageBox(page,
                       "No Diffraction Curve Available\n\n"
                       "Baffle Diffraction Has Not Been Calculated",
                       kFrameMessageTitle, plat::MbIcon::Warning);
      return 1;
    }
    for (int32_t i = 0; i < kDriverCurvePoints; ++i)
      diffraction.value[i] = std::polar(std::pow(10.0, 0.05 * double(level[i])),
                                        double(phase[i]) / kCurveDegreesPerRadian);
  }

  const auto* project = reinterpret_cast<const ProjectRecord*>(ProjectSlotRecords[0]->bytes);
  EnclosureResultInputs in{};
  in.grid = FrequencyGrid;
  in.spl = EnclosureTransferBuffer;
  in.impedance = ImpedanceTransferBuffer;
  in.diffraction = withDiffraction ? &diffraction : nullptr;
  in.splice = AmplitudeModelOptions.splice != 0;
  in.splice_frequency = ParseFieldNumber(AmplitudeModelOptions.splice_frequency);
  in.splice_level = ParseFieldNumber(AmplitudeModelOptions.splice_level);
  in.measured_level = project->curve_rows[0].values;
  in.measured_phase = project->curve_rows[1].values;
  TakeEnclosureResult(*CurrentDriverRecord, in);
  if (plat::Hwnd plot = WindowHandle(kWinDriverEditor)) plat::InvalidateWindow(plot, true);
  return 0;
}

plat::LResult AmplitudeModel(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                             plat::LParam) {
  // What a message writes into the current driver (a result, a fit, a typed driver value) is the
  // user's unsaved work from then on.
  if (CurrentDriverRecord == nullptr) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitDialog(page);
      return 1;
    case plat::Msg::Command:
      OnCommand(page, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
