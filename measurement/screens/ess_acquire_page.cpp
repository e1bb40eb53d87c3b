/*
 * Runs the dialog page of the sweep measurement, from starting a capture to turning its impulse
 * responses into SPL, impedance and step curves. TAB_ESS_Acquire hands each message on: commands
 * start a run or a conversion, a timer shows the capture's progress, and the wave messages go to
 * the run's own code, which comes back through the processed hook to AfterProcessing. A conversion
 * then reads the page's current state through ConversionSettings. Window, smoothing and
 * calibration settings live in MlsSettings and are shared with the MLS page. The work blocks are
 * allocated when the page opens and freed when it closes, after any run has been abandoned.
 */
#include "measurement/screens/ess_acquire_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "data/driver_file.h"
#include "measurement/processing/calibration_curves.h"
#include "measurement/processing/calibration_text.h"
#include "measurement/processing/channel_difference.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_file.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/page_value_checks.h"
#include "measurement/processing/last_measurement_flags.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/step_response.h"
#include "measurement/screens/control_overlay.h"
#include "measurement/screens/frequency_pages.h"
#include "measurement/screens/impulse_window.h"
#include "measurement/screens/mls_acquire_page.h"
#include "measurement/screens/mls_calibration_dialogs.h"
#include "numerics/signals.h"
#include "records/record_text.h"
#include "shell/kept_edit_texts.h"
#include "data/side_files_dialogs.h"
#include "data/target_file.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "numerics/time_windows.h"
#include "platform/controls.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"

