#include "measurement/screens/mls_acquire_page.h"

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
#include "measurement/processing/ess_file.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/last_measurement_flags.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/matched_filter.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_files.h"
#include "measurement/processing/mls_impedance.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/page_value_checks.h"
#include "measurement/processing/mls_variable_window.h"
#include "measurement/processing/step_response.h"
#include "measurement/screens/frequency_pages.h"
#include "measurement/screens/impulse_window.h"
#include "measurement/screens/mls_calibration_dialogs.h"
#include "numerics/signals.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "numerics/time_windows.h"
#include "data/target_file.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/print_capture.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;
namespace Msg = plat::Msg;

enum : int32_t {
  kIdOutputText = 108,
  kIdPreEmphasisState = 114,
  kIdRate = 10120,
  kIdOutputLevel = 10125,
  kIdMeter = 10128,
  kIdCalFactor = 10129,
  kIdRunSpl = 10102,
  kIdClear = 10137,
  kIdCalibrate = 10138,
  kIdResistor = 10139,
  kIdRunZin = 10140,
  kIdLength = 10144,
  kIdPulseDelay = 10147,
  kIdWindowType = 10148,
  kIdWidth = 10149,
  kIdClearIr = 10150,
  kIdIrToSpl = 10151,
  kIdSmoothing = 10158,
  kIdAddDb = 10170,
  kIdCalMode = 10173,
  kIdDelayRead = 10188,
  kIdDelayMs = 10189,
  kIdSaveAsSystem = 10190,
  kIdPhase = 10192,
  kIdShow = 10193,
  kIdGrDel = 10194,
  kIdMikeUse = 10198,
  kIdSavedBuffer = 10199,
  kIdZoom = 10221,
  kIdPreampUse = 10223,
  kIdSystem = 10226,
  kIdPreEmphasis = 10228,
  kIdBothChannels = 10229,
  kIdTime = 10230,
  kIdCycles = 10232,
  kIdAuto = 10234,
  kIdFrontWnd = 10235,
  kIdFrontText = 10236,
  kIdStep = 10200,
  kIdCutoff = 10370,
  kIdQ = 10371,
  kIdSlope = 10372,
  kIdActive = 10373,
  kIdInvSpl = 10374,
  kIdInvFwdWind = 10375,
  kIdInvWind = 10376,
  kIdFwd = 10377,
  kIdCad = 10378,
  kIdLeadCalc = 10379,
  kIdLeadR = 10380,
  kIdIrToZin = 10159,
  kIdSaveIr = 10196,
  kIdVariableWindow = 10400,
  kIdSaveSettings = 10000,
  kIdLoadSettings = 10001,
  kIdBandLabel = 134,
  kIdLong = 10401,
  kIdShort = 10402,
  kIdPrint = 1825,
  // The calibration files, the exports and the target.
  kIdMikeFile = 10163,
  kIdPreampFile = 10224,
  kIdShowCal = 10225,
  kIdCreateCal = 10600,
  kIdExportCal = 10601,
  kIdResetCal = 10602,
  kIdChannelDifference = 10222,
  kIdExportSpl = 10176,
  kIdExportZin = 10177,
  kIdExportAscii = 10231,
  kIdTarget = 10227,
};

constexpr uintptr_t kTimerSplRun = 10700;
constexpr uintptr_t kTimerIrToSpl = 10701;
constexpr uintptr_t kTimerRunMls = 10702;
constexpr uintptr_t kTimerZinRun = 10703;
constexpr uintptr_t kTimerIrToZin = 10704;
constexpr uintptr_t kTimerRunZin = 10705;

std::unique_ptr<uint8_t[]> g_recording;
Hwnd g_meter = nullptr;
// Guards of the two mirrored width fields: 1 while a change is the user's.
int32_t g_widthGuard = 1;
int32_t g_timeGuard = 1;

void SetCheck(Hwnd page, int32_t id, int32_t flag) {
  plat::CheckDlgButton(page, id, flag == 1);
}

void Toggle(Hwnd page, int32_t id, int32_t& flag) {
  flag = flag == 1 ? 0 : 1;
  SetCheck(page, id, flag);
}

// The text edits of the page and the settings texts they write. The edits take whatever is
// typed; a text longer than its field is refused whole when the edit is left or a command
// would read it.
constexpr TypedEdit kTypedEdits[] = {
    {kIdPulseDelay, CheckedText::PulseDelay},   {kIdWidth, CheckedText::WindowWidth},
    {kIdFrontText, CheckedText::FrontWindow},   {kIdAddDb, CheckedText::AddDb},
    {kIdPreEmphasis, CheckedText::PreEmphasis}, {kIdResistor, CheckedText::ReferenceResistor},
    {kIdCutoff, CheckedText::FilterCutoff},     {kIdQ, CheckedText::FilterQ},
    {kIdSlope, CheckedText::FilterSlope},       {kIdLong, CheckedText::LongWindow},
    {kIdShort, CheckedText::ShortWindow},       {kIdLeadR, CheckedText::LeadResistance}};

// The commands that read the texts: an edit holding a text longer than its field is refused
// first.
bool ReadsTheTexts(int32_t id) {
  switch (id) {
    case kIdRunSpl:
    case kIdRunZin:
    case kIdCalibrate:
    case kIdIrToSpl:
    case kIdIrToZin:
    case kIdVariableWindow:
    case kIdSaveSettings:
    case kIdSaveIr:
    case kIdStep:
    case kIdLeadCalc:
    case kIdChannelDifference:
    case kIdExportAscii:
      return true;
    default:
      return false;
  }
}

