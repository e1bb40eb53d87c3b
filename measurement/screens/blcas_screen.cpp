#include "measurement/screens/blcas_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "baffle/dialog_position.h"
#include "data/driver_file.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "measurement/processing/blcas_capture.h"
#include "measurement/processing/blcas_capture_run.h"
#include "measurement/processing/blcas_fit.h"
#include "measurement/processing/blcas_model.h"
#include "measurement/processing/blcas_sweep.h"
#include "measurement/screens/blcas_plots.h"
#include "numerics/soundcard/sound_card.h"
#include "numerics/soundcard/level_meter.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "records/record_text.h"
#include "records/blcas_text_ranges.h"
#include "resources/dialog_blcas_parameters.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

BlCasGeneratorF1 (*BlCasGeneratorF1Hook)() = nullptr;

namespace blcas_screen {


// One term bar: its quantity and thumb words, range, value = (p - offset) x scale, position
// from value = v x positionFactor + offset (truncated), the SB_LEFT/SB_RIGHT thumbs and the
// label written at opening and after a fit (`label`) and after scrolling (`scrollLabel`).
struct TermBar {
  int32_t id, label;
  int32_t valueWord, positionWord;
  int32_t maximum;
  double offset, scale, positionFactor;
  int32_t left, right;
  float clearValue;
  const char* format;
  const char* scrollFormat;
};
constexpr TermBar kTermBars[8] = {
    {kBlcA1Bar, kBlcA1Label, kBlCasA1Word, kBlCasA1PositionWord, 100, 50, 1.0 / 750.0, 750.0, 0, 100,
     0.0f, "A1 = %f", "A1 = %f"},
    {kBlcA2Bar, kBlcA1Label + 1, kBlCasA2Word, kBlCasA2PositionWord, 10000, 0, -0.00002, -50000.0, 1,
     10000, -0.02f, "A2 = %f", "A2 = %f"},
    {kBlcA4Bar, kBlcA1Label + 2, kBlCasA4Word, kBlCasA4PositionWord, 10000, 0, -0.000001, -1000000.0,
     1, 10000, -0.0005f, "A4 = %f", "A4 = %f"},
    {kBlcAsBar, kBlcA1Label + 3, kBlCasAsWord, kBlCasAsPositionWord, 400, 200, 0.05, 20.0, 0, 400,
     0.0f, "AS = %f", "AS = %f"},
    {kBlcB1Bar, kBlcA1Label + 4, kBlCasB1Word, kBlCasB1PositionWord, 100, 50, 1.0 / 750.0, 750.0, 0,
     100, 0.0f, "B1 = %f", "B1 = %f"},
    {kBlcB2Bar, kBlcA1Label + 5, kBlCasB2Word, kBlCasB2PositionWord, 10000, 0, -0.00002, -50000.0, 1,
     10000, -0.00002f, "B2 = %f", "B2 = %f"},
    // B4 may be positive as well (a suspension that stiffens): the bar spans -0.01 .. +0.01,
    // 0 at its middle, the thumb moving right as B4 falls like the other terms' bars.
    {kBlcB4Bar, kBlcA1Label + 6, kBlCasB4Word, kBlCasB4PositionWord, 10000, 5000, -0.000002, -500000.0,
     0, 10000, -0.0015f, "B4 = %f", "B4 = %f"},
    {kBlcBsBar, kBlcA1Label + 7, kBlCasBsWord, kBlCasBsPositionWord, 400, 200, 0.05, 20.0, 0, 400,
     0.0f, "BS = %f", "Bs = %f"},
};

// The driver data edits: the record's 11-byte texts they edit in place.
struct DriverEdit {
  int32_t id;
  size_t offset;
};
constexpr DriverEdit kDriverEdits[10] = {
    {kBlcRe, 1024}, {kBlcVas, 1123}, {kBlcQm, 1112}, {kBlcQe, 1035},  {kBlcBl, 1068},
    {kBlcVb, 27516}, {kBlcQb, 27538}, {kBlcDia, 1134}, {kBlcLe, 1057}, {kBlcFs, 1178},
};

constexpr const char* kRateTexts[8] = {"11025", "12000", "22050", "24000",
                                       "44100", "48000", "96000", "192000"};

char g_ownF1Text[11] = "1000.0";
float g_ownF1Value = 1000.0f;

struct ScreenState {
  plat::Hwnd meter = nullptr, curves = nullptr, sweep = nullptr, excursion = nullptr;
};
ScreenState g_screen;

PreferencesRecord& Prefs() { return *PreferencesRecordPtr; }

float Word(int32_t w) {
  float v;
  std::memcpy(&v, &Prefs().blCasModelWords[w], sizeof v);
  return v;
}
void SetWord(int32_t w, float v) { std::memcpy(&Prefs().blCasModelWords[w], &v, sizeof v); }
int32_t IntWord(int32_t w) { return static_cast<int32_t>(Prefs().blCasModelWords[w]); }
void SetIntWord(int32_t w, int32_t v) { Prefs().blCasModelWords[w] = static_cast<uint32_t>(v); }

BlCasGeneratorF1 GeneratorF1() {
  if (BlCasGeneratorF1Hook != nullptr) return BlCasGeneratorF1Hook();
  return {g_ownF1Text, static_cast<int32_t>(sizeof g_ownF1Text), &g_ownF1Value};
}

std::string Format(const char* format, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

// The numbers the screen's edits feed into its runs, each read whole and within its range
// (records/blcas_text_ranges.h). The driver's texts are checked against the driver file's
// ranges.
struct CheckedEdit {
  int32_t id;
  const BlCasTextRange& range;
  const char* refusal = nullptr;  // the screen's own message, where it has one
};
constexpr CheckedEdit kCheckedEdits[] = {
    {kBlcAt, blcas_texts::kSimulationFrequency},
    {kBlcTime, blcas_texts::kTimeStep},
    {kBlcToneFrequency, blcas_texts::kToneFrequency},
    {kBlcLinearVin, blcas_texts::kLinearVin},
    {kBlcNonlinearVin, blcas_texts::kNonlinearVin},
    {kBlcSkip, blcas_texts::kSkipTransitions, kBlCasSkipText},
};

// The refusal of `text` in edit `id`, or "" (also for an edit without a check).
std::string EditFault(int32_t id, const std::string& text) {
  for (const DriverEdit& e : kDriverEdits)
    if (e.id == id) {
      const DriverTextRange* range = DriverFieldRange(e.offset);
      return range == nullptr ? std::string() : DriverTextFault(*range, text);
    }
  for (const CheckedEdit& e : kCheckedEdits)
    if (e.id == id) {
      std::string fault = BlCasTextFault(e.range, text.c_str());
      if (!fault.empty()) return e.refusal == nullptr ? fault : std::string(e.refusal);
      // A text longer than its field keeps is refused whole, never stored cut.
      const size_t chars = id == kBlcToneFrequency
                               ? size_t(GeneratorF1().capacity) - 1
                               : sizeof PreferencesRecordPtr->blCasTimeStepText - 1;
      return TextLengthFault(e.range.name, text, chars);
    }
  return {};
}

// The text an edit showed before the keys now being typed into it: what a refusal puts back,
// though the keys passed through texts the check took. Held from the first key until the edit
// is left.
struct KeptEditText {
  int32_t id = 0;
  std::string text;
  bool held = false;
};
KeptEditText g_kept[std::size(kDriverEdits) + std::size(kCheckedEdits)];
// The last text each edit's check took, by edit id.
std::map<int32_t, std::string> g_shownTexts;

KeptEditText& KeptText(int32_t id) {
  for (KeptEditText& k : g_kept)
    if (k.id == id) return k;
  for (KeptEditText& k : g_kept)
    if (k.id == 0) {
      k.id = id;
      return k;
    }
  return g_kept[0];  // not reached: one for each edit
}

BlCasSink ScreenSink();

// The first refusal of the texts the edits show, shown; false when there is none.
bool RefuseShownTexts(plat::Hwnd dialog) {
  std::vector<int32_t> ids;
  for (const DriverEdit& e : kDriverEdits) ids.push_back(e.id);
  for (const CheckedEdit& e : kCheckedEdits) ids.push_back(e.id);
  for (int32_t id : ids)
    if (std::string fault = EditFault(id, plat::GetDlgItemText(dialog, id)); !fault.empty()) {
      ScreenSink().Warn(fault.c_str());
      return true;
    }
  return false;
}

// Copies the text of edit `id` into `text` (of `capacity` bytes); each edit holds no more than
// its text keeps (its limit is set when the dialog opens).
void CopyEdit(plat::Hwnd dialog, int32_t id, char* text, size_t capacity) {
  const std::string typed = plat::GetDlgItemText(dialog, id);
  std::memset(text, 0, capacity);
  std::memcpy(text, typed.data(), std::min(capacity - 1, typed.size()));
}

// The thumb of a term bar from its value: the product truncated toward zero, held to the bar
// (a value that is no number at its left end).
int32_t ThumbOf(const TermBar& b, float value) {
  const double p = static_cast<double>(value) * b.positionFactor + b.offset;
  if (!(p >= 0.0)) return 0;
  return p >= b.maximum ? b.maximum : static_cast<int32_t>(p);
}

void SetBarsFromTerms(plat::Hwnd dialog) {
  for (const TermBar& b : kTermBars) {
    const int32_t p = ThumbOf(b, Word(b.valueWord));
    SetIntWord(b.positionWord, p);
    plat::ScrollBarSetPos(dialog, b.id, p);
  }
}

void WriteTermLabels(plat::Hwnd dialog) {
  for (const TermBar& b : kTermBars)
    plat::SetDlgItemText(dialog, b.label, Format(b.format, Word(b.valueWord)));
}

void ResetTerms() {
  for (const TermBar& b : kTermBars) SetWord(b.valueWord, b.clearValue);
}

void WriteVolumeLabel(plat::Hwnd dialog) {
  plat::SetDlgItemText(dialog, kBlcVolumeLabel,
                       "Volume = " + std::to_string(Preferences.integerSettings[kBlCasVolume]));
}

BlCasSink ScreenSink() {
  BlCasSink sink;
  sink.fitStatus = [](int32_t full, int32_t type) {
    PaintExcursionFitStatus(g_screen.excursion, full, type);
  };
  sink.text = [](int32_t x, int32_t y, const char* text) { BlCasPlotText(g_screen.sweep, x, y, text); };
  sink.dot = [](int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
    BlCasPlotDot(g_screen.sweep, x, y, r, g, b);
  };
  return sink;
}

BlCasRunView RunView(plat::Hwnd dialog) {
  return BlCasRunView{dialog, g_screen.meter, ScreenSink()};
}

void RepaintPlots() {
  PaintBlCasCurves(g_screen.curves);
  PaintExcursionSplThdPlot(g_screen.sweep, 1);
  PaintExcursionFitStatus(g_screen.excursion, 1, 0);
}

void MarkVisible(int32_t slot) { BlCasCurves[slot][kBlCasRecordLength] = 1.0f; }

// ---- Opening --------------------------------------------------------------------------

// The level meter is a drawn window over its static, which gives nothing to draw on. Like the
// dialog's own paint, a paint of the meter shows it empty with its mark; a capture lights it.
plat::LResult BlCasMeterProc(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::Msg::Paint) {
    plat::BeginPaint(w);
    plat::EndPaint(w);
    PaintLevelMeterWithMark(w, 0.0f, 0.0f);
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

plat::Hwnd MakeBlCasMeter(plat::Hwnd dialog) {
  const plat::Hwnd meter = MakeDrawingWindowOver(dialog, kBlcMeter, "KvBlCasLevelMeter",
                                                 BlCasMeterProc, plat::Rgb(255, 255, 255));
  if (meter != nullptr) plat::BringWindowToTop(meter);
  return meter;
}

void InitDialog(plat::Hwnd dialog) {
  PreferencesRecord& p = Prefs();
  // The plots' frequency axis for the sweep: 5 Hz to 1000 Hz whatever the range codes say.
  // The shared response buffers and the measured-level curve stay as they are: they hold the
  // crossover transfer the enclosure simulations read and the measurement screens' current
  // response, none of which this screen uses.
  BuildBlCasSweepGrid(FrequencyGrid);
  // The tone opens at the simulation frequency.
  const BlCasGeneratorF1 f1 = GeneratorF1();
  std::memset(f1.text, 0, size_t(f1.capacity));
  std::memcpy(f1.text, p.blCasSimulationFrequencyText,
              std::min(size_t(f1.capacity) - 1, strnlen(p.blCasSimulationFrequencyText, sizeof p.blCasSimulationFrequencyText)));
  g_screen.meter = MakeBlCasMeter(dialog);
  g_screen.curves = MakeBlCasPlotWindow(dialog, kBlcCurvePlot, BlCasPlotKind::Curves);
  g_screen.sweep = MakeBlCasPlotWindow(dialog, kBlcSweepPlot, BlCasPlotKind::Sweep);
  g_screen.excursion = MakeBlCasPlotWindow(dialog, kBlcExcursionPlot, BlCasPlotKind::Excursion);
  // Each bar at its kept thumb, unless that lies more than a position away from where the
  // term's value puts it (a thumb kept under another table of the bar): then at the value's.
  for (const TermBar& b : kTermBars) {
    plat::ScrollBarSetRange(dialog, b.id, 0, b.maximum);
    const int32_t fromValue = ThumbOf(b, Word(b.valueWord));
    if (std::abs(IntWord(b.positionWord) - fromValue) > 1) SetIntWord(b.positionWord, fromValue);
    plat::ScrollBarSetPos(dialog, b.id, IntWord(b.positionWord));
  }
  plat::ScrollBarSetRange(dialog, kBlcVinBar, 0, 1000);
  plat::ScrollBarSetPos(dialog, kBlcVinBar, IntWord(kBlCasVinPositionWord));
  WriteTermLabels(dialog);
  plat::SetDlgItemText(dialog, kBlcVinLabel, Format("Vin = %f", Word(kBlCasVinWord)));
  plat::CheckDlgButton(dialog, kBlcIncludeCas, p.blCasIncludeCas == 1);
  plat::CheckDlgButton(dialog, kBlcIncludeBl, p.blCasIncludeBl == 1);
  const bool saveLinear = p.blCasSaveLinear == 1;
  plat::CheckDlgButton(dialog, kBlcSaveLinear, saveLinear);
  plat::CheckDlgButton(dialog, kBlcSaveNonlinear, !saveLinear && p.blCasSaveNonlinear == 1);
  // The edits take whatever is typed: a text longer than its field keeps is refused whole.
  g_shownTexts.clear();
  if (CurrentDriverRecord != nullptr) {
    const char* record = reinterpret_cast<const char*>(CurrentDriverRecord);
    for (const DriverEdit& e : kDriverEdits)
      plat::SetDlgItemText(dialog, e.id, std::string(record + e.offset, strnlen(record + e.offset, 11)));
  }
  const auto text = [](const char* t, size_t n) { return std::string(t, strnlen(t, n)); };
  plat::SetDlgItemText(dialog, kBlcTime, text(p.blCasTimeStepText, sizeof p.blCasTimeStepText));
  plat::SetDlgItemText(dialog, kBlcAt, text(p.blCasSimulationFrequencyText, sizeof p.blCasSimulationFrequencyText));
  plat::SetDlgItemText(dialog, kBlcToneFrequency, text(f1.text, size_t(f1.capacity)));
  plat::SetDlgItemText(dialog, kBlcLinearVin, text(p.blCasLinearVin.text, sizeof p.blCasLinearVin.text));
  plat::SetDlgItemText(dialog, kBlcNonlinearVin, text(p.blCasNonlinearVin.text, sizeof p.blCasNonlinearVin.text));
  plat::SetDlgItemText(dialog, kBlcSkip, text(p.blCasSkipTransitions.text, sizeof p.blCasSkipTransitions.text));
  for (KeptEditText& k : g_kept) k.held = false;  // the texts shown are the ones stored
  int32_t& volume = Preferences.integerSettings[kBlCasVolume];
  volume = std::clamp(volume, 0, 100);
  WriteVolumeLabel(dialog);
  plat::ScrollBarSetRange(dialog, kBlcVolume, 0, 100);
  plat::ScrollBarSetPos(dialog, kBlcVolume, volume);
  for (const char* r : kRateTexts) plat::ListAddString(dialog, kBlcRateList, r);
  plat::ListSetCurSel(dialog, kBlcRateList, std::clamp(Preferences.integerSettings[kBlCasSampleRateIndex], 0, 7));
  plat::SetFocus(plat::GetDlgItem(dialog, kBlcToneFrequency));
}

// ---- Scroll bars ------------------------------------------------------------------------

int32_t NewPosition(int32_t p, uint32_t code, int32_t thumb, int32_t left, int32_t right) {
  switch (code) {
    case plat::kScrollLineUp: return p - 1;
    case plat::kScrollLineDown: return p + 1;
    case plat::kScrollPageUp: return p - 10;
    case plat::kScrollPageDown: return p + 10;
    case plat::kScrollThumbPosition:
    case plat::kScrollThumbTrack: return thumb;
    case plat::kScrollTop: return left;
    case plat::kScrollBottom: return right;
    default: return p;
  }
}

void OnHScroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const uint32_t code = plat::LowWord(wParam);
  const int32_t thumb = static_cast<int16_t>(plat::HighWord(wParam));
  const plat::Hwnd bar = reinterpret_cast<plat::Hwnd>(lParam);
  for (const TermBar& b : kTermBars) {
    if (plat::GetDlgItem(dialog, b.id) != bar) continue;
    const int32_t p = NewPosition(plat::ScrollBarGetPos(dialog, b.id), code, thumb, b.left, b.right);
    SetIntWord(b.positionWord, p);
    plat::ScrollBarSetPos(dialog, b.id, p);
    // The thumbs of SB_LEFT and SB_RIGHT move alone; the unclamped position counts until the
    // end of the scroll reads the clamped thumb back.
    if (code != plat::kScrollTop && code != plat::kScrollBottom)
      SetWord(b.valueWord, static_cast<float>((p - b.offset) * b.scale + 0.0));  // no -0
    if (code == plat::kScrollEnd)
      plat::SetDlgItemText(dialog, b.label, Format(b.scrollFormat, Word(b.valueWord)));
  }
  if (plat::GetDlgItem(dialog, kBlcVinBar) == bar) {
    const int32_t p = NewPosition(plat::ScrollBarGetPos(dialog, kBlcVinBar), code, thumb, 0, 1000);
    SetIntWord(kBlCasVinPositionWord, p);
    plat::ScrollBarSetPos(dialog, kBlcVinBar, p);
    if (code == plat::kScrollEnd) {
      const int32_t at = plat::ScrollBarGetPos(dialog, kBlcVinBar);
      SetIntWord(kBlCasVinPositionWord, at);
      SetWord(kBlCasVinWord, static_cast<float>(at * 0.1));
      plat::SetDlgItemText(dialog, kBlcVinLabel, Format("Vin=%f", Word(kBlCasVinWord)));
    }
  }
  if (plat::GetDlgItem(dialog, kBlcVolume) == bar) {
    int32_t& volume = Preferences.integerSettings[kBlCasVolume];
    volume = std::clamp(NewPosition(plat::ScrollBarGetPos(dialog, kBlcVolume), code, thumb, 0, 100), 0, 100);
    plat::ScrollBarSetPos(dialog, kBlcVolume, volume);
    WriteVolumeLabel(dialog);
  }
  PaintBlCasCurves(g_screen.curves);
}

// ---- Commands ---------------------------------------------------------------------------

void ToggleInclude(plat::Hwnd dialog, int32_t id, int32_t& flag) {
  flag = flag == 1 ? 0 : 1;
  plat::CheckDlgButton(dialog, id, flag == 1);
}

void ToggleSave(plat::Hwnd dialog, int32_t id, int32_t& flag, int32_t otherId, int32_t& other) {
  if (flag == 1) {
    plat::CheckDlgButton(dialog, id, false);
    flag = 0;
    return;
  }
  plat::CheckDlgButton(dialog, id, true);
  flag = 1;
  plat::CheckDlgButton(dialog, otherId, false);
  other = 0;
}

void Start(plat::Hwnd dialog) {
  if (WaveIoState.deviceBusy != 0) return;
  const BlCasGeneratorF1 f1 = GeneratorF1();
  CopyEdit(dialog, kBlcToneFrequency, f1.text, size_t(f1.capacity));
  double tone = 0.0;
  if (const std::string fault = BlCasTextFault(blcas_texts::kToneFrequency, f1.text, &tone);
      !fault.empty()) {
    ScreenSink().Warn(fault.c_str());
    return;
  }
  *f1.value = static_cast<float>(tone);
  // Every burst starts at phase 0, as the fit's model does.
  if (WaveIoState.deviceBusy == 0 && !BlCasCaptureUnderWay()) BlCasTonePhase = 0.0;
  StartBlCasCapture(RunView(dialog), *f1.value);
}

void NonlinearFit(plat::Hwnd dialog) {
  const BlCasSink sink = ScreenSink();
  BlCasModelFit fit;
  const bool fitted = RunBlCasNonlinearFit(sink, fit);
  if (!fitted && fit.failed == 0) return;  // refused: nothing changed
  SetBarsFromTerms(dialog);
  if (!fitted) return;
  PaintExcursionFitStatus(g_screen.excursion, 1, 4);
  WriteTermLabels(dialog);
  PaintBlCasCurves(g_screen.curves);
  std::string heldText;
  for (int32_t type = 1; type <= kBlCasPairCount; ++type)
    for (const bool cas : {false, true})
      if ((fit.held[type] & (cas ? 2 : 1)) != 0)
        heldText.append(heldText.empty() ? "" : "\n").append(BlCasFitRangeText(type, cas));
  if (!heldText.empty()) sink.Warn(heldText.c_str());
}

// "Show BL/Cas Fit": the current terms evaluated as they stand into slot 19, and kept.
void ShowFit(plat::Hwnd dialog) {
  if (!BlCasGainDetermined()) {
    ScreenSink().Warn(kBlCasNoGainText);
    return;
  }
  SetBarsFromTerms(dialog);
  PaintBlCasCurves(g_screen.curves);
  ShowBlCasFit(ScreenSink());
  PaintExcursionFitStatus(g_screen.excursion, 1, 0);
}

void Clear(plat::Hwnd dialog) {
  for (int32_t s = 0; s < 20; ++s) std::fill_n(BlCasCurves[s], kBlCasRecordLength + 1, 0.0f);
  ResetTerms();
  SetBarsFromTerms(dialog);
  RepaintPlots();
}

bool CopyEditCommand(plat::Hwnd dialog, int32_t id);

// An edit's notification: a key's text stored only when the check takes it; the edit left with
// a refused text shows the refusal and gets back the text it showed before the keys (whose
// notification stores it again). False when `id` is no edit.
bool EditNotification(plat::Hwnd dialog, int32_t id, uint32_t code) {
  bool edit = false;
  for (const DriverEdit& e : kDriverEdits) edit = edit || e.id == id;
  for (const CheckedEdit& e : kCheckedEdits) edit = edit || e.id == id;
  if (!edit) return false;
  const std::string text = plat::GetDlgItemText(dialog, id);
  const std::string fault = EditFault(id, text);
  KeptEditText& kept = KeptText(id);
  if (code == plat::Notification::KillFocus) {
    if (!fault.empty()) {
      ScreenSink().Warn(fault.c_str());
      if (kept.held) plat::SetDlgItemText(dialog, id, kept.text);
    }
    kept.held = false;
    return true;
  }
  if (code != plat::Notification::EditChange) return true;
  if (!kept.held) {
    kept.text = g_shownTexts[id];
    kept.held = true;
  }
  if (fault.empty()) {
    CopyEditCommand(dialog, id);
    g_shownTexts[id] = text;
  }
  return true;
}

// The value of a text its check has taken (the check's own reading of the whole text).
double CheckedValue(const BlCasTextRange& range, const char* text) {
  double value = 0.0;
  BlCasTextFault(range, text, &value);
  return value;
}

bool CopyEditCommand(plat::Hwnd dialog, int32_t id) {
  PreferencesRecord& p = Prefs();
  for (const DriverEdit& e : kDriverEdits) {
    if (e.id != id) continue;
    if (CurrentDriverRecord != nullptr)
      CopyEdit(dialog, id, reinterpret_cast<char*>(CurrentDriverRecord) + e.offset, 11);
    return true;
  }
  switch (id) {
    case kBlcAt: CopyEdit(dialog, id, p.blCasSimulationFrequencyText, sizeof p.blCasSimulationFrequencyText); return true;
    case kBlcTime: CopyEdit(dialog, id, p.blCasTimeStepText, sizeof p.blCasTimeStepText); return true;
    case kBlcToneFrequency: {
      const BlCasGeneratorF1 f1 = GeneratorF1();
      CopyEdit(dialog, id, f1.text, size_t(f1.capacity));
      return true;
    }
    // The values are the ones the check read from the whole text ("1e1" transitions are 10).
    case kBlcLinearVin:
      CopyEdit(dialog, id, p.blCasLinearVin.text, sizeof p.blCasLinearVin.text);
      p.blCasLinearVin.value =
          static_cast<float>(CheckedValue(blcas_texts::kLinearVin, p.blCasLinearVin.text));
      return true;
    case kBlcNonlinearVin:
      CopyEdit(dialog, id, p.blCasNonlinearVin.text, sizeof p.blCasNonlinearVin.text);
      p.blCasNonlinearVin.value =
          static_cast<float>(CheckedValue(blcas_texts::kNonlinearVin, p.blCasNonlinearVin.text));
      return true;
    case kBlcSkip:
      CopyEdit(dialog, id, p.blCasSkipTransitions.text, sizeof p.blCasSkipTransitions.text);
      p.blCasSkipTransitions.value = static_cast<int32_t>(
          CheckedValue(blcas_texts::kSkipTransitions, p.blCasSkipTransitions.text));
      return true;
    default: return false;
  }
}

plat::LResult OnCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (EditNotification(dialog, id, code)) return 1;
  PreferencesRecord& p = Prefs();
  switch (id) {
    case kBlcIncludeBl: ToggleInclude(dialog, id, p.blCasIncludeBl); return 0;
    case kBlcIncludeCas: ToggleInclude(dialog, id, p.blCasIncludeCas); return 0;
    case kBlcSaveLinear:
      ToggleSave(dialog, id, p.blCasSaveLinear, kBlcSaveNonlinear, p.blCasSaveNonlinear);
      return 0;
    case kBlcSaveNonlinear:
      ToggleSave(dialog, id, p.blCasSaveNonlinear, kBlcSaveLinear, p.blCasSaveLinear);
      return 0;
    case kBlcRateList:
      if (WaveIoState.deviceBusy == 0) {
        const int32_t caret = plat::ListGetCaretIndex(dialog, kBlcRateList);
        if (caret >= 0) Preferences.integerSettings[kBlCasSampleRateIndex] = caret;
      }
      return 0;
    default: break;
  }
  // The commands that read the edits' values refuse while an edit not yet left holds a
  // refused text.
  for (int32_t reads : {kBlcStart, kBlcShowLow, kBlcShowHigh, kBlcFindGain, kBlcNonlinearFit,
                        kBlcShowFit, kBlcExcursion, kBlcSplThd})
    if (id == reads && RefuseShownTexts(dialog)) return 1;
  // The excursion plots draw on the driver's excursion resolution, as the driver file or the
  // resolution dialog left it.
  if ((id == kBlcExcursion || id == kBlcSplThd) && CurrentDriverRecord != nullptr)
    if (const std::string fault = DriverTextFault(
            *DriverFieldRange(kFieldExcursionResolution),
            FieldText(DriverField(*CurrentDriverRecord, kFieldExcursionResolution),
                      kDriverTextBytes));
        !fault.empty()) {
      ScreenSink().Warn(fault.c_str());
      return 1;
    }
  switch (id) {
    case kBlcStart: Start(dialog); return 1;
    case kBlcShowLow: ShowBlCasReference(false, ScreenSink()); return 1;
    case kBlcShowHigh: ShowBlCasReference(true, ScreenSink()); return 1;
    case kBlcFindGain: FindBlCasSystemGain(ScreenSink()); return 1;
    case kBlcNonlinearFit: NonlinearFit(dialog); return 1;
    case kBlcShowFit: ShowFit(dialog); return 0;
    case kBlcExcursion:
      MarkVisible(kBlCasTransientSlot);
      SimulateBlCasTransient(ScreenSink());
      PaintExcursionFitStatus(g_screen.excursion, 1, 0);
      return 0;
    case kBlcSplThd:
      for (int32_t s : {kBlCasSweepSplSlot, kBlCasSweepExcursionSlot, kBlCasSweepThdSlot}) MarkVisible(s);
      ComputeBlCasFrequencySweep(ScreenSink());
      PaintExcursionSplThdPlot(g_screen.sweep, 0);
      return 0;
    case kBlcClear: Clear(dialog); return 1;
    case kBlcPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return 1;
    case kBlcDone:
      if (WaveIoState.deviceBusy == 0) plat::DestroyWindow(dialog);
      return 1;
    default: return 0;
  }
}

}  // namespace blcas_screen

