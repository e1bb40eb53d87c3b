/*
 * Drives the transfer function page: its switches edit the shared enclosure selection in place,
 * while Le, the time scale and the time frequency live in the current driver record. "Plot" checks
 * the selection and texts, runs the frequency curves if their window is open, and then the time
 * responses if their window is open and the option is on. "Pulse" computes a test signal curve by
 * itself, without the selection checks. The family limits and the time frequency are stored as
 * they are typed, and a refused text is replaced by the last accepted one when the edit is left.
 */
#include "enclosure/screens/tab_enclosure_plotting_page.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "enclosure/screens/calculator_pictures.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "enclosure/screens/enclosure_time_plot_painter.h"
#include "enclosure/screens/tab_enclosure_design_page.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "enclosure/solver/enclosure_time_response.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "resources/dialog_enclosure_design.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

// The number of time curves that OnTimeClear wipes, so the curve store must have at least this
// many.
constexpr int32_t kEnclosureTimeCurveCount = 14;

// Made when the page is initialised and repainted after each type switch, so that the sketch
// follows the selection.
plat::Hwnd SketchFrameTabEnclosurePlottingPage = nullptr;

// The texts "Start" and "Stop" held when last shown or left accepted, put back whole when a
// refused text is left.
std::string AcceptedFamilyStart, AcceptedFamilyStop;

// Needs a current driver record. The page procedure turns messages away without one, which covers
// the handlers below.
DriverRecord& DriverTabEnclosurePlottingPage() {
  return *CurrentDriverRecord;
}

// A stored handle can outlive its window, so both the handle and the window are tested.
bool TimeWindowOpen() {
  const plat::Hwnd h = WindowHandle(kWinEnclosureTimeDomain);
  return h != nullptr && plat::IsWindow(h);
}

// The periods of the time response when the whole time scale factor text is one number inside
// its range (its whole part: a driver file may hold one that is not whole), else 0.
int32_t TimePeriods() {
  namespace ps = plot_scales;
  // Filled in by ValueTextFault when the text is accepted. The cast below drops the fraction, so
  // an accepted "4.7" gives 4 periods. Callers treat 0 as an invalid number of periods.
  double periods = 0.0;
  const std::string text(FieldText(
      DriverField(DriverTabEnclosurePlottingPage(), kFieldTimeScaleFactor), kDriverTextBytes));
  if (!ValueTextFault(ps::kTimeFactor.name, text.c_str(), ps::kTimeFactor.low,
                      ps::kTimeFactor.high, ps::kTimeFactor.unit, &periods)
           .empty())
    return 0;
  return int32_t(periods);
}

// Prints six decimals, so a start of 20 first appears as "20.000000". Later an accepted text is
// kept the way the user typed it.
std::string FloatText(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", double(value));
  return text;
}

void Warn(plat::Hwnd owner, const std::string& text) {
  plat::MessageBox(owner, text, "Kelvanora Message", plat::MbIcon::Warning);
}

// The refusal of the time and polar frequency text as stored, or "".
std::string TimeFrequencyFault() {
  // The range is dereferenced without a test, so this field must keep its entry among the driver
  // field ranges.
  return DriverTextFault(
      *DriverFieldRange(kFieldTimePolarFrequency),
      FieldText(DriverField(DriverTabEnclosurePlottingPage(), kFieldTimePolarFrequency),
                kDriverTextBytes));
}

void OnInitTabEnclosurePlottingPage(plat::Hwnd page) {
  ResponsePlotKind = 1;
  ShowEnclosureArrangement(page);
  plat::CheckDlgButton(page, kEncIncludeLe,
                       DriverInt(DriverTabEnclosurePlottingPage(), kFieldIncludeLe) == 1);
  ShowEnclosureTypeSwitches(page);
  const int32_t* selection = EnclosureSelection();
  // A zero id marks a curve that has no switch on the page, and it is skipped.
  for (int32_t c = 0; c < kCurveSwitchCount; ++c)
    if (kEncCurveSwitchIds[c] != 0)
      plat::CheckDlgButton(page, kEncCurveSwitchIds[c],
                           selection[kSelectionCurveSwitches + c] != 0);
  for (int32_t f = 0; f < kFamilyFlagCount; ++f)
    plat::CheckDlgButton(page, kEncFamilyIds[f], selection[kSelectionFamilyFlags + f] != 0);
  // The limits are held as numbers, so their texts are made here. They also become the first texts
  // to go back to if the user's entry is refused.
  AcceptedFamilyStart = FloatText(FamilyCurveStart);
  AcceptedFamilyStop = FloatText(FamilyCurveStop);
  plat::SetDlgItemText(page, kEncFamilyStart, AcceptedFamilyStart);
  plat::SetDlgItemText(page, kEncFamilyStop, AcceptedFamilyStop);
  KeptEditText(page, kEncTimePolarFrequency) = std::string(FieldText(
      DriverField(DriverTabEnclosurePlottingPage(), kFieldTimePolarFrequency), kDriverTextBytes));
  plat::SetDlgItemText(page, kEncTimePolarFrequency, KeptEditText(page, kEncTimePolarFrequency));
  plat::CheckDlgButton(page, kEncTimeDomain, TimeDomainOption != 0);
  SketchFrameTabEnclosurePlottingPage = MakeEnclosureSketchFrame(page);
}