namespace kv {

namespace {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;
namespace Msg = plat::Msg;

// The ids are not in numeric order, so search the values before adding one. Two ids with the same
// value could not both be cases of the command switch.
enum : int32_t {
  kIdOutputText = 108,
  kIdRate = 10120,
  kIdHarmonics = 10124,
  kIdOutputLevel = 10125,
  kIdMeter = 10128,
  kIdCalFactor = 10129,
  kIdRunSpl = 10102,
  kIdClearSplZin = 10137,
  kIdCalibrate = 10138,
  kIdResistor = 10139,
  kIdRunZin = 10140,
  kIdLength = 10144,
  kIdPulseDelay = 10147,
  kIdWindowType = 10148,
  kEssAcquirePageIdWidth = 10149,
  kIdClearIr = 10150,
  kIdIrToSpl = 10151,
  kIdSmoothing = 10158,
  kIdIrToZin = 10159,
  kIdAddDb = 10170,
  kIdChannelDifference = 10173,
  kIdHarmonicsAddDb = 10174,
  kIdDelayRead = 10188,
  kIdDelayMs = 10189,
  kIdSaveAsSystem = 10190,
  kIdPhase = 10192,
  kEssAcquirePageIdShow = 10193,
  kIdGrDel = 10194,
  kIdSaveIr = 10196,
  kIdMikeUse = 10198,
  kIdSavedBuffer = 10199,
  kIdStep = 10200,
  kIdZoom = 10221,
  kIdPreampUse = 10223,
  kIdMikeFile = 10163,
  kIdExportSpl = 10176,
  kIdExportZin = 10177,
  kIdPreampFile = 10224,
  kIdShowCal = 10225,
  kIdSystem = 10226,
  kIdTime = 10230,
  kIdExportAscii = 10231,
  kIdFrontWnd = 10235,
  kIdFrontText = 10236,
  kIdStrip = 10320,
  kIdCalculate = 10379,
  kIdLeadR = 10380,
  kIdCreateCal = 10600,
  kIdExportCal = 10601,
  kIdReset = 10602,
  kIdTarget = 10227,
  kEssAcquirePageIdPrint = 1825,
};

// The preview strip's traces are laid out for this many rows.
constexpr int32_t kStripLayoutRows = 150;

// Both panes are made in OnInitDialogEssAcquirePage and set back to null in OnDestroy. PaintMeter
// and ShowStrip do nothing while their pane is null, so they may be called at any time.
Hwnd g_meter = nullptr;
Hwnd g_strip = nullptr;
// The state last asked for, kept so that a later repaint draws the same: 0 the captured traces, 1
// "Working" with the progress, 2 "Ready..".
int32_t g_stripState = 2;
// The capture's progress while a run records: seconds captured and in all (0: not known).
double g_capturedSeconds = 0.0;
// While this is 0 DrawStrip leaves the bar out, which also keeps it from dividing by 0.
double g_captureSeconds = 0.0;
// Guards of the two mirrored width fields: 1 while a change is the user's.
int32_t g_widthGuard = 1;
// Setting an edit's text from code raises the same change notification as typing does. Without the
// guards the width would rewrite the time and the time the width, over what the user is typing.
int32_t g_timeGuard = 1;

void WarnEssAcquirePage(Hwnd owner, const char* text, const char* title = "Kelvanora Message") {
  plat::MessageBox(owner, text, title, plat::MbIcon::Warning);
}

void SetCheck(Hwnd page, int32_t id, int32_t flag) {
  plat::CheckDlgButton(page, id, flag == 1);
}

// The new state comes from the flag and not from the check box, and the box is then set to match,
// so the two cannot drift apart. A flag holding anything but 1 counts as off and becomes 1.
void Toggle(Hwnd page, int32_t id, int32_t& flag) {
  flag = flag == 1 ? 0 : 1;
  SetCheck(page, id, flag);
}

// The text edits of the page and the settings texts they write. The edits take whatever is
// typed; a text longer than its field is refused whole when the edit is left or a command
// would read it.
constexpr TypedEdit kTypedEdits[] = {
    {kEssAcquirePageIdWidth, CheckedText::WindowWidth},
    {kIdFrontText, CheckedText::FrontWindow},
    {kIdPulseDelay, CheckedText::PulseDelay},
    {kIdAddDb, CheckedText::AddDb},
    {kIdHarmonicsAddDb, CheckedText::HarmonicsAddDb},
    {kIdResistor, CheckedText::SweepReferenceResistor},
    {kIdLeadR, CheckedText::SweepLeadResistance}};

double Rate() {
  return EssRateHz(EssSettings.rateIndex);
}

// ---- The level meter and the preview strip: windows over their statics ----

void PaintMeterPane(Hwnd w) {
  PaintLevelMeterWithMark(w, EssRun.refPeakLevel * EssRun.meterScale,
                          EssRun.inPeakLevel * EssRun.meterScale);
}

void DrawStrip(Hwnd strip, int32_t state);

void PaintStripPane(Hwnd w) {
  DrawStrip(w, g_stripState);
}

void ShowStrip(int32_t state) {
  if (g_strip != nullptr) PaintEssProgressStrip(g_strip, state);
}

void PaintMeter() {
  if (g_meter != nullptr) PaintMeterPane(g_meter);
}

// ---- Settings ----

void ShowOutputLevel(Hwnd page) {
  char text[64];
  OutputLevelText(EssSettings.outputLevel, text, sizeof text);
  plat::SetDlgItemText(page, kIdOutputText, text);
}

// Fills in just the length and the window fields and leaves the rest of the settings at their
// defaults. ChannelDifference also passes this function on as a callback, so it takes no
// arguments.
void RegenerateWindow() {
  EssConversionSettings s;
  s.lengthIndex = EssSettings.lengthIndex;
  s.windowType = MlsSettings.windowType;
  s.windowWidthText = MlsSettings.windowWidthText;
  s.frontWindowText = MlsSettings.frontWindowText;
  s.frontWindowOn = MlsSettings.frontWindowOn;
  BuildEssTimeWindows(s);
}

// The width's time in its field; a width the edit refuses leaves the time shown.
void ShowWindowTime(Hwnd page) {
  const std::string time = WindowTimeTextOfWidth(MlsSettings.windowWidthText, Rate());
  if (time.empty()) return;
  CopyFieldText(MlsSettings.windowTimeText, time);
  // The guard is lowered just around the call, so that WindowTimeChanged ignores this change and
  // does not compute a width back from the rounded time.
  g_timeGuard = 0;
  plat::SetDlgItemText(page, kIdTime, MlsSettings.windowTimeText);
  g_timeGuard = 1;
}

void ApplyWindow();

// The time edit left: a refused time gives way to the last accepted width and its time.
bool LeaveWindowTime(Hwnd page) {
  // Returns true when the time was refused. The width is then the value to trust: its text goes
  // back into its edit, and the time is worked out from it again. OnCommandEssAcquirePage uses the
  // result to drop the command that was clicked.
  if (!RefuseUnacceptedWindowTime(page, Rate(), kIdTime)) return false;
  g_widthGuard = 0;
  plat::SetDlgItemText(page, kEssAcquirePageIdWidth, MlsSettings.windowWidthText);
  g_widthGuard = 1;
  ShowWindowTime(page);
  ApplyWindow();
  return true;
}

void ApplyWindow() {
  // The window's end is kept as start plus span and not computed where it is used, so a change of
  // width has to come through here. The time windows are rebuilt before the curve slot and the
  // impulse window are shown, or those would show the old shape.
  ImpulseViewState.windowEnd =
      ImpulseViewState.windowStart + WindowSpanOf(MlsSettings.windowWidthText);
  RegenerateWindow();
  if (MlsSettings.showTimeWindow == 1) ShowCurveSlot(kTimeWindowSlot, true);
  RefreshImpulseWindow();
}

// After the rate or the sweep length changed: the width's time at the rate, and the time
// windows made and shown for the new analysis length.
void FitToRecord(Hwnd page) {
  ShowWindowTime(page);
  ApplyWindow();
}

void WindowTimeChanged(Hwnd page) {
  // Runs on each keystroke in the time edit. The typed time is stored even when it is not yet
  // usable, while the width and the windows follow just when the time passes the check.
  if (g_timeGuard != 1) return;
  // A time longer than its field is not taken: leaving the edit refuses it.
  if (HoldsOverlongText(page, kIdTime)) return;
  CopyFieldText(MlsSettings.windowTimeText, WholeEditText(page, kIdTime));
  double ms = 0.0;
  // A time is typed through others: only one whose width the width edit takes sets it.
  if (!WindowTimeTextFault(MlsSettings.windowTimeText, Rate(), &ms).empty()) return;
  const int32_t width = WindowWidthOfTime(ms, Rate());
  char text[32];
  std::snprintf(text, sizeof text, "%d", width);
  // Keeps at most seven characters of the width.
  text[7] = '\0';
  CopyFieldText(MlsSettings.windowWidthText, text);
  // With the guard down the width edit's handler skips ShowWindowTime, which would otherwise
  // replace the time while it is being typed.
  g_widthGuard = 0;
  plat::SetDlgItemText(page, kEssAcquirePageIdWidth, MlsSettings.windowWidthText);
  g_widthGuard = 1;
  ApplyWindow();
}

// What the conversions read of the page.
EssConversionSettings ConversionSettings() {
  // Gathered afresh for each conversion, so a conversion sees the page as it stands at the click.
  // Numbers are read with atof, which gives 0 for a text that is no number; IrToSpl and IrToZin
  // therefore check those texts before they call this.
  EssConversionSettings s;
  s.rateIndex = EssSettings.rateIndex;
  s.lengthIndex = EssSettings.lengthIndex;
  s.windowType = MlsSettings.windowType;
  s.windowStart = ImpulseViewState.windowStart;
  s.windowWidthText = MlsSettings.windowWidthText;
  s.frontWindowText = MlsSettings.frontWindowText;
  s.frontWindowOn = MlsSettings.frontWindowOn;
  s.pulseDelayMs = std::atof(MlsSettings.pulseDelayText);
  s.smoothing = MlsSettings.smoothing;
  s.addDbText = MlsSettings.addDbText;
  // The preferences' calibration offset, added to every measured SPL point as on the MLS page.
  s.calibrationText = Preferences.generalTexts[kCalibrationDbText];
  s.harmonicsAddDb = std::atof(EssSettings.harmonicsAddDbText);
  // The check box alone is not enough: the harmonics are converted only when the run has also cut
  // them out.
  s.harmonics = EssSettings.harmonics == 1 && EssRun.harmonicsCut == 1;
  // The working curves, which both pages' calibration commands write.
  if (CalibrationCurveWork[0] != nullptr && CalibrationCurveWork[1] != nullptr) {
    // Both curves must exist before either is used; otherwise the switches and pointers stay at
    // their defaults. Each block is read as rows of two floats.
    s.mikeOn = MlsSettings.mikeCalibrationOn == 1;
    s.preampOn = MlsSettings.preampCalibrationOn == 1;
    s.mike = reinterpret_cast<const float(*)[2]>(CalibrationCurveWork[0]);
    s.preamp = reinterpret_cast<const float(*)[2]>(CalibrationCurveWork[1]);
  }
  s.cycleColour = Preferences.integerSettings[kCycleColour] != 0;
  s.saveAsSystem = EssSettings.saveAsSystem == 1;
  s.referenceResistor = std::atof(EssSettings.referenceResistorText);
  s.leadResistance = std::atof(EssSettings.leadResistanceText);
  s.zinCalibrationFactor = EssSettings.zinCalibrationFactor;
  s.refFlag = EssRun.refImpulseFlag;
  s.inFlag = EssRun.inImpulseFlag;
  return s;
}

// Shows a page of the measurement frequency window (0 SPL, 1 Zin, 2 step,
// 3 calibration) as its tab control would, then repaints it.
void SelectFrequencyPage(int32_t index) {
  SelectMlsFrequencyPage(index);
  RepaintChild(kWinMlsFrequencyDomain);
}

// ---- After a capture ----

// The capture's progress from the frames the device has delivered so far.
void ReadCaptureProgress() {
  // The figures are cleared first, so a missing device, a failed status call or an unknown rate
  // leaves the strip without a bar and not with an old one.
  g_capturedSeconds = g_captureSeconds = 0.0;
  const WaveIoStateRecord& s = WaveIoState;
  plat::WaveStreamStatus status;
  if (s.waveIn == nullptr || plat::WaveInGetStatus(s.waveIn, &status) != plat::WaveError::Ok)
    return;
  // A frame holds both channels: 8 bytes when sampleWidth is not 0, otherwise 4. A buffer of
  // 3072000 bytes with 8-byte frames at 48000 Hz is 384000 frames, or 8.0 s.
  const double frameBytes = Preferences.sampleWidth != 0 ? 8.0 : 4.0;
  const double rate = Rate();
  if (!(rate > 0.0) || s.inputHeader1.bufferLength == 0) return;
  g_captureSeconds = s.inputHeader1.bufferLength / frameBytes / rate;
  // Capped at the whole length, so the bar cannot run past its frame.
  g_capturedSeconds = std::min(double(status.framesDone) / rate, g_captureSeconds);
}

void OnProgressTimer(Hwnd page) {
  // The timer ends itself at the first tick after the run is over, which also covers a run that
  // stopped without reaching AfterProcessing.
  if (EssRun.busy == 0) {
    plat::KillTimer(page, kEssProgressTimer);
    return;
  }
  ReadCaptureProgress();
  ShowStrip(1);
}

// The common end of a processed capture, whether it came from the device through the processed
// hook or from a file through RunFromFile. For a file no progress timer was started, and stopping
// it again does no harm.
void AfterProcessing(Hwnd page) {
  plat::KillTimer(page, kEssProgressTimer);
  g_capturedSeconds = g_captureSeconds = 0.0;
  LastMeasurementWasSpl = EssRun.kind == EssRunKind::Spl ? 1 : 0;
  LastMeasurementWasImpedance = EssRun.kind == EssRunKind::Impedance ? 1 : 0;
  PaintMeter();
  // The traces are shown just when both channels have an impulse response; otherwise the strip
  // goes back to "Ready..".
  ShowStrip(EssRun.refImpulseFlag != 0 && EssRun.inImpulseFlag != 0 ? 0 : 2);
  // A calibration run leaves a new factor in the settings, so its edit is refreshed and the factor
  // is recorded as the one in force.
  if (EssRun.kind == EssRunKind::Calibration) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", double(EssSettings.zinCalibrationFactor));
    plat::SetDlgItemText(page, kIdCalFactor, text);
    KeepZinFactor(EssSettings.zinCalibrationFactor);
  }
  ApplyWindow();
  SetImpulseWindowTitle();
  RedrawImpulseDistanceMarker();
  if (Hwnd w = WindowHandle(kWinMlsImpulseResponse)) plat::InvalidateWindow(w, true);
}

// ---- Commands ----

void ClearIr() {
  // The flags are what SaveIr and the impedance export test, so clearing them is what makes those
  // commands refuse; the arrays are zeroed so that nothing old stays on display.
  EssRun.refImpulseFlag = EssRun.inImpulseFlag = 0;
  ShowStrip(2);  // "Ready..": no capture to show
  // A slot without a curve is skipped. The count of 751, like the 268000 below, is fixed here, so
  // a block made smaller than that would be overrun.
  for (int32_t slot = 20; slot <= 24; ++slot)
    if (float* w = CurveSlot(slot)) std::fill_n(w, 751, 0.0f);
  if (ImpulseRefChannel != nullptr) std::fill_n(ImpulseRefChannel, 268000, 0.0f);
  if (ImpulseInChannel != nullptr) std::fill_n(ImpulseInChannel, 268000, 0.0f);
  if (Hwnd w = WindowHandle(kWinMlsImpulseResponse)) plat::InvalidateWindow(w, true);
  EssRun.refPeakLevel = EssRun.inPeakLevel = 0.0f;
  PaintMeter();
}

void ClearSplZin() {
  ClearMeasuredCurves();
  // The sweep's own slots may not exist yet. Where they do, each of the 14 rows must hold at least
  // 760 floats.
  if (EssCurveSlots != nullptr)
    for (int32_t b = 0; b < 14; ++b) std::fill_n(EssCurveSlots[b], 760, 0.0f);
  ClearMeasuredSystemRows();
  RepaintChild(kWinMlsFrequencyDomain);
}

// The texts "IR -> SPL" reads besides those its conversion checks: the pulse delay and, when the
// harmonics are on, their "Add dB".
std::string SplTextFault() {
  // Reports the first fault found, and an empty string when there is none. The harmonics' text is
  // left unchecked while the harmonics are off, so a bad text there does not block a plain
  // conversion.
  std::string fault = PulseDelayTextFault(MlsSettings.pulseDelayText);
  if (fault.empty() && EssSettings.harmonics == 1)
    fault = LevelOffsetTextFault(EssSettings.harmonicsAddDbText);
  return fault;
}

void IrToSpl(Hwnd page) {
  const std::string fault = SplTextFault();
  // A null refusal means the curves were made. After a text fault the conversion is not called at
  // all, and refusal then points into fault, so fault has to live as long as refusal is used.
  const char* refusal = fault.empty() ? EssImpulseToSpl(ConversionSettings()) : fault.c_str();
  if (refusal != nullptr) {
    WarnEssAcquirePage(page, refusal);
    return;
  }
  // The texts are recorded as accepted just after a conversion has gone through with them, so a
  // refused one does not become the text to fall back on.
  for (CheckedText t : {CheckedText::WindowWidth, CheckedText::AddDb, CheckedText::PulseDelay,
                        CheckedText::HarmonicsAddDb})
    KeepAcceptedText(t);
  EssRun.lastConversion = EssConversion::Spl;
  // This is a notice and not a refusal: the SPL curve is already made and is still shown
  // afterwards.
  if (EssSettings.harmonics == 1 && MlsSettings.windowType >= 5)
    WarnEssAcquirePage(page, kEssSymmetricHarmonicsText);
  SelectFrequencyPage(0);
  RepaintChild(kWinMlsFrequencyDomain);
  RepaintChild(kWinDriverEditor);
}

void IrToZin(Hwnd page) {
  const std::string fault =
      ZinValuesFault(EssSettings.referenceResistorText, EssSettings.leadResistanceText);
  const char* refusal = fault.empty() ? EssImpulseToZin(ConversionSettings()) : fault.c_str();
  if (refusal != nullptr) {
    // Compares addresses, not wording, so the frame becomes the owner just when the conversion
    // hands back this very constant. A copy of the same text would not match.
    WarnEssAcquirePage(refusal == kEssRegenerateText ? FrameWindow : page, refusal);
    return;
  }
  EssRun.lastConversion = EssConversion::Impedance;
  SelectFrequencyPage(1);
  RepaintChild(kWinMlsFrequencyDomain);
  RepaintChild(kWinDriverEditor);
}

// "In1 - In2": the gain that turns the reference channel into the
// measurement channel (In - Ref), on the grid, into NCD_Calibration.ncd; the
// same command as the MLS page's, on the sweep's impulses and length.
void ChannelDifference(Hwnd page) {
  // The same command serves two pages, so all that differs for the sweep is passed in: its impulse
  // flags, analysis length, rate and the function that builds its windows.
  ChannelDifferenceSource source;
  source.impulses = EssRun.refImpulseFlag != 0 && EssRun.inImpulseFlag != 0;
  source.points = EssAnalysisPoints(EssSettings.lengthIndex);
  source.rate = Rate();
  source.frontWindowText = MlsSettings.frontWindowText;
  source.windowWidthText = MlsSettings.windowWidthText;
  source.windowType = MlsSettings.windowType;
  source.windowStart = ImpulseViewState.windowStart;
  source.buildWindows = RegenerateWindow;
  // A refused or abandoned measurement leaves lastConversion and the shown page as they were.
  if (!MeasureChannelDifference(page, source)) return;
  EssRun.lastConversion = EssConversion::ChannelDifference;
  SelectFrequencyPage(0);
}

// "FR -> Step": the step of the driver's response into slots 70..74.
void StepResponse() {
  if (CurrentDriverRecord == nullptr || ImpulseWorkArray == nullptr) return;
  EssRun.lastConversion = EssConversion::Step;
  // A negative result leaves the frequency window on its present page.
  if (StepFromDriverResponse(Rate(), CurvePenEntry(0)) >= 0) SelectFrequencyPage(2);
}

void CalculateLeadResistance(Hwnd page) {
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr) return;
  double sum = 0.0;
  int32_t n = 0;
  // A plain mean of the driver's impedance over the grid points strictly between 50 and 5000 Hz.
  // Points of 0.2, 0.3 and 0.4 give "0.3000"; with no grid point in the range the result is
  // "0.0000".
  for (int32_t j = 0; j < kGridPoints; ++j)
    if (FrequencyGrid[j] > 50.0f && FrequencyGrid[j] < 5000.0f) {
      sum += d->curves.impedance[j];
      ++n;
    }
  std::snprintf(EssSettings.leadResistanceText, sizeof EssSettings.leadResistanceText, "%.4f",
                n > 0 ? sum / n : 0.0);
  plat::SetDlgItemText(page, kIdLeadR, EssSettings.leadResistanceText);
  KeepAcceptedText(CheckedText::SweepLeadResistance);
}