// The meter's own window over the meter area (a static has no picture of
// its own to paint on).
plat::LResult LevelMeterProc(Hwnd w, plat::Message m, WParam wp, LParam lp) {
  if (m == Msg::Paint) {
    plat::BeginPaint(w);
    plat::EndPaint(w);
    PaintLevelMeterWithMark(w, MlsRun.refPeakLevel / MlsRun.meterDivisor,
                            MlsRun.inPeakLevel / MlsRun.meterDivisor);
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

Hwnd CreateLevelMeter(Hwnd page) {
  static bool registered = false;
  if (!registered) {
    plat::WindowClass wc;
    wc.name = "KvMlsLevelMeter";
    wc.proc = LevelMeterProc;
    registered = plat::RegisterClass(wc);
  }
  const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(page, kIdMeter));
  return plat::CreateWindow("KvMlsLevelMeter", "", plat::kStyleVisible, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, page);
}

void PaintMeter() {
  if (g_meter != nullptr)
    PaintLevelMeterWithMark(g_meter, MlsRun.refPeakLevel / MlsRun.meterDivisor,
                            MlsRun.inPeakLevel / MlsRun.meterDivisor);
}

void ShowPreEmphasisState(Hwnd page) {
  plat::SetDlgItemText(
      page, kIdPreEmphasisState,
      std::atof(MlsSettings.preEmphasisText) <= 0.0 ? "Pre-emphasis OFF" : "Pre-emphasis ON");
}

void ShowOutputLevel(Hwnd page) {
  char text[64];
  OutputLevelText(MlsSettings.outputLevel, text, sizeof text);
  plat::SetDlgItemText(page, kIdOutputText, text);
}

void ShowCycleCount(Hwnd page) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", MlsSettings.cycleCount);
  plat::SetDlgItemText(page, kIdCycles, text);
  KeepValue(PageValue::Cycles, MlsSettings.cycleCount);
}

void RegenerateWindow() {
  GenerateMlsTimeWindows();
}

// The width in samples as the time field shows it ("%f" cut to 7 characters); a width the edit
// refuses leaves the time shown.
void ShowWindowTime(Hwnd page) {
  const std::string time =
      WindowTimeTextOfWidth(MlsSettings.windowWidthText, double(MlsRateHz(MlsSettings)));
  if (time.empty()) return;
  CopyFieldText(MlsSettings.windowTimeText, time);
  g_timeGuard = 0;
  plat::SetDlgItemText(page, kIdTime, MlsSettings.windowTimeText);
  g_timeGuard = 1;
}

// Re-applies the window width: the window end, the time field, the windows.
void ApplyWindowWidth(Hwnd page) {
  ImpulseViewState.windowEnd =
      ImpulseViewState.windowStart + WindowSpanOf(MlsSettings.windowWidthText);
  ShowWindowTime(page);
  RegenerateWindow();
  if (MlsSettings.showTimeWindow == 1) ShowCurveSlot(kTimeWindowSlot, true);
  RefreshImpulseWindow();
}

void WindowTimeChanged(Hwnd page) {
  if (g_timeGuard != 1) return;
  // A time longer than its field is not taken: leaving the edit refuses it.
  if (HoldsOverlongText(page, kIdTime)) return;
  CopyFieldText(MlsSettings.windowTimeText, WholeEditText(page, kIdTime));
  const double rate = double(MlsRateHz(MlsSettings));
  double ms = 0.0;
  // A time is typed through others: only one whose width the width edit takes sets it.
  if (!WindowTimeTextFault(MlsSettings.windowTimeText, rate, &ms).empty()) return;
  const int32_t width = WindowWidthOfTime(ms, rate);
  char text[32];
  std::snprintf(text, sizeof text, "%d", width);
  text[7] = '\0';
  CopyFieldText(MlsSettings.windowWidthText, text);
  g_widthGuard = 0;
  plat::SetDlgItemText(page, kIdWidth, MlsSettings.windowWidthText);
  g_widthGuard = 1;
  ImpulseViewState.windowEnd =
      ImpulseViewState.windowStart + WindowSpanOf(MlsSettings.windowWidthText);
  RegenerateWindow();
  if (MlsSettings.showTimeWindow == 1) ShowCurveSlot(kTimeWindowSlot, true);
  RefreshImpulseWindow();
}

// The time edit left: a refused time gives way to the last accepted width and its time.
bool LeaveWindowTime(Hwnd page) {
  if (!RefuseUnacceptedWindowTime(page, double(MlsRateHz(MlsSettings)), kIdTime)) return false;
  g_widthGuard = 0;
  plat::SetDlgItemText(page, kIdWidth, MlsSettings.windowWidthText);
  g_widthGuard = 1;
  ApplyWindowWidth(page);
  return true;
}

void WindowWidthChanged(Hwnd page) {
  if (g_widthGuard != 1) return;
  TakeTypedText(page, kIdWidth, CheckedText::WindowWidth);
  ApplyWindowWidth(page);
}

void SetMatchedMode(Hwnd page, int32_t mode) {
  MlsSettings.matchedFilterMode = mode;
  const int32_t ids[4] = {kIdFwd, kIdInvSpl, kIdInvWind, kIdInvFwdWind};
  for (int32_t m = 0; m < 4; ++m) plat::CheckDlgButton(page, ids[m], m == mode);
}

// "System" copies the newest simulated system SPL and impedance into slots
// 29 and 101 once the system plots keep their rings; until then there is
// nothing to copy.
void CopySystemCurvesToMeasurement() {
  CopyLatestSystemCurves();
  RepaintChild(kWinMlsFrequencyDomain);
}

// The measured curves and the project's measured system rows go; the impulse
// previews, the time-window curve and the impulse arrays stay, so IR -> SPL
// can run again at once.
void ClearSplZin() {
  ClearMeasuredCurves();
  ClearMeasuredSystemRows();
  RepaintChild(kWinMlsFrequencyDomain);
}

// What a finished capture shows: meter, impulse title and distance box.
void ShowCalibrationFactor(Hwnd page) {
  char text[32];
  std::snprintf(text, sizeof text, "%f", double(MlsSettings.zinCalibrationFactor));
  plat::SetDlgItemText(page, kIdCalFactor, text);
  KeepZinFactor(MlsSettings.zinCalibrationFactor);
}