// A switch word: 1 becomes 0, anything else 1, and the tick follows.
void Toggle(plat::Hwnd page, int32_t id, int32_t& word) {
  word = word == 1 ? 0 : 1;
  plat::CheckDlgButton(page, id, word == 1);
}

// Rewrites the whole group, so exactly one family flag stays set. Choosing the one already on
// leaves it on, unlike the curve switches, which flip.
void ChooseFamily(plat::Hwnd page, int32_t chosen) {
  int32_t* family = EnclosureSelection() + kSelectionFamilyFlags;
  for (int32_t f = 0; f < kFamilyFlagCount; ++f) {
    family[f] = f == chosen ? 1 : 0;
    plat::CheckDlgButton(page, kEncFamilyIds[f], f == chosen);
  }
}

void RunTimeResponses() {
  // A closed window or an option that is off is no error, so this returns without a message. Only
  // then are the period count and the frequency checked, each with its own refusal.
  if (!TimeWindowOpen() || TimeDomainOption != 1) return;
  if (TimePeriods() == 0) {
    Warn(FrameWindow, "Error, Invalid Number of Periods for FFT");
    return;
  }
  if (const std::string fault = TimeFrequencyFault(); !fault.empty()) {
    Warn(FrameWindow, fault);
    return;
  }
  const int32_t* flags = EnclosureSelection() + kSelectionTypeFlags;
  for (int32_t t = 0; t < kEnclosureTypeCount; ++t) {
    if (flags[t] == 0) continue;
    // Each selected type has its own curve, marked visible before it is computed. The curve index
    // counts from 0 but the solver's type number from 1, so Sealed is curve 0 and type 1.
    EnclosureTimeCurves[t][kSlotVisibleWord] = 1.0f;
    ComputeEnclosureTimeResponse(0, t + 1);
  }
  const plat::Hwnd window = WindowHandle(kWinEnclosureTimeDomain);
  // The curves are drawn straight into the window and not through a repaint request. The device
  // context must be released again, and only if one was obtained.
  if (plat::Dc* dc = plat::GetDc(window)) {
    DrawTimeDomainCurves(*dc);
    plat::ReleaseDc(window, dc);
  }
}

// Both checks come before any work, so a refusal stops the time responses as well. A data error
// from the frequency curves only shows its message, and the time responses are still tried.
void OnPlot(plat::Hwnd page) {
  if (!CheckEnclosurePlotSelection(page) || !CheckSelectedEnclosureTexts(page)) return;
  if (!EnclosureCurveWindowOpen())
    ForgetEnclosureTypeTransfers();  // no response runs: no earlier plot's time curve either
  else if (PlotEnclosureCurves(FamilyCurveStart, FamilyCurveStop) == 1)
    ShowEnclosureDataError(page);
  // Has to stay last: by now the transfers have been dealt with, either by a new plot or by
  // forgetting the earlier ones.
  RunTimeResponses();
}

// Runs the same two checks as RunTimeResponses, but tests neither the time window nor the time
// domain option first.
void OnPulse() {
  if (TimePeriods() == 0) {
    Warn(FrameWindow, "Error, Invalid Number of Periods");
    return;
  }
  if (const std::string fault = TimeFrequencyFault(); !fault.empty()) {
    Warn(FrameWindow, fault);
    return;
  }
  // The test signal has a buffer of its own, so the curves of the enclosure types are not
  // overwritten.
  EnclosureTimeCurves[kEnclosureTimeTestBuffer][kSlotVisibleWord] = 1.0f;
  ComputeTestSignalTimeCurve();
  RepaintChild(kWinEnclosureTimeDomain);
}

void OnTimeClear() {
  if (!TimeWindowOpen()) return;
  // The pen counter goes back to zero with the curves, so both start afresh together.
  TimeResponsePenCounter = 0;
  // The added 1 takes in the visible word that follows the samples. Zero bytes read as 0.0f, so
  // each curve is emptied and hidden in one step.
  for (int32_t c = 0; c < kEnclosureTimeCurveCount; ++c)
    std::memset(EnclosureTimeCurves[c], 0, sizeof(float) * (kSlotVisibleWord + 1));
  RepaintChild(kWinEnclosureTimeDomain);
}

