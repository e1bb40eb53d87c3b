// The screen edits the extraction's kept state and the current driver's tail
// texts on every notification of an edit, so a reopened screen and the
// methods read what was typed last. Its commands show and hide work curves,
// run their computations and repaint the plot; the two methods run inside the
// command and paint the strip and the plot as they go.
#include "dsp/screens/minimum_phase_screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>

#include "baffle/dialog_position.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_file.h"
#include "data/driver_plot_curves.h"
#include "data/driver_plot_mapping.h"
#include "dsp/screens/checked_edit.h"
#include "dsp/screens/phase_fit_strip.h"
#include "shell/child_window_rules.h"
#include "dsp/solver/guiding_filter.h"
#include "dsp/solver/minimum_phase_state.h"
#include "dsp/solver/phase_extraction.h"
#include "dsp/solver/phase_fits.h"
#include "dsp/solver/phase_methods.h"
#include "dsp/screens/transfer_function_page.h"
#include "dsp/screens/transfer_function_plot.h"
#include "measurement/screens/mls_calibration_dialogs.h"
#include "numerics/minimum_phase.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"
#include "resources/dialog_inverse_hbt.h"
#include "resources/dialog_mls_calibration.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace minimum_phase_screen {

constexpr const char* kCaption = "Minimum Phase Extraction";
constexpr const char* kPaneClass = "KvMinimumPhasePane";
constexpr int32_t kGuidingOffset = 90;  // curve 9 is in dB re 90 dB

// The tail edits and their rows of the driver's transfer-function texts.
struct TailEdit {
  int32_t id;
  int32_t row;
};
// The rows run against the order of this table: entry 0 is row 3 and entry 3 is row 0. The
// position here indexes g_tailAccepted, while the record's texts are reached by the row, so the
// two must not be mixed up.
constexpr TailEdit kTailEdits[] = {{kIhHighPassStop, 3},
                                   {kIhHighPassSlope, 2},
                                   {kIhLowPassStart, 1},
                                   {kIhLowPassSlope, 0}};

// One set serves one open screen. InitDialog fills it and the Destroy message puts it back to
// these defaults.
struct Panes {
  plat::Hwnd dialog = nullptr;
  plat::Hwnd strip = nullptr;
  plat::Hwnd plot = nullptr;
  // The kind the plot drew at the screen's own last repaint: a repaint the
  // system starts draws by it, whatever the transfer-function tab left in
  // the shared kind.
  int32_t kind = 1;
  // The refusal of a plot scale last said, while that scale stands ("" for none).
  std::string scaleRefusal;
};
Panes g_panes;

// Hands out the shared work row itself and not a copy, so a write through it changes what the
// table's other users read. The index is not checked here.
float* Curve(int32_t c) {
  return TransferFunctionCurves[c];
}

void ZeroCurve(int32_t c) {
  std::fill_n(Curve(c), kGridPoints, 0.0f);
}

// The tail texts last accepted, in the order of kTailEdits.
AcceptedEditText g_tailAccepted[std::size(kTailEdits)];

// A tail text as the driver file keeps it: whole, within its range, in the 10 characters of its
// field.
std::string TailFault(const TailEdit& e, const std::string& text) {
  // The range entry is looked up by the text's byte offset in DriverRecord: row 2 lies two text
  // lengths past the start of transfer_function_texts. The result is dereferenced at once, so a
  // row added to kTailEdits needs a range entry for its offset.
  const size_t offset = offsetof(DriverRecord, transfer_function_texts) +
                        size_t(e.row) * sizeof DriverRecord::transfer_function_texts[0];
  return DriverTextFault(*FindDriverRecordTextRange(offset), text);
}

// The edits of the numbers the methods read, each checked whole (MinimumPhaseTextFault), and the
// text each had when last accepted.
struct ValueEdit {
  int32_t id;
  MpValue value;
};
// Entry i belongs with g_accepted[i], and the loops over these edits use one index for both. A new
// kind of value also needs a case in StoreValue, or its checked text is kept nowhere.
constexpr ValueEdit kValueEdits[] = {
    {kIhFrom, MpValue::From},   {kIhTo, MpValue::To},       {kIhTimeStep, MpValue::TimeStep},
    {kIhGain, MpValue::Gain},   {kIhAngle, MpValue::Angle}, {kIhSplit, MpValue::Split},
    {kIhConstraint, MpValue::Constraint}};