// "System": the newest system SPL and impedance curves into slots 29 and 101.
void CopySystemCurves() {
  CopyLatestSystemCurves();
  RepaintChild(kWinMlsFrequencyDomain);
}

void SaveIr(Hwnd page) {
  // Needs a finished run, and a calibration run does not count as one. The flags are tested apart
  // from this, since ClearIr drops the responses but leaves the kind of the run in place.
  if (EssRun.busy != 0 || EssRun.kind == EssRunKind::None ||
      EssRun.kind == EssRunKind::Calibration) {
    WarnEssAcquirePage(page, "Please Generate Impulse Response 1");
    return;
  }
  if (EssRun.refImpulseFlag == 0 || EssRun.inImpulseFlag == 0) {
    WarnEssAcquirePage(page, "Please Regenerate Impulse Response");
    return;
  }
  plat::FileRequest request;
  request.owner = FrameWindow;
  request.filters = {{"ESS Impulse (*.ESS)", "*.ess"}, {"Text Files (*.txt)", "*.txt"}};
  request.defaultExtension = "ESS";
  const auto choice = plat::ChooseSaveFile(request);
  if (!choice) return;
  // What goes into the file is the capture buffer with the current file slots. When writing fails,
  // the message shows the path.
  if (WriteEssFile(choice->path.c_str(), EssCaptureBuffer, CurrentEssFileSlots()) !=
      plat::FileStatus::Ok)
    WarnEssAcquirePage(page, choice->path.c_str());
}