// "Fl=%.1f Fh=%.0f" of the long and short windows (ms) under "Var. Windows".
void ShowBandLimits(Hwnd page) {
  char text[64];
  VariableWindowLabel(MlsSettings.longWindowText, MlsSettings.shortWindowText, text, sizeof text);
  plat::SetDlgItemText(page, kIdBandLabel, text);
}

void ShowZinPage() {
  SelectMlsFrequencyPage(1);
}

void AfterProcessing(Hwnd page) {
  PaintMeter();
  LastMeasurementWasSpl = MlsRun.splRunFlag;
  LastMeasurementWasImpedance = MlsRun.zinRunFlag;
  SetImpulseWindowTitle();
  RedrawImpulseDistanceMarker();
  if (Hwnd w = WindowHandle(kWinMlsImpulseResponse)) plat::InvalidateWindow(w, true);
  if (MlsRun.calibrationRunFlag != 0) ShowCalibrationFactor(page);
}

// "Auto": the conversion IR -> SPL, which re-arms the next run a second later
// when it converted.
void AutoConvert(Hwnd page) {
  plat::SendMessage(page, Msg::Command, plat::MakeWParam(kIdIrToSpl, 0), 0);
}

void SettingsChanged(Hwnd page) {
  ShowCycleCount(page);
  SetCheck(page, kIdSavedBuffer, MlsSettings.useSavedBuffer);
}

// After the rate or the sequence length changed: the variable windows brought inside the new
// record (and said), their band shown, and the time windows made and shown for the new
// sequence, with the width's time at the rate.
void FitToRecord(Hwnd page) {
  FitVariableWindowsToRecord(page, {kIdLong, kIdShort});
  ShowBandLimits(page);
  ApplyWindowWidth(page);
}

// The rate and length an imported impulse file set, into their lists and fitted to.
void RecordChanged(Hwnd page) {
  plat::ComboSetCurSel(page, kIdRate, MlsSettings.sampleRate);
  plat::ListSetCurSel(page, kIdLength, MlsSettings.length);
  FitToRecord(page);
  RedrawImpulseDistanceMarker();
}

// Every setting of the page into its control.
void ShowSettings(Hwnd page) {
  const MlsAcquisitionSettings& s = MlsSettings;
  plat::ComboSetCurSel(page, kIdRate, s.sampleRate);
  ShowCycleCount(page);
  plat::ComboSetCurSel(page, kIdZoom, s.impulseZoom);
  plat::ComboSetCurSel(page, kIdWindowType, s.windowType);
  g_widthGuard = 0;
  plat::SetDlgItemText(page, kIdWidth, s.windowWidthText);
  g_widthGuard = 1;
  plat::SetDlgItemText(page, kIdFrontText, s.frontWindowText);  // before its check's kept text
  plat::SetDlgItemText(page, kIdPulseDelay, s.pulseDelayText);
  ShowWindowTime(page);
  plat::ListSetCurSel(page, kIdLength, s.length);
  plat::ComboSetCurSel(page, kIdSmoothing, s.smoothing);
  const int32_t delayOn = PreferencesRecordPtr != nullptr ? DelayReadOn(*PreferencesRecordPtr) : 0;
  const struct {
    int32_t id, flag;
  } checks[] = {{kIdAuto, s.autoRun},
                {kIdMikeUse, s.mikeCalibrationOn},
                {kIdPreampUse, s.preampCalibrationOn},
                {kIdSavedBuffer, s.useSavedBuffer},
                {kIdPhase, s.showPhase},
                {kIdGrDel, s.showGroupDelay},
                {kIdSaveAsSystem, s.saveAsSystem},
                {kIdFrontWnd, s.frontWindowOn},
                {kIdShow, s.showTimeWindow},
                {kIdDelayRead, delayOn},
                {kIdActive, s.matchedFilterActive},
                {kIdCad, s.matchedFilterCad},
                {kIdCalMode, s.channelCalibrationMode},
                {kIdBothChannels, s.bothChannels}};
  for (const auto& c : checks) SetCheck(page, c.id, c.flag);
  SetMatchedMode(page, std::clamp(s.matchedFilterMode, 0, 3));
  plat::SetDlgItemText(page, kIdDelayMs, DelayReadText(PreferencesRecordPtr != nullptr
                                                          ? DelayReadMs(*PreferencesRecordPtr)
                                                          : 3.0f));
  if (PreferencesRecordPtr != nullptr)
    KeepValue(PageValue::DelayRead, DelayReadMs(*PreferencesRecordPtr));
  plat::SetDlgItemText(page, kIdPreEmphasis, s.preEmphasisText);
  ShowPreEmphasisState(page);
  plat::SetDlgItemText(page, kIdAddDb, s.addDbText);
  plat::ScrollBarSetPos(page, kIdOutputLevel, s.outputLevel);
  ShowOutputLevel(page);
  SmoothingSpan = SmoothingSpanOf(s.smoothing);
  ShowCalibrationFactor(page);
  plat::SetDlgItemText(page, kIdResistor, s.referenceResistorText);
  plat::SetDlgItemText(page, kIdCutoff, s.filterCutoffText);
  plat::SetDlgItemText(page, kIdQ, s.filterQText);
  plat::SetDlgItemText(page, kIdSlope, s.filterSlopeText);
  plat::SetDlgItemText(page, kIdLong, s.longWindowText);
  plat::SetDlgItemText(page, kIdShort, s.shortWindowText);
  plat::SetDlgItemText(page, kIdLeadR, s.leadResistanceText);
  ShowBandLimits(page);
  for (int32_t t = 0; t <= int32_t(CheckedText::FilterSlope); ++t)
    if (CheckedText(t) != CheckedText::HarmonicsAddDb &&
        CheckedText(t) != CheckedText::SweepReferenceResistor &&
        CheckedText(t) != CheckedText::SweepLeadResistance)
      KeepAcceptedText(CheckedText(t));
}