constexpr size_t kValueEditCount = std::size(kValueEdits);
AcceptedEditText g_accepted[kValueEditCount];

void ShowFormatted(plat::Hwnd dialog, int32_t id, const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  plat::SetDlgItemText(dialog, id, text);
}

void Warn(const std::string& text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

void RepaintStrip() {
  if (g_panes.strip == nullptr) return;
  plat::InvalidateWindow(g_panes.strip, true);
  plat::UpdateWindow(g_panes.strip);
}

// Says the first refused scale once while it stands: the plot draws it at its start-up value.
void SayScaleRefusal() {
  // The new refusal is noted before the box opens, so a second call made meanwhile finds it
  // already said. A fault A warns once and stays silent while it stands; when the scale is put
  // right the note becomes empty, so A coming back later warns again.
  const std::string fault = WorkPlotScaleFault();
  const bool said = fault == g_panes.scaleRefusal;
  g_panes.scaleRefusal = fault;
  if (!fault.empty() && !said) Warn(fault);
}

void Repaint(plat::Hwnd dialog) {
  SayScaleRefusal();
  RepaintMinimumPhasePlot(dialog);
}

// A check box of a flag that shows or hides its curves.
struct FlagCheck {
  int32_t id;
  int32_t MinimumPhaseExtractionState::*flag;
  int32_t firstCurve, lastCurve;
};
// The HBT error box has its own command, HbtErrorFunction, because showing that curve also means
// computing it. The member pointers let InitDialog and ToggleFlag treat these flags alike;
// kIhShowGuiding, for example, moves curves 9 and 10 together.
constexpr FlagCheck kFlagChecks[] = {
    {kIhMeasuredPhase, &MinimumPhaseExtractionState::measuredPhaseFlag, 1, 1},
    {kIhHbtPhase, &MinimumPhaseExtractionState::hbtPhaseFlag, 3, 3},
    {kIhIhbtError, &MinimumPhaseExtractionState::ihbtErrorFlag, 37, 37},
    {kIhShowGuiding, &MinimumPhaseExtractionState::guidingFlag, 9, 10},
};

plat::LResult PaneProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam);

// The texts the edits show noted as accepted, when the screen or a fit writes them itself.
void NoteAcceptedTexts(plat::Hwnd dialog) {
  for (size_t i = 0; i < kValueEditCount; ++i)
    g_accepted[i] = AcceptedEditText{kValueEdits[i].id, WholeEditText(dialog, kValueEdits[i].id)};
  for (size_t i = 0; i < std::size(kTailEdits); ++i)
    g_tailAccepted[i] = AcceptedEditText{kTailEdits[i].id, WholeEditText(dialog, kTailEdits[i].id)};
}

