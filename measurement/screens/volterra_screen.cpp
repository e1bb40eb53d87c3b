#include "measurement/screens/volterra_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "baffle/dialog_position.h"
#include "data/driver_file.h"
#include "records/volterra_parameter_ranges.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/volterra_fit.h"
#include "measurement/processing/sweep_range.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/processing/volterra_sweep.h"
#include "measurement/screens/volterra_fits.h"
#include "measurement/screens/volterra_plots.h"
#include "measurement/screens/volterra_sweep_run.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/mixer.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_volterra.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/scroll_steps.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace volterra_screen {

using plat::Hwnd;
namespace Msg = plat::Msg;


Hwnd PlotWindow = nullptr;
Hwnd CaptureMeter = nullptr;
Hwnd OutputMeter = nullptr;

constexpr int32_t kVolterraPixelsPerUnit = 2;

// The sound card's in-use flag, shared by every sound-card screen (this screen's sweep sets it).
bool InUse() { return WaveIoState.deviceBusy != 0 || VolterraSweepRunning(); }

VolterraSweepView View(Hwnd dialog) {
  return VolterraSweepView{dialog, PlotWindow, CaptureMeter, OutputMeter};
}

// The text that edit `id` writes into, with its capacity in bytes; null for other ids.
char* EditSlot(int32_t id, int32_t* capacity) {
  VolterraTexts* texts = VolterraWorkingTexts();
  // A parameter edit holds its whole field, as the model reads it (a fit writes up to 20
  // characters there).
  *capacity = kVolterraTextBytes;
  for (int32_t slot = 0; slot < kVolterraParameterCount; ++slot)
    if (VolterraParameterEditId(slot) == id) return texts == nullptr ? nullptr : (*texts)[slot];
  *capacity = 10;  // at most 9 characters and the NUL
  switch (id) {
    case kVolterraFitFromEdit:
      return texts == nullptr ? nullptr : (*texts)[kVolterraFitFrom];
    case kVolterraFitToEdit:
      return texts == nullptr ? nullptr : (*texts)[kVolterraFitTo];
    case kVolterraSlopeEdit:
      return texts == nullptr ? nullptr : (*texts)[kVolterraSlope];
    case kVolterraCornerEdit:
      return texts == nullptr ? nullptr : (*texts)[kVolterraCorner];
    case kVolterraSplOffset:
      *capacity = int32_t(sizeof PreferencesRecordPtr->mlsProcessTexts[kModelLevelOffsetText]);
      return PreferencesRecordPtr == nullptr ? nullptr : PreferencesRecordPtr->mlsProcessTexts[kModelLevelOffsetText];
    case kVolterraSweepFrom:
      *capacity = kSweepRangeTextSize;
      return SweepFromText;
    case kVolterraSweepTo:
      *capacity = kSweepRangeTextSize;
      return SweepToText;
    default:
      return nullptr;
  }
}

// The numbers the screen's setting edits feed into the sweep, the model curves and the fits,
// each read whole: the sweep's From and To (shared with the THD analyser); the fit's From and
// To and the slope correction's corner, frequencies of the grid below half the fastest capture
// rate; the model's "SPL" offset, a level as every "Add dB"; the slope correction, -100 to 100
// dB a decade (a power of the frequency ratio that stays finite over the grid). Then the
// model's fifteen parameters, each in its own range.
struct VolterraCheckedEdit {
  int32_t id;
  const char* name;
};
constexpr VolterraCheckedEdit Parameter(int32_t slot) {
  return {VolterraParameterEditId(slot), kVolterraParameterRanges[slot].name};
}
constexpr VolterraCheckedEdit kVolterraCheckedEdits[] = {
    {kVolterraSweepFrom, "From"},      {kVolterraSweepTo, "To"},      {kVolterraSplOffset, "SPL"},
    {kVolterraSlopeEdit, "Slope"},     {kVolterraCornerEdit, "Corner"},
    {kVolterraFitFromEdit, "Fit From"}, {kVolterraFitToEdit, "Fit To"},
    Parameter(kVolterraBl),
    Parameter(kVolterraB1),
    Parameter(kVolterraB2),
    Parameter(kVolterraVas),
    Parameter(kVolterraK1),
    Parameter(kVolterraK2),
    Parameter(kVolterraLe),
    Parameter(kVolterraL1),
    Parameter(kVolterraL2),
    Parameter(kVolterraRm),
    Parameter(kVolterraM),
    Parameter(kVolterraRe),
    Parameter(kVolterraEg),
    Parameter(kVolterraVb),
    Parameter(kVolterraDia)};