void OnInitDialog(Hwnd page) {
  FillLogDisplayFrequencyTable(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
  g_meter = CreateLevelMeter(page);
  MlsSettings.sampleRate = std::clamp(MlsSettings.sampleRate, 0, 7);
  for (uint32_t rate : plat::kSampleRates)
    plat::ComboAddString(page, kIdRate, std::to_string(rate));
  for (const char* zoom : kImpulseZoomTexts) plat::ComboAddString(page, kIdZoom, zoom);
  for (const char* name : kTimeWindowTypeNames) plat::ComboAddString(page, kIdWindowType, name);
  for (const char* length : kMlsLengthTexts) plat::ListAddString(page, kIdLength, length);
  for (const char* smoothing : kSmoothingTexts) plat::ComboAddString(page, kIdSmoothing, smoothing);
  plat::ScrollBarSetRange(page, kIdOutputLevel, 0, 100);
  ShowSettings(page);
  const MlsAcquisitionSettings& s = MlsSettings;
  if (Preferences.mixerControl == 1 && SetupMixerLines() == 1)
    plat::MessageBox(FrameWindow, kMixerWarningText, "Kelvanora Message", plat::MbIcon::Warning);
  MlsRun.cycleCounter = 0;
  AcquisitionSource = 0;
  WaveIoState.deviceBusy = 0;
  ImpulseViewState.windowEnd = WindowSpanOf(s.windowWidthText) + ImpulseViewState.windowStart;
  ImpulseViewState.cursorX = 0;
  g_recording.reset(new uint8_t[kRecordingBytes]());
  SetMlsRecordingBuffer(g_recording.get());
  MlsCycle = MlsCycleHooks{};
  MlsCycle.processed = AfterProcessing;
  MlsCycle.autoConvert = AutoConvert;
  ShowFrequencyWindowFirstPage = SelectMlsFrequencyFirstPage;
  ShowFrequencyWindowZinPage = ShowZinPage;
  ShowFrequencyWindowPage = SelectMlsFrequencyPage;
  MlsCycle.settingsChanged = SettingsChanged;
  MlsCycle.recordChanged = RecordChanged;
  RegenerateWindow();
  if (s.showTimeWindow == 1) ShowCurveSlot(kTimeWindowSlot, true);
  RefreshImpulseWindow();
}

void OnDestroy() {
  AbandonMlsRun();
  SetMlsRecordingBuffer(nullptr);
  g_recording.reset();
  g_meter = nullptr;
}

void OnOutputScroll(Hwnd page, WParam wParam) {
  MlsSettings.outputLevel =
      ScrollTargetWithin(plat::ScrollBarGetPos(page, kIdOutputLevel), wParam, 1, 10, 0, 100);
  plat::ScrollBarSetPos(page, kIdOutputLevel, MlsSettings.outputLevel);
  ShowOutputLevel(page);
}

void OnCommand(Hwnd page, WParam wParam) {
  const int32_t id = int32_t(plat::LowWord(wParam));
  const uint32_t code = plat::HighWord(wParam);
  MlsAcquisitionSettings& s = MlsSettings;
  const bool edit = code == plat::Notification::EditChange;
  if (code == plat::Notification::Clicked && ReadsTheTexts(id) &&
      (RefuseOverlongTexts(page, kTypedEdits) ||
       (HoldsOverlongText(page, kIdTime) && LeaveWindowTime(page))))
    return;
  switch (id) {
    case kIdRunSpl:
      if (!MlsDeviceBusy()) StartMlsRun(page, MlsRunKind::Spl, true);
      break;
    case kIdRunZin:
      if (!MlsDeviceBusy()) StartMlsRun(page, MlsRunKind::Impedance, true);
      break;
    case kIdCalibrate:
      if (!MlsDeviceBusy()) StartMlsRun(page, MlsRunKind::Calibration, true);
      break;
    case kIdRate:
      if (code != plat::Notification::SelChange || MlsDeviceBusy()) break;
      s.sampleRate = std::clamp(plat::ComboGetCurSel(page, kIdRate), 0, 7);
      FitToRecord(page);
      RedrawImpulseDistanceMarker();
      break;
    case kIdLength:
      if (code != plat::Notification::SelChange) break;
      s.length = std::clamp(plat::ListGetCaretIndex(page, kIdLength), 0, kMlsLengthCount - 1);
      FitToRecord(page);
      break;
    case kIdPulseDelay:
      if (edit) {
        TakeTypedText(page, id, CheckedText::PulseDelay);
        RedrawImpulseDistanceMarker();
      }
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::PulseDelay);
      break;
    case kIdSmoothing:
      if (code != plat::Notification::SelChange) break;
      s.smoothing = std::clamp(plat::ComboGetCurSel(page, kIdSmoothing), 0, kSmoothingCount - 1);
      SmoothingSpan = SmoothingSpanOf(s.smoothing);
      break;
    case kIdWindowType:
      if (code != plat::Notification::SelChange) break;
      s.windowType = std::clamp(plat::ComboGetCurSel(page, kIdWindowType), 0, 9);
      ApplyWindowWidth(page);
      break;
    case kIdClear:
      ClearSplZin();
      break;
    case kIdClearIr:
      ClearImpulseResponses();
      PaintMeter();
      break;
    case kIdStep:
      if (ImpulseWorkArray != nullptr &&
          StepFromDriverResponse(MlsRateHz(MlsSettings), CurvePenEntry(0)) >= 0)
        SelectMlsFrequencyPage(2);
      break;
    case kIdIrToSpl:
      if (ConvertImpulseToSpl(page))
        for (CheckedText t : {CheckedText::WindowWidth, CheckedText::AddDb, CheckedText::PulseDelay})
          KeepAcceptedText(t);
      break;
    case kIdPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      break;
    case kIdAddDb:
      if (edit) TakeTypedText(page, id, CheckedText::AddDb);
      if (code == plat::Notification::KillFocus) RefuseUnusableAddDb(page, kIdAddDb);
      break;
    case kIdCalMode:
      Toggle(page, id, s.channelCalibrationMode);
      break;
    case kIdDelayRead:
      if (PreferencesRecordPtr != nullptr) Toggle(page, id, DelayReadOn(*PreferencesRecordPtr));
      break;
    case kIdDelayMs:
      HandleDelayReadEdit(page, id, edit, code == plat::Notification::KillFocus);
      break;
    case kIdSaveAsSystem:
      Toggle(page, id, s.saveAsSystem);
      break;
    case kIdPhase:
      Toggle(page, id, s.showPhase);
      RepaintChild(kWinMlsFrequencyDomain);
      break;
    case kIdShow:
      Toggle(page, id, s.showTimeWindow);
      ShowCurveSlot(kTimeWindowSlot, s.showTimeWindow == 1);
      ApplyWindowWidth(page);
      break;
    case kIdGrDel:
      Toggle(page, id, s.showGroupDelay);
      RepaintChild(kWinMlsFrequencyDomain);
      break;
    case kIdSavedBuffer:
      Toggle(page, id, s.useSavedBuffer);
      break;
    case kIdZoom:
      if (code != plat::Notification::SelChange) break;
      s.impulseZoom = std::clamp(plat::ComboGetCurSel(page, kIdZoom), 0, kImpulseZoomCount - 1);
      RefreshImpulseWindow();
      break;
    case kIdSystem:
      CopySystemCurvesToMeasurement();
      break;
    case kIdPreEmphasis:
      if (edit) {
        TakeTypedText(page, id, CheckedText::PreEmphasis);
        ShowPreEmphasisState(page);
      }
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::PreEmphasis);
      break;
    case kIdBothChannels:
      Toggle(page, id, s.bothChannels);
      break;
    case kIdTime:
      if (edit) WindowTimeChanged(page);
      if (code == plat::Notification::KillFocus) LeaveWindowTime(page);
      break;
    case kIdWidth:
      if (edit) WindowWidthChanged(page);
      if (code == plat::Notification::KillFocus) RefuseUnusableWindowWidth(page, kIdWidth);
      break;
    case kIdCycles: {
      double value = s.cycleCount;
      if (edit && TakeValueText(page, id, PageValue::Cycles, &value))
        s.cycleCount = s.autoRun == 1 ? 1 : int32_t(value);
      if (code == plat::Notification::KillFocus &&
          RefuseUnacceptedValue(page, id, PageValue::Cycles, "%.0f", &value))
        s.cycleCount = int32_t(value);
      break;
    }
    case kIdAuto:
      Toggle(page, id, s.autoRun);
      if (s.autoRun == 1) {
        s.useSavedBuffer = 0;
        SetCheck(page, kIdSavedBuffer, 0);
      }
      break;
    case kIdFrontWnd:
      Toggle(page, id, s.frontWindowOn);
      ApplyWindowWidth(page);
      break;
    case kIdFrontText:
      if (edit) {
        TakeTypedText(page, id, CheckedText::FrontWindow);
        ApplyWindowWidth(page);
      }
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::FrontWindow);
      break;
    case kIdCutoff:
      if (edit) TakeTypedText(page, id, CheckedText::FilterCutoff);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::FilterCutoff);
      break;
    case kIdQ:
      if (edit) TakeTypedText(page, id, CheckedText::FilterQ);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::FilterQ);
      break;
    case kIdSlope:
      if (edit) TakeTypedText(page, id, CheckedText::FilterSlope);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::FilterSlope);
      break;
    case kIdActive:
      Toggle(page, id, s.matchedFilterActive);
      break;
    case kIdCad:
      Toggle(page, id, s.matchedFilterCad);
      break;
    case kIdFwd:
      SetMatchedMode(page, 0);
      break;
    case kIdInvSpl:
      SetMatchedMode(page, 1);
      break;
    case kIdInvWind:
      SetMatchedMode(page, 2);
      break;
    case kIdInvFwdWind:
      SetMatchedMode(page, 3);
      break;
    case kIdResistor:
      if (edit) TakeTypedText(page, id, CheckedText::ReferenceResistor);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::ReferenceResistor);
      break;
    case kIdLong:
    case kIdShort: {
      const CheckedText which = id == kIdLong ? CheckedText::LongWindow : CheckedText::ShortWindow;
      if (edit) {
        TakeTypedText(page, id, which);
        ShowBandLimits(page);
      }
      if (code == plat::Notification::KillFocus && RefuseUnacceptedText(page, id, which))
        ShowBandLimits(page);
      break;
    }
    case kIdCalFactor:
      // A factor is taken once its whole text is one within the range; leaving the edit with any
      // other text brings back the factor in use.
      if (edit) TakeZinFactorText(page, id, s.zinCalibrationFactor);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedZinFactor(page, id, s.zinCalibrationFactor);
      break;
    case kIdIrToZin:
      ConvertImpulseToZin(page);
      break;
    case kIdVariableWindow:
      if (ComputeVariableWindowSpl(page)) {
        for (CheckedText t : {CheckedText::LongWindow, CheckedText::ShortWindow,
                              CheckedText::PulseDelay, CheckedText::AddDb})
          KeepAcceptedText(t);
        RegenerateWindow();
        RefreshImpulseWindow();
      }
      break;
    case kIdSaveIr:
      SaveImpulseResponseFile();
      break;
    case kIdSaveSettings:
      SaveMlsSettingsFile();
      break;
    case kIdLoadSettings:
      if (LoadMlsSettingsFile()) {
        ShowSettings(page);
        RegenerateWindow();
        RefreshImpulseWindow();
      }
      break;
    case kIdLeadCalc:
      CalculateLeadResistance();
      plat::SetDlgItemText(page, kIdLeadR, s.leadResistanceText);
      KeepAcceptedText(CheckedText::LeadResistance);
      break;
    case kIdLeadR:
      if (edit) TakeTypedText(page, id, CheckedText::LeadResistance);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::LeadResistance);
      break;
    case kIdMikeUse:
      Toggle(page, id, s.mikeCalibrationOn);
      break;
    case kIdPreampUse:
      Toggle(page, id, s.preampCalibrationOn);
      break;
    case kIdMikeFile:
      LoadCalibrationCurve(page, 0);
      break;
    case kIdPreampFile:
      LoadCalibrationCurve(page, 1);
      break;
    case kIdShowCal:
      ShowCalibrationCurves();
      break;
    case kIdCreateCal:
      CreateCalibrationCurve();
      break;
    case kIdExportCal:
      ExportCalibrationCurve(FrameWindow);
      break;
    case kIdResetCal:
      ResetCalibrationCurves();
      break;
    case kIdChannelDifference:
      MeasureChannelDifference(page);
      break;
    case kIdExportSpl:
      ChooseAndExportSplPhase(FrameWindow, CurveFileName, CurveFileTitle);
      break;
    case kIdExportZin:
      if (MlsRun.refPeakIndex == 0 || MlsRun.inPeakIndex == 0)
        plat::MessageBox(FrameWindow, kGenerateImpulseText, "Kelvanora Message",
                         plat::MbIcon::Warning);
      else
        ChooseAndExportImpedance(FrameWindow, CurveFileName, CurveFileTitle);
      break;
    case kIdExportAscii:
      ExportImpulseAscii(0);
      break;
    case kIdTarget:
      RunMlsTargetDialog();
      break;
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
      break;  // the conversions, files and imports come with their own screens
  }
}