// Writes the kept state into the controls, then makes the panes and loads the measured rows. The
// panes are not repainted from here.
void InitDialog(plat::Hwnd dialog) {
  MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  g_panes.dialog = dialog;
  PrepareMinimumPhaseWorkRows();
  // With no current driver the tail edits keep what the template gave them.
  if (const DriverRecord* r = CurrentDriverRecord)
    for (const TailEdit& e : kTailEdits)
      plat::SetDlgItemText(dialog, e.id, std::string(FieldText(r->transfer_function_texts[e.row])));
  plat::SetDlgItemText(dialog, kIhGain, s.gainText);
  plat::SetDlgItemText(dialog, kIhAngle, s.angleText);
  plat::SetDlgItemText(dialog, kIhSplit, s.splitText);
  plat::SetDlgItemText(dialog, kIhConstraint, s.constraintText);
  ShowFormatted(dialog, kIhFrom, "%.1f", s.fromHz);
  ShowFormatted(dialog, kIhTo, "%.1f", s.toHz);
  ShowFormatted(dialog, kIhTimeStep, "%.5f", s.timeStepMs);
  plat::CheckDlgButton(dialog, kIhHbtError, s.hbtErrorFlag == 1);
  ShowMinimumPhaseCurve(kMpHbtErrorCurve, s.hbtErrorFlag == 1);
  for (const FlagCheck& c : kFlagChecks) {
    plat::CheckDlgButton(dialog, c.id, s.*c.flag == 1);
    ShowMinimumPhaseCurves(c.firstCurve, c.lastCurve, s.*c.flag == 1);
  }
  plat::CheckDlgButton(dialog, kIhMls, s.source == kMpSourceMls);
  plat::CheckDlgButton(dialog, kIhEss, s.source == kMpSourceEss);
  // Runs after the edits above have been filled, so the accepted texts start out equal to the ones
  // on show.
  NoteAcceptedTexts(dialog);
  plat::CheckDlgButton(dialog, kIhConstraintSweep, s.constraintSweep == 1);
  plat::CheckDlgButton(dialog, kIhLpStartSweep, s.lpStartSweep == 1);
  // PaneProc serves both panes and knows the plot only by its handle in g_panes. Until the second
  // assignment is done, it takes a message of the plot pane for one of the strip.
  g_panes.strip = MakeDrawingWindowOver(dialog, kIhStrip, kPaneClass, PaneProc, kPhaseStripBackground);
  g_panes.plot = MakeDrawingWindowOver(dialog, kIhPlot, kPaneClass, PaneProc, kPhaseStripBackground);
  ShowMinimumPhaseCurves(kMpMeasuredLevelCurve, kMpMeasuredPhaseCurve, true);
  ShowMinimumPhaseCurves(2, 8, false);
  LoadSplReferenceAmplitude();
  LoadSplReferencePhase();
  std::fill(std::begin(s.lpStartTable), std::end(s.lpStartTable), 0.0f);
  SharedPlotKind = 1;
  g_panes.kind = 1;
  // The focus passes through the From edit and ends in the To edit.
  plat::SetFocus(plat::GetDlgItem(dialog, kIhFrom));
  plat::SetFocus(plat::GetDlgItem(dialog, kIhTo));
}

// A checked value into the kept state: a frequency or the time step as its number, the
// others as their text (at most kMpTextChars characters, which the check has seen to).
void StoreValue(MpValue value, const std::string& text, double number) {
  // The number counts only for the two frequencies, the time step and the split; gain, angle and
  // constraint ignore it. The split keeps both its text and the grid index found from the number,
  // set together so that the two agree.
  MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  switch (value) {
    case MpValue::From: s.fromHz = float(number); break;
    case MpValue::To: s.toHz = float(number); break;
    case MpValue::TimeStep: s.timeStepMs = float(number); break;
    case MpValue::Gain: CopyFieldText(s.gainText, text); break;
    case MpValue::Angle: CopyFieldText(s.angleText, text); break;
    case MpValue::Constraint: CopyFieldText(s.constraintText, text); break;
    case MpValue::Split:
      CopyFieldText(s.splitText, text);
      s.splitIdx = MinimumPhaseGridIndex(float(number));
      break;
  }
}

// A notification `code` of an edit into the driver record or the kept state; false for an id
// that is no edit of the screen.
bool StoreEdit(plat::Hwnd dialog, int32_t id, uint32_t code) {
  // An edit of the screen gives true even when its text is refused, so ScreenCommand stops there
  // and does not look the id up among its commands.
  for (size_t i = 0; i < std::size(kTailEdits); ++i) {
    const TailEdit& e = kTailEdits[i];
    if (e.id != id) continue;
    const std::string text = WholeEditText(dialog, id);
    // The check runs with or without a current driver; without one, a text that passes is stored
    // nowhere.
    if (TakeCheckedEdit(dialog, id, code, TailFault(e, text), g_tailAccepted[i]))
      if (DriverRecord* r = CurrentDriverRecord) CopyFieldText(r->transfer_function_texts[e.row], text);
    return true;
  }
  for (size_t i = 0; i < kValueEditCount; ++i) {
    if (kValueEdits[i].id != id) continue;
    const std::string text = WholeEditText(dialog, id);
    // The check fills this in along with its verdict, and it is passed on only once
    // TakeCheckedEdit has taken the text.
    double number = 0.0;
    const std::string fault = MinimumPhaseTextFault(kValueEdits[i].value, text, &number);
    if (TakeCheckedEdit(dialog, id, code, fault, g_accepted[i]))
      StoreValue(kValueEdits[i].value, text, number);
    return true;
  }
  return false;
}