void ShowLoadedSettings(Hwnd page) {
  if (PreferencesRecordPtr != nullptr) PackEssSettings(EssSettings, *PreferencesRecordPtr);
  // Selecting an entry from code raises no selection change, so the command cases for rate and
  // length do not run here. That is why FitToRecord is called at the end.
  plat::ComboSetCurSel(page, kIdRate, EssSettings.rateIndex);
  plat::ListSetCurSel(page, kIdLength, EssSettings.lengthIndex);
  plat::SetDlgItemText(page, kIdResistor, EssSettings.referenceResistorText);
  KeepAcceptedText(CheckedText::SweepReferenceResistor);
  char text[32];
  std::snprintf(text, sizeof text, "%f", double(EssSettings.zinCalibrationFactor));
  plat::SetDlgItemText(page, kIdCalFactor, text);
  KeepZinFactor(EssSettings.zinCalibrationFactor);
  FitToRecord(page);
}

// "Use Saved Buffer": a capture file processed in place of a run. Nothing
// changes unless a capture file was read and checked.
void RunFromFile(Hwnd page, EssRunKind kind) {
  plat::FileRequest request;
  request.owner = FrameWindow;
  request.filters = {{"ESS Impulse (*.ESS)", "*.ess"}, {"Text Files (*.txt)", "*.txt"}};
  const auto choice = plat::ChooseOpenFile(request);
  if (!choice) {
    if (kind == EssRunKind::Impedance)
      if (Hwnd w = WindowHandle(kWinMlsImpulseResponse)) plat::InvalidateWindow(w, true);
    return;
  }
  const char* path = choice->path.c_str();
  // A text impulse is taken for an SPL run and no other; for an impedance run a text name goes on
  // to the capture-file test below.
  if (kind == EssRunKind::Spl && EssNameIsText(path)) {
    if (ImportEssTextImpulse(page, path)) AfterProcessing(page);
    return;
  }
  if (!EssNameIsCapture(path)) {
    WarnEssAcquirePage(page, kEssNotRecognizedText);
    return;
  }
  if (!LoadEssCaptureFile(page, path, kind)) return;
  // Loading may have changed the rate, length and factor, so the controls are brought up to date
  // before AfterProcessing redraws from the same settings.
  ShowLoadedSettings(page);
  AfterProcessing(page);
}