// The model's parameter slot of edit `id`, or -1.
int32_t ParameterSlot(int32_t id) {
  for (int32_t slot = 0; slot < kVolterraParameterCount; ++slot)
    if (VolterraParameterEditId(slot) == id) return slot;
  return -1;
}

std::string EditValueFault(int32_t id, const std::string& text);

// The refusal of `text` in edit `id`, or "". The edits take whatever is typed: a text longer
// than its field keeps is refused whole, so the text stored is the text checked.
std::string EditFault(int32_t id, const std::string& text) {
  std::string fault = EditValueFault(id, text);
  int32_t capacity = 0;
  if (fault.empty() && EditSlot(id, &capacity) != nullptr)
    for (const VolterraCheckedEdit& e : kVolterraCheckedEdits)
      if (e.id == id) fault = TextLengthFault(e.name, text, size_t(capacity - 1));
  return fault;
}

// The refusal of the value of `text` in edit `id`, or "".
std::string EditValueFault(int32_t id, const std::string& text) {
  const VolterraCheckedEdit* edit = nullptr;
  for (const VolterraCheckedEdit& e : kVolterraCheckedEdits)
    if (e.id == id) edit = &e;
  if (edit == nullptr) return {};
  if (const int32_t slot = ParameterSlot(id); slot >= 0)
    return VolterraParameterTextFault(slot, text.c_str());
  std::string fault;
  switch (id) {
    case kVolterraSweepFrom:
    case kVolterraSweepTo: fault = SweepRangeTextFault(edit->name, text.c_str()); break;
    case kVolterraSplOffset: fault = LevelTextFault(edit->name, text.c_str()); break;
    case kVolterraSlopeEdit:
      fault = ValueTextFault(edit->name, text.c_str(), kVolterraSlopeRange.low,
                             kVolterraSlopeRange.high, kVolterraSlopeRange.unit);
      break;
    default:
      fault = ValueTextFault(edit->name, text.c_str(), kSweepRangeLowestHz, kSweepRangeHighestHz,
                             "Hz");
      break;
  }
  return fault;
}

// The text an edit showed before the keys now being typed into it: what a refusal puts back,
// though the keys passed through texts the check took. Held from the first key until the edit
// is left.
struct KeptEditText {
  int32_t id = 0;
  std::string text;
  bool held = false;
};
KeptEditText g_kept[std::size(kVolterraCheckedEdits)];

// The kept text of a checked edit; null for the others (the model's parameter edits).
KeptEditText* KeptText(int32_t id) {
  for (size_t i = 0; i < std::size(kVolterraCheckedEdits); ++i)
    if (kVolterraCheckedEdits[i].id == id) {
      g_kept[i].id = id;
      return &g_kept[i];
    }
  return nullptr;
}

// The first refusal of the texts the checked edits show, shown; false when there is none.
// A command that computes the model (`model`) also refuses the model the stored parameter
// texts give (a text the preferences file held, a BL or diameter of 0); a sweep reads no
// parameter.
bool RefuseShownTexts(Hwnd dialog, bool model) {
  std::string fault;
  for (const VolterraCheckedEdit& e : kVolterraCheckedEdits) {
    int32_t capacity = 0;
    if (!model && ParameterSlot(e.id) >= 0) continue;
    if (EditSlot(e.id, &capacity) == nullptr) continue;
    fault = EditFault(e.id, plat::GetDlgItemText(dialog, e.id));
    if (!fault.empty()) break;
  }
  if (fault.empty() && model)
    if (const VolterraTexts* texts = VolterraWorkingTexts()) fault = VolterraModelTextsFault(*texts);
  if (fault.empty()) return false;
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  return true;
}

int32_t IndexOfText(const char* text) {
  return VolterraGridIndexOfText(text, kVolterraTextBytes);
}

// The corner index and the slope of the harmonic slope correction, from their texts.
void ParseSlopeCorrection() {
  VolterraTexts* texts = VolterraWorkingTexts();
  if (texts == nullptr || PreferencesRecordPtr == nullptr) return;
  PreferencesRecordPtr->volterraSwitches[0] = IndexOfText((*texts)[kVolterraCorner]);
  const float slope = float(std::atof((*texts)[kVolterraSlope]));
  std::memcpy(&PreferencesRecordPtr->volterraSwitches[1], &slope, sizeof slope);
}