// What both method starts do before their checks: the summary cleared, the
// curves of the method shown and the two error curves emptied.
void PrepareMethod(bool ihbt) {
  // Everything here happens before the method's start check, so a refused start has already
  // cleared the summary and both error rows.
  MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  for (auto& row : s.summary) std::fill(std::begin(row), std::end(row), 0.0f);
  if (ihbt) {
    // Curves 2 and 3 are not touched on this side: they stay shown or hidden as they were. The HBT
    // side below sets 0 to 3 and also hides 12, 13 and 37.
    for (int32_t c : {0, 1, 12, 13}) ShowMinimumPhaseCurve(c, true);
    ShowMinimumPhaseCurve(kMpHbtErrorCurve, false);
  } else {
    ShowMinimumPhaseCurves(0, 3, true);
    ShowMinimumPhaseCurve(kMpHbtErrorCurve, true);
    for (int32_t c : {12, 13, 37}) ShowMinimumPhaseCurve(c, false);
  }
  // Both rows are emptied whichever method runs, so neither shows the error of an earlier run.
  ZeroCurve(kMpHbtErrorCurve);
  ZeroCurve(kMpIhbtErrorCurve);
}

void StartMethod(plat::Hwnd dialog, bool ihbt) {
  PrepareMethod(ihbt);
  // The check gives an empty text when the method may run; any other text is the reason shown to
  // the user, and the method is not started.
  if (const std::string refused = ihbt ? CheckIhbtMethodStart() : CheckHbtMethodStart();
      !refused.empty()) {
    Warn(refused);
    return;
  }
  // Both kinds are set before the method runs because it paints the plot as it goes, and a repaint
  // by the system in between draws by g_panes.kind.
  SharedPlotKind = 1;
  g_panes.kind = 1;
  if (ihbt)
    StartIhbtMethod(dialog);
  else
    StartHbtMethod(dialog);
  NoteAcceptedTexts(dialog);  // the gain and angle the fit wrote
  RepaintStrip();
  Repaint(dialog);
}

// Flips the HBT error display. Switching it on computes the error curve afresh from the measured
// and the model phase; switching it off only hides the curve and leaves its values in the row.
void HbtErrorFunction(plat::Hwnd dialog) {
  MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  s.hbtErrorFlag = s.hbtErrorFlag == 1 ? 0 : 1;
  plat::CheckDlgButton(dialog, kIhHbtError, s.hbtErrorFlag == 1);
  if (s.hbtErrorFlag == 1) {
    // The loop below runs from hpIdx up to lpIdx, so the indexes are read anew before it.
    ReadMinimumPhaseIndexes();
    ShowMinimumPhaseCurves(0, 3, true);
    ShowMinimumPhaseCurve(kMpHbtErrorCurve, true);
    const float* measured = Curve(kMpMeasuredPhaseCurve);
    const float* model = Curve(kMpHbtPhaseCurve);
    float* error = Curve(kMpHbtErrorCurve);
    // The error is the squared difference: a measured phase of -30 against a model of -26 gives
    // 16. The bounds are clamped to the grid, so an hpIdx of -1 starts at 0 and an lpIdx past the
    // end stops at the last point. Points outside the span keep their earlier values, and an hpIdx
    // at or above lpIdx writes nothing.
    for (int32_t i = std::max(s.hpIdx, 0); i < std::min(s.lpIdx, kGridPoints); ++i)
      error[i] = (measured[i] - model[i]) * (measured[i] - model[i]);
  } else {
    ShowMinimumPhaseCurve(kMpHbtErrorCurve, false);
  }
  Repaint(dialog);
}

// The flag decides and the box follows it: the box is set from the flag and never read. Any flag
// value other than 1 counts as off and turns to 1.
void ToggleFlag(plat::Hwnd dialog, const FlagCheck& c) {
  int32_t& flag = MinimumPhaseScreen.*c.flag;
  flag = flag == 1 ? 0 : 1;
  plat::CheckDlgButton(dialog, c.id, flag == 1);
  ShowMinimumPhaseCurves(c.firstCurve, c.lastCurve, flag == 1);
  Repaint(dialog);
}

// The source is switched even when it has no impulse response yet.
void ChooseSource(plat::Hwnd dialog, int32_t source) {
  if (!MinimumPhaseImpulsePresent(source))
    plat::MessageBox(dialog, source == kMpSourceMls ? kMpNoMlsText : kMpNoEssText,
                     kFrameMessageTitle, plat::MbIcon::Warning);
  MinimumPhaseScreen.source = source;
  // Both boxes are written on each choice, so ticking one source clears the other.
  plat::CheckDlgButton(dialog, kIhMls, source == kMpSourceMls);
  plat::CheckDlgButton(dialog, kIhEss, source == kMpSourceEss);
}