void Run(Hwnd page, EssRunKind kind) {
  if (EssRun.busy != 0) return;
  // OnInitDialogEssAcquirePage just warns when the blocks cannot be allocated and leaves the page
  // open, so each run has to test for them again.
  if (!EssWorkBlocksAllocated()) {
    WarnEssAcquirePage(page, kEssBlocksMissingText);
    return;
  }
  // A calibration always records anew, even with "Use Saved Buffer" checked.
  if (kind != EssRunKind::Calibration && EssSettings.useSavedBuffer == 1) {
    RunFromFile(page, kind);
    return;
  }
  if (!StartEssRun(page, kind)) return;
  // The strip switches to "Working" at once and does not wait for the first timer tick. The timer
  // is set last, so a run that failed to start leaves none behind.
  ReadCaptureProgress();
  ShowStrip(1);
  plat::SetTimer(page, kEssProgressTimer, kEssProgressIntervalMs);
}

// The commands that read the impulse responses or the capture wait for a run under way.
bool ReadsTheRunsResult(int32_t id) {
  // OnCommandEssAcquirePage uses this list twice: to refuse these commands during a run, and to
  // check for overlong texts before they act. A new command that reads the impulse responses or
  // the capture has to be added here.
  switch (id) {
    case kIdIrToSpl:
    case kIdIrToZin:
    case kIdStep:
    case kIdChannelDifference:
    case kIdSaveIr:
    case kIdExportAscii:
    case kIdExportSpl:
    case kIdExportZin:
    case kIdCalculate:
      return true;
    default:
      return false;
  }
}