plat::LResult BlCasParametersDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam) {
  using namespace blcas_screen;
  // The settings live in the preferences record; once the program's teardown has let it go,
  // the closing controls' last notifications change nothing.
  const bool settings = PreferencesRecordPtr != nullptr && BlCasCurves != nullptr;
  if (!settings && (message == plat::Msg::Command || message == plat::Msg::HScroll ||
                    message == plat::Msg::InitDialog))
    return message == plat::Msg::InitDialog ? 1 : 0;
  switch (message) {
    case plat::Msg::InitDialog:
      InitDialog(dialog);
      return 1;
    case plat::Msg::HScroll:
      OnHScroll(dialog, wParam, lParam);
      return 0;
    case plat::Msg::Command:
      return OnCommand(dialog, static_cast<int32_t>(plat::LowWord(wParam)), plat::HighWord(wParam));
    case plat::Msg::Paint:
      plat::BeginPaint(dialog);
      plat::EndPaint(dialog);
      PaintLevelMeterWithMark(g_screen.meter, 0.0f, 0.0f);
      return 0;
    case plat::Msg::Move:
      RememberDialogPosition(kBlCasGeometryEntry, lParam);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Close:
      if (WaveIoState.deviceBusy == 0) plat::DestroyWindow(dialog);
      return 1;
    case plat::Msg::WaveOutDone:
      if (WaveIoState.deviceBusy == 0 && !BlCasCaptureUnderWay()) return 0;
      OnBlCasPlayDone(lParam);
      return 1;
    case plat::Msg::WaveInData:
      OnBlCasCaptureDone(RunView(dialog), lParam);
      return 1;
    case plat::kMsgWaveProblem:
      OnBlCasStreamProblem();
      return 1;
    case plat::Msg::Destroy:
      // Destroyed by the frame for another screen too: no device outlives the dialog.
      AbandonBlCasCapture();
      g_screen = ScreenState{};
      if (WindowHandleTable[kWinBlCasParameters] == dialog) WindowHandleTable[kWinBlCasParameters] = nullptr;
      return 0;
    default:
      return plat::DefWindowProc(dialog, message, wParam, lParam);
  }
}

plat::Hwnd BlCasMeterWindow() { return blcas_screen::g_screen.meter; }

plat::Hwnd BlCasPlotWindow(BlCasPlotKind kind) {
  using blcas_screen::g_screen;
  return kind == BlCasPlotKind::Curves ? g_screen.curves
         : kind == BlCasPlotKind::Sweep ? g_screen.sweep
                                        : g_screen.excursion;
}

plat::Hwnd OpenBlCasParameters() {
  const plat::Hwnd open = WindowHandle(kWinBlCasParameters);
  if (open != nullptr && plat::IsWindow(open)) return open;
  const plat::Hwnd dialog = plat::CreateDialog(BlCasParametersTemplate(), FrameWindow, BlCasParametersDialog);
  WindowHandleTable[kWinBlCasParameters] = dialog;
  if (dialog == nullptr) return nullptr;
  const WindowRect at = WindowGeometryTable[kBlCasGeometryEntry];
  ShowWindowAt(dialog, at.x, at.y, kBlCasScreenPixels, kBlCasScreenPixels);
  return dialog;
}

}  // namespace kv