void CreateGuidingFilter(plat::Hwnd dialog) {
  // Any result other than 1 leaves the guiding curves, the flag and the check box as they were.
  if (plat::DialogBox(EnterCreateCalibrationTemplate(), FrameWindow, EnterCreateCalibration) != 1)
    return;
  EvaluateGuidingFilterCurves();
  ShowMinimumPhaseCurves(kGuidingLevelCurve, kGuidingPhaseCurve, true);
  // The flag and the box are set along with the curves, so the next click on the box hides them.
  MinimumPhaseScreen.guidingFlag = 1;
  plat::CheckDlgButton(dialog, kIhShowGuiding, true);
  Repaint(dialog);
}

// Curve 0 takes the filter's level in dB (curve 9 is kept re 90 dB).
void PhaseFromGuidingFilter(plat::Hwnd dialog) {
  for (int32_t c : {2, 3, kGuidingLevelCurve, kGuidingPhaseCurve}) ShowMinimumPhaseCurve(c, true);
  const float* level = Curve(kGuidingLevelCurve);
  // A level of -5 dB in curve 9 becomes 85 dB in the measured row. This and the copy below
  // overwrite the measured level and phase; the commands that load from the measurement bring
  // those back.
  std::transform(level, level + kGridPoints, Curve(kMpMeasuredLevelCurve),
                 [](float v) { return v + float(kGuidingOffset); });
  std::copy_n(Curve(kGuidingPhaseCurve), kGridPoints, Curve(kMpMeasuredPhaseCurve));
  // Comes after both rows are written, so the computation finds the filter's level and phase in
  // place of the measured ones.
  ComputeHilbertBodeDriverSpl(0);
  Repaint(dialog);
}

void Clear(plat::Hwnd dialog) {
  MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  ShowMinimumPhaseCurves(0, kMpCurveCount - 1, false);
  // Only the rows from kMpLevelFromPhaseCurve upward are emptied. Those below it are hidden but
  // keep their numbers, so showing one again without loading it brings back the old curve.
  for (int32_t c = kMpLevelFromPhaseCurve; c < kMpCurveCount; ++c) ZeroCurve(c);
  // These rows belong to HbtWorkGrid and are kHilbertBodePoints long, not kGridPoints, so
  // ZeroCurve cannot be used for them.
  for (int32_t row : {8, 9}) std::fill_n(HbtWorkGrid.Row(row), kHilbertBodePoints, 0.0f);
  s.guidingFlag = 0;
  plat::CheckDlgButton(dialog, kIhShowGuiding, false);
  s.runCounter = 0;
  Repaint(dialog);
}

// Only destroys the window. The Destroy message that follows resets g_panes and the handle table
// entry, so those are tidied in one place however the window goes.
void CloseScreen(plat::Hwnd dialog) {
  plat::DestroyWindow(dialog);
}