void OnInitDialogEssAcquirePage(Hwnd page) {
  FillLogDisplayFrequencyTable(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
  MeasurementPageKind = 1;
  AcquisitionSource = 1;
  // Gives the rest of the program the function that switches the frequency window's pages, the
  // same one SelectFrequencyPage calls.
  ShowFrequencyWindowPage = SelectMlsFrequencyPage;
  g_meter = OverlayControl(page, kIdMeter, "KvEssLevelMeter", PaintOnlyProc<PaintMeterPane>);
  g_strip = OverlayControl(page, kIdStrip, "KvEssProgressStrip", PaintOnlyProc<PaintStripPane>);
  // The indices are brought into range before they select a list entry or look up a rate.
  EssSettings.rateIndex = std::clamp(EssSettings.rateIndex, 0, kEssRateCount - 1);
  EssSettings.lengthIndex = std::clamp(EssSettings.lengthIndex, 0, kEssLengthCount - 1);
  for (const char* rate : kEssRateTexts) plat::ComboAddString(page, kIdRate, rate);
  plat::ComboSetCurSel(page, kIdRate, EssSettings.rateIndex);
  for (const char* length : kEssLengthTexts) plat::ListAddString(page, kIdLength, length);
  plat::ListSetCurSel(page, kIdLength, EssSettings.lengthIndex);
  for (const char* zoom : kImpulseZoomTexts) plat::ComboAddString(page, kIdZoom, zoom);
  plat::ComboSetCurSel(page, kIdZoom, MlsSettings.impulseZoom);
  for (const char* name : kTimeWindowTypeNames) plat::ComboAddString(page, kIdWindowType, name);
  plat::ComboSetCurSel(page, kIdWindowType, MlsSettings.windowType);
  for (const char* smoothing : kSmoothingTexts) plat::ComboAddString(page, kIdSmoothing, smoothing);
  plat::ComboSetCurSel(page, kIdSmoothing, MlsSettings.smoothing);
  // Filling the edit for the first time must not count as typing, or the width's handler would run
  // while the page is still half set up.
  g_widthGuard = 0;
  plat::SetDlgItemText(page, kEssAcquirePageIdWidth, MlsSettings.windowWidthText);
  g_widthGuard = 1;
  KeepUsableWindowWidth();
  plat::SetDlgItemText(page, kIdFrontText, MlsSettings.frontWindowText);
  plat::SetDlgItemText(page, kIdPulseDelay, MlsSettings.pulseDelayText);
  plat::SetDlgItemText(page, kIdAddDb, MlsSettings.addDbText);
  KeepUsableAddDb();
  plat::SetDlgItemText(page, kIdHarmonicsAddDb, EssSettings.harmonicsAddDbText);
  KeepAcceptedText(CheckedText::PulseDelay);
  KeepAcceptedText(CheckedText::HarmonicsAddDb);
  ShowWindowTime(page);
  const int32_t delayOn = PreferencesRecordPtr != nullptr ? DelayReadOn(*PreferencesRecordPtr) : 0;
  // One row for each check box whose state comes from a flag. A new box of that kind needs a row
  // here and a Toggle case in OnCommandEssAcquirePage.
  const struct {
    int32_t id, flag;
  } checks[] = {{kIdMikeUse, MlsSettings.mikeCalibrationOn},
                {kIdPreampUse, MlsSettings.preampCalibrationOn},
                {kIdSavedBuffer, EssSettings.useSavedBuffer},
                {kIdPhase, EssSettings.showPhase},
                {kIdGrDel, EssSettings.showGroupDelay},
                {kIdSaveAsSystem, EssSettings.saveAsSystem},
                {kIdFrontWnd, MlsSettings.frontWindowOn},
                {kEssAcquirePageIdShow, MlsSettings.showTimeWindow},
                {kIdHarmonics, EssSettings.harmonics},
                {kIdDelayRead, delayOn}};
  for (const auto& c : checks) SetCheck(page, c.id, c.flag);
  plat::SetDlgItemText(page, kIdDelayMs, DelayReadText(PreferencesRecordPtr != nullptr
                                                          ? DelayReadMs(*PreferencesRecordPtr)
                                                          : 3.0f));
  if (PreferencesRecordPtr != nullptr)
    KeepValue(PageValue::DelayRead, DelayReadMs(*PreferencesRecordPtr));
  char text[64];
  std::snprintf(text, sizeof text, "%f", double(EssSettings.zinCalibrationFactor));
  plat::SetDlgItemText(page, kIdCalFactor, text);
  KeepZinFactor(EssSettings.zinCalibrationFactor);
  plat::SetDlgItemText(page, kIdResistor, EssSettings.referenceResistorText);
  plat::SetDlgItemText(page, kIdLeadR, EssSettings.leadResistanceText);
  for (CheckedText t : {CheckedText::FrontWindow, CheckedText::SweepReferenceResistor,
                        CheckedText::SweepLeadResistance})
    KeepAcceptedText(t);
  plat::ScrollBarSetRange(page, kIdOutputLevel, 0, 100);
  plat::ScrollBarSetPos(page, kIdOutputLevel, EssSettings.outputLevel);
  ShowOutputLevel(page);
  if (Preferences.mixerControl == 1 && SetupMixerLines() == 1)
    WarnEssAcquirePage(FrameWindow, kMixerWarningText);
  // The page opens with no run under way. A busy flag left standing would make Run return without
  // a word.
  EssRun.busy = 0;
  WaveIoState.deviceBusy = 0;
  ImpulseViewState.windowEnd =
      WindowSpanOf(MlsSettings.windowWidthText) + ImpulseViewState.windowStart;
  SmoothingSpan = SmoothingSpanOf(MlsSettings.smoothing);
  // Without this hook a finished capture would not reach the page. OnDestroy takes it out again.
  EssRunEvents.processed = AfterProcessing;
  if (!AllocateEssWorkBlocks()) WarnEssAcquirePage(FrameWindow, kEssBlocksMissingText);
  // Comes last because it builds the time windows from the length, type and width set up above and
  // then redraws the impulse window.
  ApplyWindow();
}

void OnDestroy() {
  // The order matters. The run is abandoned before its blocks are freed, since a capture still
  // going would write into them, and the hooks are emptied so that no later event calls into a
  // page that is gone.
  AbandonEssRun();
  EssRunEvents = EssRunHooks{};
  FreeEssWorkBlocks();
  g_meter = g_strip = nullptr;
}

void OnOutputScroll(Hwnd page, WParam wParam) {
  int32_t level = plat::ScrollBarGetPos(page, kIdOutputLevel);
  switch (plat::LowWord(wParam)) {
    case plat::kScrollLineUp: level -= 1; break;
    case plat::kScrollLineDown: level += 1; break;
    case plat::kScrollPageUp: level -= 10; break;
    case plat::kScrollPageDown: level += 10; break;
    case plat::kScrollThumbPosition:
    // The position sits in the high word as a signed 16-bit number, so it is cast through int16_t
    // before it is widened.
    case plat::kScrollThumbTrack: level = int32_t(int16_t(plat::HighWord(wParam))); break;
    case plat::kScrollTop: level = 0; break;
    case plat::kScrollBottom: level = 100; break;
    // Other scroll codes, such as the one that ends a drag, change nothing.
    default: return;
  }
  // Steps may overshoot the range: a page down from 95 gives 105, which is held at 100.
  EssSettings.outputLevel = std::clamp(level, 0, 100);
  plat::ScrollBarSetPos(page, kIdOutputLevel, EssSettings.outputLevel);
  ShowOutputLevel(page);
}

void OnCommandEssAcquirePage(Hwnd page, WParam wParam) {
  const int32_t id = int32_t(plat::LowWord(wParam));
  const uint32_t code = plat::HighWord(wParam);
  const bool edit = code == plat::Notification::EditChange;
  const bool sel = code == plat::Notification::SelChange;
  MlsAcquisitionSettings& m = MlsSettings;
  EssAcquisitionSettings& e = EssSettings;
  // The test for a click lets the other notifications of these controls pass without a message
  // box.
  if (EssRun.busy != 0 && ReadsTheRunsResult(id) && code == plat::Notification::Clicked) {
    WarnEssAcquirePage(page, kEssRunUnderWayText);
    return;
  }
  // A command that reads the texts refuses first an edit holding more than its field keeps.
  if (code == plat::Notification::Clicked &&
      (ReadsTheRunsResult(id) || id == kIdRunSpl || id == kIdRunZin || id == kIdCalibrate) &&
      (RefuseOverlongTexts(page, kTypedEdits) ||
       (HoldsOverlongText(page, kIdTime) && LeaveWindowTime(page))))
    return;
  switch (id) {
    case kIdRunSpl: Run(page, EssRunKind::Spl); break;
    case kIdRunZin: Run(page, EssRunKind::Impedance); break;
    case kIdCalibrate: Run(page, EssRunKind::Calibration); break;
    case kIdIrToSpl: IrToSpl(page); break;
    case kIdIrToZin: IrToZin(page); break;
    case kIdStep: StepResponse(); break;
    case kIdChannelDifference: ChannelDifference(page); break;
    case kIdClearSplZin: ClearSplZin(); break;
    case kIdClearIr: ClearIr(); break;
    case kIdSaveIr: SaveIr(page); break;
    case kIdExportAscii: ExportImpulseAscii(1); break;
    case kIdCalculate: CalculateLeadResistance(page); break;
    case kIdShowCal: ShowCalibrationCurves(); break;
    case kIdCreateCal: CreateCalibrationCurve(); break;
    case kIdReset: ResetCalibrationCurves(); break;
    case kIdSystem: CopySystemCurves(); break;
    case kIdTarget: RunMlsTargetDialog(); break;
    case kIdExportCal: ExportCalibrationCurve(FrameWindow); break;
    case kIdExportSpl: ChooseAndExportSplPhase(FrameWindow, CurveFileName, CurveFileTitle); break;
    case kIdExportZin:
      if (EssRun.refImpulseFlag == 0 || EssRun.inImpulseFlag == 0)
        WarnEssAcquirePage(page, "Please Generate Impulse Response");
      else
        ChooseAndExportImpedance(FrameWindow, CurveFileName, CurveFileTitle);
      break;
    // 0 is the microphone's curve and 1 the preamplifier's, the order in which ConversionSettings
    // reads CalibrationCurveWork.
    case kIdMikeFile: LoadCalibrationCurve(page, 0); break;
    case kIdPreampFile: LoadCalibrationCurve(page, 1); break;
    case kEssAcquirePageIdPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      break;
    case kIdRate:
      // The rate is held while a run is under way, because ReadCaptureProgress works out the
      // seconds from this same setting.
      if (!sel || EssRun.busy != 0) break;
      // A combo box without a selection reports a negative index, which the clamp turns into the
      // first rate.
      e.rateIndex = std::clamp(plat::ComboGetCurSel(page, kIdRate), 0, kEssRateCount - 1);
      if (PreferencesRecordPtr != nullptr) PackEssSettings(e, *PreferencesRecordPtr);
      FitToRecord(page);
      RedrawImpulseDistanceMarker();
      break;
    case kIdLength:
      if (!sel) break;
      e.lengthIndex = std::clamp(plat::ListGetCaretIndex(page, kIdLength), 0, 2);
      if (PreferencesRecordPtr != nullptr) PackEssSettings(e, *PreferencesRecordPtr);
      FitToRecord(page);
      break;
    case kIdWindowType:
      if (!sel) break;
      m.windowType = std::clamp(plat::ComboGetCurSel(page, kIdWindowType), 0, 9);
      ShowWindowTime(page);
      ApplyWindow();
      break;
    case kIdSmoothing:
      if (!sel) break;
      m.smoothing = std::clamp(plat::ComboGetCurSel(page, kIdSmoothing), 0, kSmoothingCount - 1);
      // The span is kept in step with the index, here and when the page opens. The curves already
      // on display are not converted again; the new smoothing takes effect with the next
      // conversion.
      SmoothingSpan = SmoothingSpanOf(m.smoothing);
      break;
    case kIdZoom:
      if (!sel) break;
      m.impulseZoom = std::clamp(plat::ComboGetCurSel(page, kIdZoom), 0, kImpulseZoomCount - 1);
      RefreshImpulseWindow();
      break;
    case kEssAcquirePageIdWidth:
      // The guard tells the user's typing from a text set by WindowTimeChanged or LeaveWindowTime.
      // The text is taken first, since the time and the windows are both worked out from it.
      if (edit && g_widthGuard == 1) {
        TakeTypedText(page, id, CheckedText::WindowWidth);
        ShowWindowTime(page);
        ApplyWindow();
      }
      // The check waits until the edit is left, because a width is typed digit by digit and passes
      // through values that would be refused.
      if (code == plat::Notification::KillFocus)
        RefuseUnusableWindowWidth(page, kEssAcquirePageIdWidth);
      break;
    case kIdTime:
      if (edit) WindowTimeChanged(page);
      if (code == plat::Notification::KillFocus) LeaveWindowTime(page);
      break;
    case kIdFrontText:
      if (edit) {
        TakeTypedText(page, id, CheckedText::FrontWindow);
        ApplyWindow();
      }
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::FrontWindow);
      break;
    case kIdFrontWnd:
      Toggle(page, id, m.frontWindowOn);
      ApplyWindow();
      break;
    case kEssAcquirePageIdShow:
      Toggle(page, id, m.showTimeWindow);
      // ApplyWindow shows the slot when the flag is on but does not hide it, so switching off has
      // to be done here.
      ShowCurveSlot(kTimeWindowSlot, m.showTimeWindow == 1);
      ApplyWindow();
      break;
    case kIdPulseDelay:
      if (edit) {
        TakeTypedText(page, id, CheckedText::PulseDelay);
        // The marker's place depends on the pulse delay, so it follows each keystroke.
        RedrawImpulseDistanceMarker();
      }
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::PulseDelay);
      break;
    case kIdAddDb:
      if (edit) TakeTypedText(page, id, CheckedText::AddDb);
      if (code == plat::Notification::KillFocus) RefuseUnusableAddDb(page, kIdAddDb);
      break;
    case kIdHarmonicsAddDb:
      if (edit) TakeTypedText(page, id, CheckedText::HarmonicsAddDb);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::HarmonicsAddDb);
      break;
    case kIdResistor:
      if (edit) TakeTypedText(page, id, CheckedText::SweepReferenceResistor);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::SweepReferenceResistor);
      break;
    case kIdLeadR:
      if (edit) TakeTypedText(page, id, CheckedText::SweepLeadResistance);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::SweepLeadResistance);
      break;
    case kIdCalFactor:
      // The factor is held as a number and not as a settings text, so it has its own pair of
      // functions and no row in kTypedEdits.
      if (edit) TakeZinFactorText(page, id, e.zinCalibrationFactor);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedZinFactor(page, id, e.zinCalibrationFactor);
      break;
    case kIdDelayMs:
      HandleDelayReadEdit(page, id, edit, code == plat::Notification::KillFocus);
      break;
    case kIdDelayRead:
      // DelayReadOn yields a reference into the preferences record, so Toggle changes the record
      // itself. Without a record the box has nothing to change and the click is ignored.
      if (PreferencesRecordPtr != nullptr) Toggle(page, id, DelayReadOn(*PreferencesRecordPtr));
      break;
    case kIdHarmonics:
      Toggle(page, id, e.harmonics);
      RepaintChild(kWinMlsFrequencyDomain);
      break;
    case kIdPhase:
      Toggle(page, id, e.showPhase);
      RepaintChild(kWinMlsFrequencyDomain);
      break;
    case kIdGrDel:
      Toggle(page, id, e.showGroupDelay);
      RepaintChild(kWinMlsFrequencyDomain);
      break;
    case kIdSaveAsSystem: Toggle(page, id, e.saveAsSystem); break;
    case kIdSavedBuffer: Toggle(page, id, e.useSavedBuffer); break;
    case kIdMikeUse: Toggle(page, id, m.mikeCalibrationOn); break;
    case kIdPreampUse: Toggle(page, id, m.preampCalibrationOn); break;
    // These numbers belong to the floating menu that a right click opens. The whole wParam is
    // handed on, so the receiver sees the original command.
    case 201:
    case 203:
    case 801:
    case 901:
    case 904:
    case 1102:
    case 9999:
      ForwardFloatingMenuCommand(wParam);
      break;
    default:
      break;  // the calibration-curve dialogs, the exports and "Target" come with their screens
  }
}