void ComputeSweepIndices() {
  SweepStartIndex = IndexOfText(SweepFromText);
  SweepCurrentIndex = SweepStartIndex;
  SweepStopIndex = IndexOfText(SweepToText);
}

plat::LResult VolterraMeterProc(Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  if (m == Msg::Paint) {
    plat::BeginPaint(w);
    plat::EndPaint(w);
    const VolterraMeterPeaks p = VolterraLastMeterPeaks();
    if (w == CaptureMeter)
      PaintLevelMeter(w, p.captureLeft, p.captureRight);
    else
      PaintLevelMeter(w, p.outputLeft, p.outputRight);
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

Hwnd MakeMeter(Hwnd dialog, int32_t id) {
  constexpr const char* kMeterClass = "KvVolterraLevelMeter";
  if (!plat::IsClassRegistered(kMeterClass)) {
    plat::WindowClass wc;
    wc.name = kMeterClass;
    wc.proc = VolterraMeterProc;
    plat::RegisterClass(wc);
  }
  const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(dialog, id));
  Hwnd meter = plat::CreateWindow(kMeterClass, "", plat::kStyleVisible, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, dialog);
  if (meter != nullptr) plat::BringWindowToTop(meter);
  return meter;
}

void InitVolterra(Hwnd dialog) {
  VolterraFrequencyGrid();  // built from the range codes
  if (Hwnd area = plat::GetDlgItem(dialog, kVolterraPlotArea)) plat::ShowWindow(area, plat::kShowHide);
  PlotWindow = MakeVolterraPlotWindow(dialog, 0, 0);
  // The plot window spans the dialog and its picture is laid out in pixels: the controls go to
  // two pixels a template unit, whatever the dialog font gives, so that the parameter edits meet
  // the names and units drawn beside them, and stand above the plot window.
  for (const plat::ControlDef& c : VolterraTemplate().controls)
    if (c.id != kVolterraPlotArea)
      if (Hwnd control = plat::GetDlgItem(dialog, c.id)) {
        plat::MoveWindow(control, kVolterraPixelsPerUnit * c.x, kVolterraPixelsPerUnit * c.y,
                         kVolterraPixelsPerUnit * c.width, kVolterraPixelsPerUnit * c.height);
        plat::BringWindowToTop(control);
      }
  // The meters are drawn windows over their framed statics.
  OutputMeter = MakeMeter(dialog, kVolterraOutputMeter);
  CaptureMeter = MakeMeter(dialog, kVolterraCaptureMeter);

  for (uint32_t rate : plat::kSampleRates)
    plat::ListAddString(dialog, kVolterraRateList, std::to_string(rate));
  plat::ListSetCurSel(dialog, kVolterraRateList, VolterraRateIndex());

  int32_t capacity = 0;
  for (const plat::ControlDef& c : VolterraTemplate().controls)
    if (c.kind == plat::ControlKind::Edit)
      if (const char* text = EditSlot(c.id, &capacity)) {
        plat::SetDlgItemText(dialog, c.id, std::string(FieldText(text, kVolterraTextBytes)));
      }
  for (KeptEditText& k : g_kept) k.held = false;  // the texts shown are the accepted ones

  char label[32];
  std::snprintf(label, sizeof label, "Volume = %d", VolterraVolume());
  plat::SetDlgItemText(dialog, kVolterraVolumeLabel, label);
  plat::ScrollBarSetRange(dialog, kVolterraVolumeBar, 0, 100);
  plat::ScrollBarSetPos(dialog, kVolterraVolumeBar, VolterraVolume());

  // No sound-card screen is left open beside this one: a flag without an open device is stale.
  if (WaveIoState.waveIn == nullptr && WaveIoState.waveOut == nullptr) WaveIoState.deviceBusy = 0;
  SplScaleMode = 2;
  ParseSlopeCorrection();
  plat::SetFocus(plat::GetDlgItem(dialog, kVolterraSweepFrom));
}

void ScrollVolume(Hwnd dialog, plat::WParam wParam) {
  int32_t v = plat::ScrollBarGetPos(dialog, kVolterraVolumeBar);
  v = ScrolledValue(plat::LowWord(wParam), int32_t(plat::HighWord(wParam)), v, 0, 100);
  plat::ScrollBarSetPos(dialog, kVolterraVolumeBar, v);
  SetVolterraVolume(v);
  char label[32];
  std::snprintf(label, sizeof label, "Volume = %d", v);
  plat::SetDlgItemText(dialog, kVolterraVolumeLabel, label);
}

void CloseVolterra(Hwnd dialog) {
  AbandonVolterraSweep();
  if (PlotWindow != nullptr && plat::IsWindow(PlotWindow)) plat::DestroyWindow(PlotWindow);
  PlotWindow = nullptr;
  CaptureMeter = OutputMeter = nullptr;
  if (WindowHandleTable[kWinVolterra] == dialog) WindowHandleTable[kWinVolterra] = nullptr;
  plat::DestroyWindow(dialog);
}

void ClearCurves() {
  if (CurrentDriverRecord == nullptr) return;
  for (auto& curve : CurrentDriverRecord->volterra_curves)
    std::fill(std::begin(curve), std::end(curve), 0.0f);
  ResetVolterraMeasuredCurves();
}

// "Done": the mixer goes back to the user when the program was given control of it.
void CloseMixerOnDone() {
  if (Preferences.mixerControl == 1 && WaveIoState.mixer != nullptr) {
    plat::MixerClose(WaveIoState.mixer);
    WaveIoState.mixer = nullptr;
  }
}

void PlotModel() {
  ParseSlopeCorrection();
  plat::Dc* dc = plat::GetDc(PlotWindow);
  if (dc == nullptr) return;
  PlotVolterraModel(*dc);
  plat::ReleaseDc(PlotWindow, dc);
}

void ManualFit() {
  SplScaleMode = 1;
  PaintVolterraPlots(PlotWindow, 1);
  ParseSlopeCorrection();
  SweepStopIndex = IndexOfText(SweepToText);
  SmoothVolterraMeasuredCurves();
  plat::Dc* dc = plat::GetDc(PlotWindow);
  if (dc == nullptr) return;
  PlotVolterraModelFinal(*dc);
  if (VolterraShowsThdCurve()) DrawVolterraThdCurve(*dc);
  plat::ReleaseDc(PlotWindow, dc);
}

void Fit(Hwnd dialog, VolterraFitKind kind) {
  ParseSlopeCorrection();
  VolterraTexts* texts = VolterraWorkingTexts();
  if (texts == nullptr) return;
  const int32_t from = IndexOfText((*texts)[kVolterraFitFrom]);
  const int32_t to = IndexOfText((*texts)[kVolterraFitTo]);
  SmoothVolterraMeasuredCurves();
  if (plat::Dc* dc = plat::GetDc(PlotWindow)) {
    ShowVolterraFinalValues(*dc);
    plat::ReleaseDc(PlotWindow, dc);
  }
  SplScaleMode = 1;
  RunVolterraFitCommand(kind, dialog, PlotWindow, from, to);
}

// Returns what the procedure returns for the command.
plat::LResult Command(Hwnd dialog, int32_t id, uint32_t code = plat::Notification::Clicked) {
  if (id == kVolterraAbort) {
    AbortVolterraFit();
    return 1;
  }
  // A running fit reads the texts and draws on the plot: nothing else may act meanwhile.
  if (VolterraFitRunning()) return 0;
  int32_t capacity = 0;
  if (char* slot = EditSlot(id, &capacity)) {
    const std::string text = plat::GetDlgItemText(dialog, id);
    const std::string fault = EditFault(id, text);
    const std::string stored(FieldText(slot, size_t(capacity)));
    KeptEditText* kept = KeptText(id);
    if (code == plat::Notification::KillFocus) {
      // Left with a refused text: the refusal, and the text before the keys back (its
      // notification stores it again).
      if (kept == nullptr) return 0;
      if (!fault.empty()) {
        plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
        plat::SetDlgItemText(dialog, id, kept->held ? kept->text : stored);
      }
      kept->held = false;
      return 0;
    }
    if (kept != nullptr) {
      if (!kept->held) kept->text = stored;
      kept->held = true;
    }
    if (!fault.empty()) return 0;  // a refused text leaves the last accepted
    CopyFieldText(slot, size_t(capacity), text);
    if (id == kVolterraSweepFrom) {
      SweepStartIndex = IndexOfText(SweepFromText);
      SweepCurrentIndex = SweepStartIndex;
    } else if (id == kVolterraSweepTo) {
      SweepStopIndex = IndexOfText(SweepToText);
    }
    return 0;
  }
  // The commands that read the texts refuse while an edit not yet left holds a refused one.
  const bool reads = id == kVolterraSweep || id == kVolterraPlotModel ||
                     id == kVolterraManualFit || id == kVolterraFitF2 || id == kVolterraFitF3;
  if (reads && !InUse() && RefuseShownTexts(dialog, id != kVolterraSweep)) return 1;
  switch (id) {
    case kVolterraSweep:
      if (InUse()) return 1;
      // The rate the list shows, whether or not its selection was reported.
      if (const int32_t index = plat::ListGetCaretIndex(dialog, kVolterraRateList); index >= 0)
        SetVolterraRateIndex(index);
      StartVolterraSweep(View(dialog));
      return 1;
    case kVolterraStopShow:
      StopVolterraSweep(View(dialog));
      return 1;
    case kVolterraRateList:
      if (InUse()) return 0;
      if (const int32_t index = plat::ListGetCaretIndex(dialog, kVolterraRateList); index >= 0)
        SetVolterraRateIndex(index);
      return 1;
    case kVolterraClear:
      if (InUse()) return 0;
      ClearCurves();
      PaintVolterraPlots(PlotWindow, 0);
      return 1;
    case kVolterraPlotModel:
      if (InUse()) return 0;
      PlotModel();
      return 1;
    case kVolterraManualFit:
      if (InUse()) return 0;
      ManualFit();
      return 1;
    case kVolterraFitF2:
    case kVolterraFitF3:
      if (InUse()) return 0;
      Fit(dialog, id == kVolterraFitF2 ? VolterraFitKind::Second : VolterraFitKind::Third);
      return 1;
    case kVolterraPrint:
      if (InUse()) return 0;
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return 1;
    case kVolterraDone:
      if (InUse()) return 0;
      CloseMixerOnDone();
      CloseVolterra(dialog);
      return 1;
    default:
      return 0;
  }
}

}  // namespace volterra_screen