// Edits are tried first, then the flag boxes, then the single commands. The result is 1 for an id
// the screen handles and 0 for any other.
plat::LResult ScreenCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (StoreEdit(dialog, id, code)) return 1;
  for (const FlagCheck& c : kFlagChecks)
    if (c.id == id) {
      ToggleFlag(dialog, c);
      return 1;
    }
  switch (id) {
    case kIhStartHbt: StartMethod(dialog, false); return 1;
    case kIhStartIhbt: StartMethod(dialog, true); return 1;
    case kIhLpStartSweep:
      // This flag shows or hides no curve by itself, so it is flipped in place and nothing is
      // repainted. The constraint sweep works the same way.
      MinimumPhaseScreen.lpStartSweep = MinimumPhaseScreen.lpStartSweep == 1 ? 0 : 1;
      plat::CheckDlgButton(dialog, id, MinimumPhaseScreen.lpStartSweep == 1);
      return 1;
    case kIhConstraintSweep:
      MinimumPhaseScreen.constraintSweep = MinimumPhaseScreen.constraintSweep == 1 ? 0 : 1;
      plat::CheckDlgButton(dialog, id, MinimumPhaseScreen.constraintSweep == 1);
      return 1;
    case kIhHbtError: HbtErrorFunction(dialog); return 1;
    case kIhMls: ChooseSource(dialog, kMpSourceMls); return 1;
    case kIhEss: ChooseSource(dialog, kMpSourceEss); return 1;
    case kIhSplFromPhase:
      // The check comes before curves 12 and 13 are shown, so a refusal changes nothing on the
      // plot.
      if (const std::string refused = SplFromPhaseFault(); !refused.empty()) {
        Warn(refused);
        return 1;
      }
      ShowMinimumPhaseCurves(12, 13, true);
      ComputeSplFromSelectedPhase();
      Repaint(dialog);
      return 1;
    case kIhAmplitudeFromMeasurement:
      ShowMinimumPhaseCurve(kMpMeasuredLevelCurve, true);
      // Only the level row is loaded again; the phase and the model curves stay as they are until
      // one of the phase commands runs.
      LoadSplReferenceAmplitude();
      Repaint(dialog);
      return 1;
    case kIhPhaseFromMeasurement:
      ShowMinimumPhaseCurve(kMpMeasuredPhaseCurve, true);
      LoadSplReferencePhase();
      ShowMinimumPhaseCurves(2, 3, false);
      ComputeHilbertBodeDriverSpl(0);
      // Copied after the computation, so the HBT phase row ends up holding the measured phase
      // whatever the computation left in it.
      std::copy_n(Curve(kMpMeasuredPhaseCurve), kGridPoints, Curve(kMpHbtPhaseCurve));
      Repaint(dialog);
      return 1;
    case kIhPhaseFromHbt:
      for (int32_t c : {0, 2, 3}) ShowMinimumPhaseCurve(c, true);
      // Both measured rows are loaded afresh before the computation, which also undoes a level and
      // phase taken from the guiding filter. Curve 1 is not in the list above, so it stays shown
      // or hidden as it was.
      LoadSplReferenceAmplitude();
      LoadSplReferencePhase();
      ComputeHilbertBodeDriverSpl(0);
      Repaint(dialog);
      return 1;
    case kIhPhaseFromGuiding: PhaseFromGuidingFilter(dialog); return 1;
    case kIhCreateGuiding: CreateGuidingFilter(dialog); return 1;
    case kIhNew:
      SetTransferFunctionDefaults(dialog);
      // The defaults are put in by the program and not typed, so the accepted texts have to be
      // noted again.
      NoteAcceptedTexts(dialog);
      Repaint(dialog);
      return 1;
    case kIhClear: Clear(dialog); return 1;
    case kIhHelp: OpenHilbertHelp(); return 1;
    case kIhClose: CloseScreen(dialog); return 1;
    default: return 0;
  }
}

plat::LResult PaneProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    if (plat::Dc* dc = plat::BeginPaint(window)) {
      const plat::Rect r = plat::GetClientRect(window);
      // The plot is drawn by the kind kept in g_panes, not by SharedPlotKind, which another screen
      // may have changed. The strip is rebuilt from the readout lines, so it needs no stored
      // picture.
      if (window == g_panes.plot)
        PaintMinimumPhasePlot(*dc, r.Width(), r.Height(), g_panes.kind);
      else
        DrawPhaseStripLines(*dc, ReadoutModeLines(), true);
    }
    plat::EndPaint(window);
    return 0;
  }
  if (message == plat::Msg::MouseMove && window == g_panes.plot) {
    const plat::Rect r = plat::GetClientRect(window);
    // The frequency goes into the dialog's own caption. It stays there until the mouse moves over
    // the dialog itself, where InverseHbtDialog restores the plain caption.
    plat::SetWindowText(g_panes.dialog, MinimumPhaseCaptionAt(plat::LowSigned(lParam), r.Width()));
    return 0;
  }
  // The result is returned only when PassMouseToDialog says that it took the message; otherwise
  // the default procedure answers.
  plat::LResult result = 0;
  if (PassMouseToDialog(window, message, wParam, lParam, &result)) return result;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace minimum_phase_screen

plat::Hwnd MinimumPhaseStripWindow(plat::Hwnd dialog) {
  using minimum_phase_screen::g_panes;
  // A dialog that is not the open screen gets null, and so does null itself.
  // RepaintMinimumPhasePlot and WritePhaseStripLines both take null to mean there is nothing to
  // draw on.
  return dialog != nullptr && dialog == g_panes.dialog ? g_panes.strip : nullptr;
}