// Draws the entire strip for one state: a line of words with an optional bar for 1 and 2, and the
// two captured channels for 0 when a capture buffer exists. It fetches its own device context, so
// each way out after that has to reach ReleaseDc.
void DrawStrip(Hwnd strip, int32_t state) {
  plat::Dc* dc = plat::GetDc(strip);
  if (dc == nullptr) return;
  const plat::Rect r = plat::GetClientRect(strip);
  dc->Rectangle(r.left, r.top, r.right, r.bottom);
  if (state == 1 || state == 2) {
    dc->SelectFont(SharedGdiObjects.FontHelv);
    dc->SetTextColour(plat::Rgb(164, 0, 0));
    const bool progress = state == 1 && g_captureSeconds > 0.0;
    // With the run's progress the words take the top row and the bar the strip's foot.
    const int32_t textY = progress ? r.top + 2 : 50 * r.bottom / 100;
    dc->TextOut(5, textY, state == 1 ? "Working" : "Ready..");
    if (progress) {
      char text[64];
      EssProgressText(g_capturedSeconds, g_captureSeconds, text, sizeof text);
      dc->TextOut(5 + dc->TextExtent("Working").cx + 12, textY, text);
      const int32_t left = r.left + 4, right = r.right - 4, bottom = r.bottom - 4;
      const int32_t top = std::max(r.top + 2, bottom - 8);
      // On a strip 200 pixels wide left is 4 and right 196, so 2.0 of 8.0 seconds fill 192 * 0.25
      // = 48 pixels, up to x 52.
      const int32_t filled = left + int32_t((right - left) * g_capturedSeconds / g_captureSeconds);
      dc->SelectPen(SharedGdiObjects.PenNavy2);
      dc->MoveTo(left, top);
      dc->LineTo(right, top);
      dc->LineTo(right, bottom);
      dc->LineTo(left, bottom);
      dc->LineTo(left, top);
      dc->FillRect({left, top, filled, bottom}, plat::SolidBrush(plat::Rgb(164, 0, 0)));
    }
  } else if (EssCaptureBuffer != nullptr) {
    const int32_t m = EssLengthFactor(EssSettings.lengthIndex);
    const plat::Pen pens[2] = {SharedGdiObjects.PenNavy2, SharedGdiObjects.PenDarkRed2};
    const int32_t base[2] = {40, 110};
    // The rows are laid out for a strip 150 pixels high (a full-scale word
    // 39 rows from its trace's base) and scaled to the strip's own height.
    const int32_t height = r.bottom - r.top;
    // On a strip 75 pixels high row 40 lands 20 pixels below the top.
    auto row = [&](int32_t y) { return r.top + int32_t(int64_t(y) * height / kStripLayoutRows); };
    // A trace joins every fourth sample, some two hundred to a column. The samples of one
    // column join one vertical stroke from their lowest row to their highest, which is what
    // joining them one by one covers (a round-capped pen strokes the union of its segments),
    // drawn from the column's first sample and back to its last, so the steps between
    // columns stay as they are.
    for (int32_t c = 0; c < 2; ++c) {
      dc->SelectPen(pens[c]);
      int32_t x = 2, y = row(base[c]), low = y, high = y;
      bool column = false;  // samples after the column's first
      dc->MoveTo(x, y);
      // Called with the pen at the column's first sample. A column of a single sample needs no
      // stroke, as the line leading to it has already reached it.
      auto endColumn = [&] {
        if (!column) return;
        dc->LineTo(x, low);
        dc->LineTo(x, high);
        dc->LineTo(x, y);
      };
      for (int32_t i = 0; i < 131072 * m; i += 4) {
        int32_t w;
        // A frame is 8 bytes, one 32-bit word for each channel, so channel c of frame i starts at
        // byte 8i + 4c. memcpy reads the word without asking for aligned memory.
        std::memcpy(&w, EssCaptureBuffer + 8 * size_t(i) + 4 * size_t(c), 4);
        // Both the frame count and the divisor grow with m, so a capture of any length covers the
        // same columns, 2 to 165.
        const int32_t nx = int32_t(i / (800.0 * m) + 2);
        // A full-scale word of 2147483647 / 55000000 gives 39 rows, so the traces keep within rows
        // 1 to 79 and 71 to 149 of the 150. The second channel is negated, so its positive samples
        // go up while those of the first go down.
        const int32_t ny = row((c == 0 ? w : -w) / 55000000 + base[c]);
        if (nx == x) {
          low = std::min(low, ny);
          high = std::max(high, ny);
          y = ny;
          column = true;
          continue;
        }
        endColumn();
        dc->LineTo(nx, ny);
        x = nx;
        y = low = high = ny;
        column = false;
      }
      // The last column has no following sample to close it, so it is closed here.
      endColumn();
    }
    dc->SelectFont(SharedGdiObjects.FontHelv);
    dc->TextOut(142, row(30), "Ref");
    dc->TextOut(150, row(100), "In");
  }
  plat::ReleaseDc(strip, dc);
}

}  // namespace