plat::LResult VolterraDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam) {
  using namespace volterra_screen;
  switch (message) {
    case Msg::InitDialog:
      InitVolterra(dialog);
      return 1;
    case Msg::Paint:
      plat::BeginPaint(dialog);
      plat::EndPaint(dialog);
      PaintVolterraPlots(PlotWindow, 1);
      // During a sweep the indices belong to the sweep: a repaint must not restart it.
      if (!VolterraSweepRunning() && !VolterraFitRunning()) ComputeSweepIndices();
      PaintVolterraMeters(View(dialog));
      return 0;
    case Msg::Move:
      RememberDialogPosition(kVolterraGeometryEntry, lParam);
      return 0;
    case Msg::HScroll:
      if (plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam)) == kVolterraVolumeBar)
        ScrollVolume(dialog, wParam);
      return 1;
    case Msg::RButtonDown:
      if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
      return 1;
    case Msg::Command:
      return Command(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
    case Msg::Close:
      return Command(dialog, kVolterraDone);
    case Msg::WaveOutDone:
      if (!VolterraSweepRunning()) return 0;
      OnVolterraPlayed(View(dialog), lParam);
      return 1;
    case Msg::WaveInData:
      if (!VolterraSweepRunning()) return 0;
      OnVolterraCaptured(View(dialog), lParam);
      return 1;
    case plat::kMsgWaveProblem:
      OnVolterraStreamProblem(View(dialog));
      return 1;
    case Msg::Destroy:
      // Destroyed by the frame for another screen too: no device outlives the dialog.
      AbandonVolterraSweep();
      return 0;
    default:
      return 0;
  }
}

plat::Hwnd OpenVolterraScreen() {
  plat::Hwnd open = WindowHandle(kWinVolterra);
  if (open != nullptr && plat::IsWindow(open)) return open;
  plat::Hwnd dialog = plat::CreateDialog(VolterraTemplate(), FrameWindow, VolterraDialog);
  WindowHandleTable[kWinVolterra] = dialog;
  if (dialog == nullptr) return nullptr;
  const WindowRect at = WindowGeometryTable[kVolterraGeometryEntry];
  ShowWindowAt(dialog, at.x, at.y, kVolterraScreenWidth, kVolterraScreenHeight);
  return dialog;
}

plat::Hwnd VolterraScreenPlot() {
  return WindowHandle(kWinVolterra) == nullptr ? nullptr : volterra_screen::PlotWindow;
}

}  // namespace kv