// Changes only the ticks on the page; the family flags in the shared selection are not written
// here.
void ClearFamilyChecks(plat::Hwnd page) {
  for (const int32_t id : kEncFamilyIds) plat::CheckDlgButton(page, id, false);
}

// "Start" and "Stop" take each typed text their range accepts, whole; leaving one with a
// refused text says so and puts the last accepted text back.
void OnFamilyValue(plat::Hwnd page, int32_t id, uint32_t code) {
  const bool start = id == kEncFamilyStart;
  std::string& accepted = start ? AcceptedFamilyStart : AcceptedFamilyStop;
  const std::string typed = plat::GetDlgItemText(page, id);
  // The text is parsed into a local first, so a refused entry never reaches the limits the plots
  // use.
  float value = 0.0f;
  const std::string fault = FamilyValueTextFault(start ? "Start" : "Stop", typed, &value);
  if (fault.empty() && code == plat::Notification::EditChange) {
    (start ? FamilyCurveStart : FamilyCurveStop) = value;
  } else if (fault.empty() && code == plat::Notification::KillFocus) {
    // Keeps the user's own spelling: an accepted "20" later comes back as "20" and not as
    // "20.000000".
    accepted = typed;
  } else if (code == plat::Notification::KillFocus) {
    // Back to the text accepted when the edit was last shown or left, value and all.
    Warn(page, fault);
    // Called for the number it writes, not for its message, hence the empty name. If the accepted
    // text was "20" and the keys passed through an accepted "35" before a refused ending, the
    // limit stands at 35 and this sets it to 20 again.
    FamilyValueTextFault("", accepted, &(start ? FamilyCurveStart : FamilyCurveStop));
    plat::SetDlgItemText(page, id, accepted);
  }
}

// The time and polar frequency, stored whole while its range takes it, checked as it is left.
void OnTimeFrequency(plat::Hwnd page, uint32_t code) {
  // The check works on the edit's text, while TimeFrequencyFault checks the stored one before a
  // computation, which also covers a text that came with the record.
  const std::string typed = plat::GetDlgItemText(page, kEncTimePolarFrequency);
  const std::string fault = DriverTextFault(*DriverFieldRange(kFieldTimePolarFrequency), typed);
  std::string& kept = KeptEditText(page, kEncTimePolarFrequency);
  if (fault.empty() && code == plat::Notification::EditChange) {
    SetDriverText(DriverTabEnclosurePlottingPage(), kFieldTimePolarFrequency, typed.c_str());
  } else if (fault.empty() && code == plat::Notification::KillFocus) {
    kept = typed;
  } else if (code == plat::Notification::KillFocus) {
    Warn(page, fault);
    // Typing may already have stored an accepted part of the refused text, so the record is
    // restored along with the edit.
    SetDriverText(DriverTabEnclosurePlottingPage(), kFieldTimePolarFrequency, kept.c_str());
    plat::SetDlgItemText(page, kEncTimePolarFrequency, kept);
  }
}

plat::LResult OnCommandTabEnclosurePlottingPage(plat::Hwnd page, int32_t id, uint32_t code) {
  // Edits are read when their text changes and checked as they are left.
  if ((id == kEncFamilyStart || id == kEncFamilyStop || id == kEncTimePolarFrequency) &&
      code != plat::Notification::EditChange && code != plat::Notification::KillFocus)
    return 0;
  // The id is tried against the type, curve and family switches in turn, since those come from
  // tables; the single controls are left to the switch statement.
  const int32_t type = EnclosureTypeOfSwitch(id);
  if (type >= 0) {
    ToggleEnclosureType(page, type);
    RepaintEnclosureSketch(SketchFrameTabEnclosurePlottingPage);
    return 0;
  }
  int32_t* selection = EnclosureSelection();
  for (int32_t c = 0; c < kCurveSwitchCount; ++c) {
    if (kEncCurveSwitchIds[c] != id) continue;
    // The selection word is passed by reference, so the shared selection changes at once and the
    // other enclosure screens see it.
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
      // The field is read into a local for Toggle to flip and has to be written back, or only the
      // tick would change.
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
    case kEncFamilyStop:
      OnFamilyValue(page, id, code);
      return 0;
    case kEncTimePolarFrequency:
      OnTimeFrequency(page, code);
      return 0;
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
      // The family ticks are removed only while the curve window is open; the store is asked to
      // clear in either case.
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
  // Returning here keeps every handler, the initial filling included, from dereferencing a missing
  // record.
  if (CurrentDriverRecord == nullptr) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitTabEnclosurePlottingPage(page);
      return 0;
    case plat::Msg::Command:
      return OnCommandTabEnclosurePlottingPage(page, int32_t(plat::LowWord(wParam)),
                                               plat::HighWord(wParam));
    case plat::Msg::RButtonDown:
      // A right click copies the main frame to the clipboard here, where the design page opens its
      // floating menu.
      CopyScreenToClipboard(FrameWindow);
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