void EssProgressText(double doneSeconds, double totalSeconds, char* text, size_t size) {
  std::snprintf(text, size, "Recording %.1f of %.1f s", doneSeconds, totalSeconds);
}

void PaintEssProgressStrip(Hwnd strip, int32_t state) {
  // The state is stored before the repaint because PaintStripPane reads it from there.
  // UpdateWindow then paints at once, so "Working" appears even if the program is busy straight
  // afterwards.
  g_stripState = state;
  plat::InvalidateWindow(strip, true);
  plat::UpdateWindow(strip);
}

// The page's message handler. The wave messages arrive here because the page is the window the run
// reports to, which is why a run cannot be left going once the page is destroyed.
LResult TAB_ESS_Acquire(Hwnd page, plat::Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Msg::InitDialog:
      OnInitDialogEssAcquirePage(page);
      // A 1 lets the dialog manager place the keyboard focus itself.
      return 1;
    case Msg::Command:
      OnCommandEssAcquirePage(page, wParam);
      return 0;
    case Msg::HScroll:
      // lParam holds the handle of the scroll bar that sent the message; any other bar is ignored.
      if (plat::GetDlgCtrlId(reinterpret_cast<Hwnd>(lParam)) == kIdOutputLevel)
        OnOutputScroll(page, wParam);
      return 0;
    case Msg::Paint:
      PaintMeter();
      return 0;
    case Msg::MouseMove:
      // The wait cursor shows just while a saved buffer is being processed; a live capture reports
      // through the strip instead.
      if (EssSettings.useSavedBuffer == 1 && EssRun.busy != 0)
        plat::SetCursor(page, plat::Cursor::Wait);
      return 0;
    case Msg::RButtonDown:
      ShowFloatingMenu(page, lParam);
      return 0;
    case Msg::Timer:
      if (wParam == kEssProgressTimer) OnProgressTimer(page);
      return 0;
    case Msg::Destroy:
      OnDestroy();
      return 0;
    case Msg::WaveInData:
      OnEssCaptureDone(page, lParam);
      return 0;
    case Msg::WaveOutDone:
      OnEssPlayDone(page, lParam);
      return 0;
    case plat::kMsgWaveProblem:
      OnEssStreamProblem(page);
      return 0;
    default:
      return 0;
  }
}

}  // namespace kv