void OnTimer(Hwnd page, uintptr_t id) {
  if (id < kTimerSplRun || id > kTimerRunZin) return;
  plat::KillTimer(page, id);
  switch (id) {
    case kTimerSplRun:
      StartMlsRun(page, MlsRunKind::Spl, false);
      break;
    case kTimerIrToSpl:
      plat::SendMessage(page, Msg::Command, plat::MakeWParam(10151, 0), 0);
      break;
    case kTimerRunMls:
      plat::SendMessage(page, Msg::Command, plat::MakeWParam(kIdRunSpl, 0), 0);
      break;
    case kTimerZinRun:
      StartMlsRun(page, MlsRunKind::Impedance, false);
      break;
    case kTimerIrToZin:
      plat::SendMessage(page, Msg::Command, plat::MakeWParam(10159, 0), 0);
      break;
    case kTimerRunZin:
      plat::SendMessage(page, Msg::Command, plat::MakeWParam(kIdRunZin, 0), 0);
      break;
    default:
      break;
  }
}

}  // namespace

void OutputLevelText(int32_t level, char* text, int32_t size) {
  std::snprintf(text, size_t(size), "Output = %.1fdB (%d%%)",
                20.0 * std::log10(level * 0.01 + 1e-7), level);
}

LResult TAB_MLS_Acquire(Hwnd page, plat::Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Msg::InitDialog:
      OnInitDialog(page);
      return 1;
    case Msg::Command:
      OnCommand(page, wParam);
      return 0;
    case Msg::Timer:
      OnTimer(page, uintptr_t(wParam));
      return 0;
    case Msg::HScroll:
      if (plat::GetDlgCtrlId(reinterpret_cast<Hwnd>(lParam)) == kIdOutputLevel)
        OnOutputScroll(page, wParam);
      return 0;
    case Msg::Paint:
      PaintMeter();
      return 0;
    case Msg::MouseMove:
      if (MlsSettings.useSavedBuffer == 1 && MlsDeviceBusy())
        plat::SetCursor(page, plat::Cursor::Wait);
      return 0;
    case Msg::RButtonDown:
      ShowFloatingMenu(page, lParam);
      return 0;
    case Msg::Destroy:
      OnDestroy();
      return 0;
    case Msg::WaveInData:
      OnMlsCaptureDone(page, lParam);
      return 0;
    case Msg::WaveOutDone:
      OnMlsPlayDone(page, lParam);
      return 0;
    case plat::kMsgWaveProblem:
      OnMlsStreamProblem(page, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

namespace {

int32_t MlsPoints() {
  return int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
}

// The settings text each checked edit writes, and the last text it accepted.
char* FieldOf(CheckedText which) {
  switch (which) {
    case CheckedText::WindowWidth: return MlsSettings.windowWidthText;
    case CheckedText::AddDb: return MlsSettings.addDbText;
    case CheckedText::PulseDelay: return MlsSettings.pulseDelayText;
    case CheckedText::HarmonicsAddDb: return EssSettings.harmonicsAddDbText;
    case CheckedText::LongWindow: return MlsSettings.longWindowText;
    case CheckedText::ShortWindow: return MlsSettings.shortWindowText;
    case CheckedText::FrontWindow: return MlsSettings.frontWindowText;
    case CheckedText::PreEmphasis: return MlsSettings.preEmphasisText;
    case CheckedText::ReferenceResistor: return MlsSettings.referenceResistorText;
    case CheckedText::LeadResistance: return MlsSettings.leadResistanceText;
    case CheckedText::SweepReferenceResistor: return EssSettings.referenceResistorText;
    case CheckedText::SweepLeadResistance: return EssSettings.leadResistanceText;
    case CheckedText::FilterCutoff: return MlsSettings.filterCutoffText;
    case CheckedText::FilterQ: return MlsSettings.filterQText;
    case CheckedText::FilterSlope: return MlsSettings.filterSlopeText;
  }
  return MlsSettings.addDbText;
}
constexpr int32_t kCheckedTexts = int32_t(CheckedText::FilterSlope) + 1;
// The last accepted texts, from the built-in ones.
std::string* KeptTexts() {
  static std::string kept[kCheckedTexts];
  static bool filled = false;
  if (!filled) {
    const MlsAcquisitionSettings mls;
    const EssAcquisitionSettings ess;
    const char* builtIn[kCheckedTexts] = {
        mls.windowWidthText,       mls.addDbText,          mls.pulseDelayText,
        ess.harmonicsAddDbText,    mls.longWindowText,     mls.shortWindowText,
        mls.frontWindowText,       mls.preEmphasisText,    mls.referenceResistorText,
        mls.leadResistanceText,    ess.referenceResistorText, ess.leadResistanceText,
        mls.filterCutoffText,      mls.filterQText,        mls.filterSlopeText};
    for (int32_t i = 0; i < kCheckedTexts; ++i) kept[i] = FieldText(builtIn[i], kMlsTextSize);
    filled = true;
  }
  return kept;
}
static_assert(sizeof MlsSettings.addDbText == kMlsTextSize);
static_assert(sizeof EssSettings.harmonicsAddDbText == kMlsTextSize);
static_assert(sizeof EssSettings.referenceResistorText == kMlsTextSize);
static_assert(sizeof EssSettings.leadResistanceText == kMlsTextSize);

// The field's name as the refusals name it.
const char* CheckedTextName(CheckedText which) {
  switch (which) {
    case CheckedText::WindowWidth: return kWindowWidthName;
    case CheckedText::AddDb:
    case CheckedText::HarmonicsAddDb: return "Add dB";
    case CheckedText::PulseDelay: return kPulseDelayName;
    case CheckedText::LongWindow: return "Long Window";
    case CheckedText::ShortWindow: return "Short Window";
    case CheckedText::FrontWindow: return "Front Window";
    case CheckedText::PreEmphasis: return "Pre-Emphasis";
    case CheckedText::ReferenceResistor:
    case CheckedText::SweepReferenceResistor: return kReferenceResistorName;
    case CheckedText::LeadResistance:
    case CheckedText::SweepLeadResistance: return "Lead Resistance";
    case CheckedText::FilterCutoff: return "Filter Cutoff";
    case CheckedText::FilterQ: return "Filter Q";
    case CheckedText::FilterSlope: return "Filter Slope";
  }
  return "";
}
static_assert(kCheckedTextChars == kMlsTextSize - 1);

std::string TextFault(CheckedText which, const char* text);

// The refusal of an edit's whole text: its value's, else one longer than the field keeps.
std::string TypedTextFault(CheckedText which, const std::string& text) {
  std::string fault = TextFault(which, text.c_str());
  return fault.empty() ? TextLengthFault(CheckedTextName(which), text, kCheckedTextChars) : fault;
}

// The refusal of a text as its edit is left ("" accepted).
std::string TextFault(CheckedText which, const char* text) {
  switch (which) {
    case CheckedText::WindowWidth: return WindowWidthTextFault(text);
    case CheckedText::AddDb:
    case CheckedText::HarmonicsAddDb: return LevelOffsetTextFault(text);
    case CheckedText::PulseDelay: return PulseDelayTextFault(text);
    case CheckedText::LongWindow:
    case CheckedText::ShortWindow:
      return VariableWindowTextFault(which == CheckedText::LongWindow, text, MlsPoints(),
                                     double(MlsRateHz(MlsSettings)));
    case CheckedText::FrontWindow: return PageValueTextFault(PageValue::FrontWindow, text);
    case CheckedText::PreEmphasis: return PageValueTextFault(PageValue::PreEmphasis, text);
    case CheckedText::ReferenceResistor:
    case CheckedText::SweepReferenceResistor:
      return PageValueTextFault(PageValue::ReferenceResistor, text);
    case CheckedText::LeadResistance:
    case CheckedText::SweepLeadResistance:
      return PageValueTextFault(PageValue::LeadResistance, text);
    case CheckedText::FilterCutoff:
      return MatchedFilterTextRefusal(MatchedFilterText::Cutoff, text);
    case CheckedText::FilterQ: return MatchedFilterTextRefusal(MatchedFilterText::Q, text);
    case CheckedText::FilterSlope: return MatchedFilterTextRefusal(MatchedFilterText::Slope, text);
  }
  return {};
}

}  // namespace

void KeepAcceptedText(CheckedText which) {
  const char* text = FieldOf(which);
  if (TextFault(which, text).empty())
    KeptTexts()[int32_t(which)] = FieldText(text, kMlsTextSize);
}

void FitVariableWindowsToRecord(plat::Hwnd page, const int32_t (&windowIds)[2]) {
  const std::string said = FitVariableWindows(MlsSettings);
  // The last accepted windows, which a refused text brings back, are held to the record too.
  std::string* kept = KeptTexts();
  MlsAcquisitionSettings keptWindows = MlsSettings;
  CopyFieldText(keptWindows.longWindowText, kept[int32_t(CheckedText::LongWindow)]);
  CopyFieldText(keptWindows.shortWindowText, kept[int32_t(CheckedText::ShortWindow)]);
  FitVariableWindows(keptWindows);
  kept[int32_t(CheckedText::LongWindow)] = keptWindows.longWindowText;
  kept[int32_t(CheckedText::ShortWindow)] = keptWindows.shortWindowText;
  if (said.empty()) return;
  const char* texts[2] = {MlsSettings.longWindowText, MlsSettings.shortWindowText};
  for (int32_t k = 0; k < 2; ++k) {
    if (windowIds[k] == 0) continue;
    const std::string text = texts[k];
    plat::SetDlgItemText(page, windowIds[k], text);
  }
  KeepAcceptedText(CheckedText::LongWindow);
  KeepAcceptedText(CheckedText::ShortWindow);
  plat::MessageBox(page, said, "Kelvanora Message", plat::MbIcon::Information);
}

void TakeTypedText(plat::Hwnd page, int32_t editId, CheckedText which) {
  const std::string text = WholeEditText(page, editId);
  CopyFieldText(FieldOf(which), kMlsTextSize,
                text.size() <= kCheckedTextChars ? text : KeptTexts()[int32_t(which)]);
}

bool HoldsOverlongText(plat::Hwnd page, int32_t editId) {
  return WholeEditText(page, editId).size() > kCheckedTextChars;
}

bool RefuseOverlongTexts(plat::Hwnd page, std::span<const TypedEdit> edits) {
  for (const TypedEdit& e : edits)
    if (HoldsOverlongText(page, e.id)) return RefuseUnacceptedText(page, e.id, e.which);
  return false;
}

bool RefuseUnacceptedText(plat::Hwnd page, int32_t editId, CheckedText which) {
  const EditTextCheck check = [which](const std::string& text) {
    return TypedTextFault(which, text);
  };
  std::string& kept = KeptTexts()[int32_t(which)];
  const bool refused = RefuseEditText(page, editId, check, kept);
  // The edit's echo takes the kept text; without one (a guard up) it is taken here.
  if (refused) CopyFieldText(FieldOf(which), kMlsTextSize, kept);
  return refused;
}

void KeepUsableAddDb() {
  KeepAcceptedText(CheckedText::AddDb);
}

bool RefuseUnusableAddDb(plat::Hwnd page, int32_t editId) {
  return RefuseUnacceptedText(page, editId, CheckedText::AddDb);
}

void KeepUsableWindowWidth() {
  KeepAcceptedText(CheckedText::WindowWidth);
}

bool RefuseUnusableWindowWidth(plat::Hwnd page, int32_t editId) {
  return RefuseUnacceptedText(page, editId, CheckedText::WindowWidth);
}

namespace {
// The last accepted factor of each page's "Cal=" edit (MLS, sweep).
float g_keptFactors[2] = {1.0f, 1.0f};
float& KeptFactor(const float& factor) {
  return g_keptFactors[&factor == &EssSettings.zinCalibrationFactor ? 1 : 0];
}

// A kept number as its edit shows it.
std::string Shown(const char* format, double value) {
  char shown[48];
  std::snprintf(shown, sizeof shown, format, value);
  return shown;
}
}  // namespace

void KeepZinFactor(const float& factor) {
  KeptFactor(factor) = factor;
}

bool RefuseUnacceptedZinFactor(plat::Hwnd page, int32_t editId, float& factor) {
  const EditTextCheck check = [](const std::string& text) {
    return ZinFactorTextFault(text.c_str());
  };
  std::string shown = Shown("%f", double(KeptFactor(factor)));
  if (!RefuseEditText(page, editId, check, shown)) {
    KeepZinFactor(factor);
    return false;
  }
  factor = KeptFactor(factor);
  return true;
}

void TakeZinFactorText(plat::Hwnd page, int32_t editId, float& factor) {
  double value = 0.0;
  if (ZinFactorTextFault(WholeEditText(page, editId).c_str(), &value).empty())
    factor = float(value);
}

bool TakeValueText(plat::Hwnd page, int32_t editId, PageValue which, double* value) {
  return PageValueTextFault(which, WholeEditText(page, editId).c_str(), value).empty();
}

namespace {
double g_keptValues[int32_t(PageValue::DelayRead) + 1] = {6.0, 0.0, 1.0, 180.0, 0.0, 3.0};
}  // namespace

void KeepValue(PageValue which, double value) {
  g_keptValues[int32_t(which)] = value;
}

void HandleDelayReadEdit(plat::Hwnd page, int32_t editId, bool edit, bool leaving) {
  if (PreferencesRecordPtr == nullptr) return;
  float& ms = DelayReadMs(*PreferencesRecordPtr);
  double value = ms;
  if (edit && TakeValueText(page, editId, PageValue::DelayRead, &value)) ms = float(value);
  if (!leaving) return;
  // A refused text gives way to the last accepted delay written as DelayReadText writes it, the
  // very value the conversion then drops.
  const EditTextCheck check = [](const std::string& text) {
    return PageValueTextFault(PageValue::DelayRead, text.c_str());
  };
  const double kept = g_keptValues[int32_t(PageValue::DelayRead)];
  std::string shown = DelayReadText(float(kept));
  if (RefuseEditText(page, editId, check, shown))
    ms = float(kept);
  else
    KeepValue(PageValue::DelayRead, value);
}

bool RefuseUnacceptedValue(plat::Hwnd page, int32_t editId, PageValue which, const char* format,
                           double* value) {
  const EditTextCheck check = [which](const std::string& text) {
    return PageValueTextFault(which, text.c_str());
  };
  const double kept = g_keptValues[int32_t(which)];
  std::string shown = Shown(format, kept);
  if (!RefuseEditText(page, editId, check, shown)) {
    KeepValue(which, *value);
    return false;
  }
  *value = kept;
  return true;
}

bool RefuseUnacceptedWindowTime(plat::Hwnd page, double rate, int32_t timeEditId) {
  const std::string typed = WholeEditText(page, timeEditId);
  std::string fault = WindowTimeTextFault(typed.c_str(), rate);
  if (fault.empty()) fault = TextLengthFault("Window Time", typed, kCheckedTextChars);
  if (fault.empty()) {
    KeepAcceptedText(CheckedText::WindowWidth);
    return false;
  }
  ShowEditRefusal(page, fault);
  CopyFieldText(MlsSettings.windowWidthText, kMlsTextSize,
                KeptTexts()[int32_t(CheckedText::WindowWidth)]);
  return true;
}

}  // namespace kv