plat::Hwnd MinimumPhasePlotWindow(plat::Hwnd dialog) {
  using minimum_phase_screen::g_panes;
  return dialog != nullptr && dialog == g_panes.dialog ? g_panes.plot : nullptr;
}

// The kinds are set even when the dialog has no plot pane. Updating right after invalidating
// paints at once, which lets a running method show its progress before the command returns.
void RepaintMinimumPhasePlot(plat::Hwnd dialog) {
  SharedPlotKind = 1;
  minimum_phase_screen::g_panes.kind = 1;
  if (plat::Hwnd plot = MinimumPhasePlotWindow(dialog)) {
    plat::InvalidateWindow(plot, true);
    plat::UpdateWindow(plot);
  }
}

int32_t PaintMinimumPhasePlot(plat::Dc& dc, int32_t width, int32_t height, int32_t kind) {
  const DriverPlotScales s = WorkPlotScales(width, height);
  dc.FillRect(plat::Rect{0, 0, width, height}, plat::SolidBrush(kPhaseStripBackground));
  return PaintWorkCurvePlot(dc, s, kind);
}

int32_t DrawMinimumPhaseCurves(plat::Dc& dc, int32_t width, int32_t height) {
  const DriverPlotScales s = WorkPlotScales(width, height);
  return DrawWorkCurves(dc, s);
}

std::string MinimumPhaseCaptionAt(int32_t x, int32_t width) {
  // The width has to exceed 80 because the formula divides by width - 80; a narrower pane gets the
  // plain caption.
  if (width > 80) {
    // Turns a pixel column into a grid index, 750 steps spread over width - 80 pixels starting at
    // column 60. With a width of 580, column 310 gives 250 * 750 / 500 - 3 = 372. Column 61 gives
    // -1.5, cut to -1, which the test below turns away.
    const int32_t i = int32_t((x - 60) * 750.0 / (width - 80) - 3.0);
    if (i >= 0 && i < kGridPoints) {
      char text[48];
      std::snprintf(text, sizeof text, "Freq = %.1f Hz", FrequencyGrid[i]);
      return text;
    }
  }
  return minimum_phase_screen::kCaption;
}

plat::LResult InverseHbtDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam) {
  using namespace minimum_phase_screen;
  switch (message) {
    case plat::Msg::InitDialog:
      InitDialog(dialog);
      return 1;
    case plat::Msg::Command:
      return ScreenCommand(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
    case plat::Msg::MouseMove:
      plat::SetWindowText(dialog, kCaption);
      return 0;
    case plat::Msg::Move:
      RememberDialogPosition(kMinimumPhaseGeometryEntry, lParam);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Close:
      CloseScreen(dialog);
      return 1;
    case plat::Msg::Destroy:
      // Resets the panes only for the dialog they belong to. This also forgets the scale refusal
      // last said, so a screen opened again says it again if the scale still stands.
      if (g_panes.dialog == dialog) g_panes = Panes{};
      if (WindowHandleTable[kWinInverseHbt] == dialog) WindowHandleTable[kWinInverseHbt] = nullptr;
      return 0;
    default:
      return plat::DefWindowProc(dialog, message, wParam, lParam);
  }
}

plat::Hwnd OpenMinimumPhaseScreen() {
  const plat::Hwnd open = WindowHandle(kWinInverseHbt);
  // IsWindow guards against a handle left in the table after its window has gone; in that case a
  // new screen is made.
  if (open != nullptr && plat::IsWindow(open)) return open;
  const plat::Hwnd dialog = plat::CreateDialog(InverseHbtTemplate(), FrameWindow, InverseHbtDialog);
  WindowHandleTable[kWinInverseHbt] = dialog;
  if (dialog == nullptr) return nullptr;
  const plat::Rect r = plat::GetWindowRect(dialog);
  const WindowRect at = WindowGeometryTable[kMinimumPhaseGeometryEntry];
  // A stored place of 0, 0 counts as none and leaves the window where it was created. Otherwise
  // only the position changes and the size stays that of the template.
  if (at.x != 0 || at.y != 0)
    plat::MoveWindow(dialog, at.x, at.y, r.Width(), r.Height());
  plat::ShowWindow(dialog, plat::kShowNormal);
  // Said after the window is shown, so the message does not come up before the screen it concerns.
  minimum_phase_screen::SayScaleRefusal();
  return dialog;
}

}  // namespace kv
