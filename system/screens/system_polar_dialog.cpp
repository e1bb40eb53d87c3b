// The polar plots dialog.
#include "system/screens/system_polar_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "baffle/dialog_position.h"
#include "baffle/front_panel_dialog.h"
#include "baffle/front_panel_state.h"
#include "crossover/plots/cad_freq_plots_page.h"
#include "crossover/plots/component_tweak_list.h"
#include "crossover/schematic/value_stepping.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "crossover/solver/netlist_validation.h"
#include "data/project_file.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/window_placement.h"
#include "resources/dialog_frontpanel.h"
#include "resources/dialog_system_polar.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/print_capture.h"
#include "shell/program_placement.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/screens/balloon_sweep.h"
#include "system/screens/polar_bands.h"
#include "system/screens/front_baffle_views.h"
#include "system/screens/polar_collection.h"
#include "system/screens/polar_curve_store.h"
#include "system/screens/polar_views.h"
#include "system/solver/system_history.h"
#include "system/solver/system_impedance.h"
#include "system/solver/system_response.h"

namespace kv {

int32_t PolarDataSource = 6;
int32_t PolarTrackComponent = 0;
int32_t PolarTweakHost = 0;
char PolarLowestLevelText[11] = "45.0";
char PolarStepUpText[11] = "1.3";
const int32_t kPolarMarkTops[19] = {2,   20,  40,  58,  76,  95,  114, 133, 152, 171,
                                    190, 209, 228, 247, 266, 284, 303, 321, 339};

namespace {

constexpr int32_t kSystemPolarGeometryEntry = 51;
constexpr int32_t kDialogWidth = 675;
constexpr int32_t kDialogHeight = 570;
// An edit holds no more than its 11-byte text keeps, so the text read is the text shown.
constexpr int32_t kTextChars = 10;
constexpr int32_t kMarkRed = 2;      // ramp steps of the marks
constexpr int32_t kMarkGreen = 17;
constexpr const char* kModeTexts[] = {
    "Crossover ONLY",       "H-Measured SPL+Flt",  "Off-Axis SPL+Diffr",  "H-SPL-Driver Type Is",
    "Off-Axis SPL+Dif+Flt", "Off-Axis Dif ONLY",   "H-Listen Window+Flt", "V-Measured SPL+Flt",
    "V-SPL-Driver Type Is", "V-Listen Window+Flt", "ANSI Sound Power",    "ANSI Listen Window"};
constexpr const char* kClearCollectedQuestion =
    "This Action Will Erase All Collected Polar Data !\n\nDO YOU WISH TO CLEAR NOW ?";
constexpr const char* kSourceTexts[] = {"Default Driver File",   "Woofer Driver File",
                                        "U/Bass Driver File",    "Midrange Driver File",
                                        "Tweeter Driver File",   "S/Tweeter Driver File",
                                        "Project File"};

// The dialog's own position and value of the shared tweak row.
int32_t g_tweak_percentage = 100;
float g_tweak_value = 0.0f;

plat::Hwnd OpenWindow(int32_t id) {
  const plat::Hwnd window = WindowHandle(id);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

char* FoText() {
  ProjectRecord* p = ProjectSlotRecord(0);
  return p == nullptr ? nullptr : p->polar_reference_text;
}

// Copies an edit's text into an 11-byte text.
void CopyEdit(plat::Hwnd dialog, int32_t id, char* text) {
  if (text == nullptr) return;
  char buffer[kTextChars + 1] = {};
  plat::GetDlgItemText(dialog, id, buffer, kTextChars + 1);
  std::memcpy(text, buffer, kTextChars + 1);
}

// The project's polar texts the dialog edits that feed its sums (From, To, Step, Fo): each
// edit's range and the last accepted text. The plot offset has its own check (RefuseOffsetEdit).
struct PolarEdit {
  int32_t id;
  const ProjectNumberRange& range;
};
constexpr int32_t kPolarEditCount = 4;
constexpr PolarEdit kPolarEdits[kPolarEditCount] = {{kSpFrom, project_numbers::kPolarFrom},
                                                    {kSpTo, project_numbers::kPolarTo},
                                                    {kSpStep, project_numbers::kPolarStep},
                                                    {kSpFo, project_numbers::kPolarFo}};
constexpr int32_t kPolarFoEdit = 3;
std::string g_keptPolarTexts[kPolarEditCount];

// The 11-byte text edit k stands for; null for a project text without a project.
char* PolarEditField(int32_t k) {
  ProjectRecord* p = ProjectSlotRecord(0);
  if (p == nullptr) return nullptr;
  return k < kPolarFoEdit ? p->polar_view_texts[k] : p->polar_reference_text;
}

int32_t PolarEditOf(int32_t id) {
  for (int32_t k = 0; k < kPolarEditCount; ++k)
    if (kPolarEdits[k].id == id) return k;
  return -1;
}

// Edit k's range, then its field's length: a longer text is refused whole.
std::string PolarEditFault(int32_t k, const std::string& text) {
  const std::string fault = ProjectNumberTextFault(kPolarEdits[k].range, text.c_str());
  return fault.empty() ? TextLengthFault(kPolarEdits[k].range.name, text, size_t(kTextChars))
                       : fault;
}

// The lowest level's and the step's edits: each text goes whole into its setting, or not at all.
std::span<const FieldTextEdit> LevelEdits() {
  static const FieldTextEdit kEdits[] = {
      {kSpLowestLevel, "Lowest Level", PolarLowestLevelText, sizeof PolarLowestLevelText},
      {kSpStepUp, "Step Up", PolarStepUpText, sizeof PolarStepUpText},
  };
  return kEdits;
}

// A key typed into edit k: the text reaches its field only while the whole of it passes.
void TakePolarEdit(plat::Hwnd dialog, int32_t k) {
  char* field = PolarEditField(k);
  if (field == nullptr) return;
  const std::string text = plat::GetDlgItemText(dialog, kPolarEdits[k].id);
  if (PolarEditFault(k, text).empty())
    CopyFieldText(field, kTextChars + 1, text);
  else if (text.size() > size_t(kTextChars))  // never a part of a text too long
    CopyFieldText(field, kTextChars + 1, g_keptPolarTexts[k]);
}

// Edit k left, or read before a command: a text in its range is kept as the last accepted one;
// another is refused with its message and the last accepted text goes back whole into the edit
// and the project. True when refused.
bool RefusePolarEdit(plat::Hwnd dialog, int32_t k) {
  char* field = PolarEditField(k);
  if (field == nullptr) return false;
  const std::string text = plat::GetDlgItemText(dialog, kPolarEdits[k].id);
  const std::string fault = PolarEditFault(k, text);
  if (fault.empty()) {
    g_keptPolarTexts[k] = text;
    return false;
  }
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  const std::string kept = g_keptPolarTexts[k];
  plat::SetDlgItemText(dialog, kPolarEdits[k].id, kept);
  CopyFieldText(field, kTextChars + 1, kept);
  return true;
}

// The "Offset" text accepted when its edit was last left (or the dialog opened).
std::string g_keptOffsetText;

// The "Offset" edit left, or read before a command that draws: an offset in range becomes the
// kept text; another is refused with its message and the kept text goes back whole into the
// edit and the setting. True when refused.
bool RefuseOffsetEdit(plat::Hwnd dialog) {
  return RefusePlotOffsetEdit(dialog, kSpOffset, g_keptOffsetText, kTextChars);
}

// Edits first .. last refused as above, the first out of its range named.
bool RefusePolarEdits(plat::Hwnd dialog, int32_t first, int32_t last) {
  for (int32_t k = first; k <= last; ++k)
    if (RefusePolarEdit(dialog, k)) return true;
  return false;
}

void Toggle(plat::Hwnd dialog, int32_t id, int32_t* flag) {
  *flag = *flag != 1 ? 1 : 0;
  plat::CheckDlgButton(dialog, id, *flag == 1);
}

void ShowSourceModel(plat::Hwnd dialog, int32_t first, int32_t second) {
  plat::CheckDlgButton(dialog, first, SourceModel() == 1);
  plat::CheckDlgButton(dialog, second, SourceModel() != 1);
}

// One column: the left one 0 deg down to -90 deg, the right one +5 deg to +90 deg.
void DrawMarkColumn(plat::Dc& dc, bool horizontal, bool is_left) {
  const plat::Brush old = dc.CurrentBrush();
  for (int32_t row = 0; row < (is_left ? 19 : 18); row++) {
    const int32_t b = is_left ? 18 - row : 19 + row;
    dc.SelectBrush(plat::SolidBrush(
        ColourRampColour(PolarDataFlag(horizontal, b) == 1.0f ? kMarkRed : kMarkGreen)));
    dc.Rectangle(0, kPolarMarkTops[row], 10, kPolarMarkTops[row] + 10);
  }
  dc.SelectBrush(old);
}

// Each mark static is covered by a window of its own that paints the marks of its column on
// every paint, so the marks stay whatever repaints the dialog. Its user data: 1 + the index of
// its static in kMarkStatics.
constexpr const char* kMarkClass = "KvPolarMarks";
constexpr int32_t kMarkStatics[4] = {kSpHorizontalMarksLeft, kSpHorizontalMarksRight,
                                     kSpVerticalMarksLeft, kSpVerticalMarksRight};
plat::Hwnd g_mark_windows[4] = {};

plat::LResult MarkWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam) {
  if (message != plat::Msg::Paint) return plat::DefWindowProc(window, message, wParam, lParam);
  const int32_t k = int32_t(plat::GetUserData(window)) - 1;
  if (plat::Dc* dc = plat::BeginPaint(window)) {
    if (k >= 0 && k < 4) DrawMarkColumn(*dc, k < 2, k % 2 == 0);
  }
  plat::EndPaint(window);
  return 0;
}

void MakeMarkWindows(plat::Hwnd dialog) {
  if (!plat::IsClassRegistered(kMarkClass)) {
    plat::WindowClass c;
    c.name = kMarkClass;
    c.proc = MarkWindowProc;
    c.background = plat::Rgb(240, 240, 240);
    plat::RegisterClass(c);
  }
  for (int32_t k = 0; k < 4; k++) {
    const plat::Hwnd place = plat::GetDlgItem(dialog, kMarkStatics[k]);
    g_mark_windows[k] = nullptr;
    if (place == nullptr) continue;
    const plat::Rect r = plat::GetWindowRect(place);
    g_mark_windows[k] = plat::CreateWindow(kMarkClass, "", plat::kStyleVisible, r.left, r.top,
                                           std::max(r.Width(), 12), std::max(r.Height(), 352), dialog);
    if (g_mark_windows[k] != nullptr) plat::SetUserData(g_mark_windows[k], k + 1);
  }
}

// The mark columns first..last - 1 of kMarkStatics painted again at once.
void PaintMarkColumns(int32_t first, int32_t last) {
  for (int32_t k = first; k < last; k++) {
    const plat::Hwnd w = g_mark_windows[k];
    if (w != nullptr && plat::IsWindow(w)) {
      plat::InvalidateWindow(w);
      plat::UpdateWindow(w);
    }
  }
}

void PaintAllMarks() {
  PaintMarkColumns(0, 4);
}

// "Range: b To b + 36 s[dB]", or "0.0 To -36 s" when normalised: the colour scale's ends. A text
// that is no number leaves the line as it was (the views refuse it with their message).
void WriteRangeText(plat::Hwnd dialog, bool normalised) {
  const PolarBandScale scale = PolarBandScaleOf(PolarLowestLevelText, PolarStepUpText, false);
  const float base = scale.base, step = scale.step;
  if (std::isnan(base) || std::isnan(step)) return;
  char range[64];
  if (normalised)
    std::snprintf(range, sizeof range, "Range: %.1f To %.1f[dB]", 0.0, double(-36.0f * step));
  else
    std::snprintf(range, sizeof range, "Range: %.1f To %.1f[dB]", double(base),
                  double(base + 36.0f * step));
  plat::SetDlgItemText(dialog, kSpRangeText, range);
}

// One view wanted by its Show flag: created when absent, else painted again and raised.
void RefreshView(int32_t flag, int32_t window_id, int32_t (*create)()) {
  if (SystemPolarShowFlags[flag] != 1) return;
  if (const plat::Hwnd window = OpenWindow(window_id)) {
    plat::InvalidateWindow(window);
    plat::BringWindowToTop(window);
  } else {
    create();
  }
}

void RefreshViews() {
  RefreshView(0, kWinHorizontalPolar, CreateHorizontalPolarWindow);
  RefreshView(1, kWinVerticalPolar, CreateVerticalPolarWindow);
}

void TickViewMode(plat::Hwnd dialog) {
  plat::CheckDlgButton(dialog, kSpShowCsd, PolarViewMode == 0);
  plat::CheckDlgButton(dialog, kSpShowXy, PolarViewMode == 1);
  plat::CheckDlgButton(dialog, kSpShowCircular, PolarViewMode == 2);
}

// "Show" of a plane: off destroys the window, on creates it when absent or paints it again.
void ToggleShow(plat::Hwnd dialog, int32_t id, int32_t flag, int32_t window_id, int32_t (*create)()) {
  if (SystemPolarShowFlags[flag] == 1) {
    plat::CheckDlgButton(dialog, id, false);
    SystemPolarShowFlags[flag] = 0;
    CloseWindows({window_id});
    return;
  }
  plat::CheckDlgButton(dialog, id, true);
  SystemPolarShowFlags[flag] = 1;
  RefreshView(flag, window_id, create);
}

// "Replot": each open view painted and raised, then the wanted ones made or painted and raised.
void ReplotViews() {
  const struct {
    int32_t flag, window_id;
    int32_t (*create)();
  } views[2] = {{0, kWinHorizontalPolar, CreateHorizontalPolarWindow},
                {1, kWinVerticalPolar, CreateVerticalPolarWindow}};
  for (const auto& v : views) {
    if (const plat::Hwnd window = OpenWindow(v.window_id)) {
      plat::InvalidateWindow(window);
      plat::BringWindowToTop(window);
    }
    RefreshView(v.flag, v.window_id, v.create);
    if (const plat::Hwnd window = OpenWindow(v.window_id)) plat::BringWindowToTop(window);
  }
}

// The plot offset as the settings hold it, kept as the accepted text.
void ShowOffset(plat::Hwnd dialog) {
  g_keptOffsetText = std::string(
      FieldText(PlotControlOptions.plot_offset, sizeof PlotControlOptions.plot_offset));
  plat::SetDlgItemText(dialog, kSpOffset, g_keptOffsetText);
}

// The project's From, To, Step and Fo texts, each kept as the accepted one.
void ShowPolarEdits(plat::Hwnd dialog) {
  for (int32_t k = 0; k < kPolarEditCount; ++k) {
    if (const char* field = PolarEditField(k)) {
      g_keptPolarTexts[k] = FieldText(field, kTextChars + 1);
      plat::SetDlgItemText(dialog, kPolarEdits[k].id, g_keptPolarTexts[k]);
    }
  }
}

void ShowReverseAngles(plat::Hwnd dialog) {
  const ProjectRecord* p = ProjectSlotRecord(0);
  plat::CheckDlgButton(dialog, kSpReverseCsd, p != nullptr && p->polar_display_switch == 1);
}

// The tweak group: its own position and value of the shared row, the schematic's values backed
// up for "Restore Component" and its rows listed.
void OpenOwnTweakList(plat::Hwnd dialog) {
  BackUpComponentValues(kCadMaxElements, 3);
  ComponentTweakState.percentage = g_tweak_percentage = 100;
  OpenTweakList(dialog);
  plat::ScrollBarSetRange(dialog, kTweakScrollBar, kTweakPercentMin, kTweakPercentMax);
  plat::ScrollBarSetPos(dialog, kTweakScrollBar, g_tweak_percentage);
  g_tweak_value = ComponentTweakState.tweak_value;
}

void Initialise(plat::Hwnd dialog) {
  PolarTweakHost = 1;
  MakeMarkWindows(dialog);
  ShowSourceModel(dialog, kSpPiston, kSpPoint);
  for (const char* t : kModeTexts) plat::ComboAddString(dialog, kSpPlotMode, t);
  plat::ComboSetCurSel(dialog, kSpPlotMode, ResponsePlotMode);
  plat::CheckDlgButton(dialog, kSpVertical, PolarSweepVertical == 1);
  plat::CheckDlgButton(dialog, kSpHorizontal, PolarSweepHorizontal == 1);
  plat::CheckDlgButton(dialog, kSpTrackComponent, PolarTrackComponent == 1);
  ShowOffset(dialog);
  ShowMeshLevel(dialog);
  plat::CheckDlgButton(dialog, kSpShowHorizontal, SystemPolarShowFlags[0] == 1);
  plat::CheckDlgButton(dialog, kSpShowVertical, SystemPolarShowFlags[1] == 1);
  plat::CheckDlgButton(dialog, kSpBalloonShow, SystemPolarShowFlags[2] == 1);
  plat::CheckDlgButton(dialog, kSpBalloonFill, BalloonOptions.fillGaps == 1);
  plat::CheckDlgButton(dialog, kSpBalloonAxes, BalloonOptions.showAxes == 1);
  plat::CheckDlgButton(dialog, kSpBalloonTop, BalloonOptions.showTop == 1);
  plat::CheckDlgButton(dialog, kSpBalloonBottom, BalloonOptions.showBottom == 1);
  plat::CheckDlgButton(dialog, kSpBalloonMesh, BalloonOptions.showMesh == 1);
  plat::CheckDlgButton(dialog, kSpMediumDots, BalloonOptions.dotSize == 2);
  plat::CheckDlgButton(dialog, kSpLargeDots, BalloonOptions.dotSize == 3);
  plat::CheckDlgButton(dialog, kSpSmallDots, BalloonOptions.dotSize != 2 && BalloonOptions.dotSize != 3);
  plat::ScrollBarSetRange(dialog, kSpBalloonZoom, 1, 150);
  plat::ScrollBarSetPos(dialog, kSpBalloonZoom, BalloonOptions.zoom);
  plat::ScrollBarSetRange(dialog, kSpBalloonLimit, 0, 180);
  plat::ScrollBarSetPos(dialog, kSpBalloonLimit, BalloonOptions.cutAngle);
  WriteBalloonBarTexts(dialog);
  plat::CheckDlgButton(dialog, kSpUseSystemModel, PolarUseSystemModel == 1);
  plat::CheckDlgButton(dialog, kSpUseHbtData, PolarUseHbtData == 1);
  ShowPolarEdits(dialog);
  plat::SetDlgItemText(dialog, kSpLowestLevel, PolarLowestLevelText);
  plat::SetDlgItemText(dialog, kSpStepUp, PolarStepUpText);
  for (const FieldTextEdit& e : LevelEdits()) KeepFieldText(dialog, e);
  WriteRangeText(dialog, false);
  ArmPolarScaleMessage();
  plat::CheckDlgButton(dialog, kSpNormalize, PolarNormalise == 1);
  for (const char* t : kSourceTexts) plat::ComboAddString(dialog, kSpDataSource, t);
  plat::ComboSetCurSel(dialog, kSpDataSource, PolarDataSource);
  ShowReverseAngles(dialog);
  TickViewMode(dialog);
  OpenOwnTweakList(dialog);
}

// "Cancel" or the close box: an edit still holding a typed text is left first, so a refused
// text is named and put back rather than dropped without a word (or kept as the part a key
// stored on the way), and the dialog stays open on it. True when one was refused.
bool RefuseTextsOnClose(plat::Hwnd dialog) {
  return RefusePolarEdits(dialog, 0, kPolarEditCount - 1) || RefuseOffsetEdit(dialog) ||
         RefuseFieldTexts(dialog, LevelEdits());
}

void Close(plat::Hwnd dialog) {
  if (RefuseTextsOnClose(dialog)) return;
  WindowHandleTable[kWinSystemPolar] = nullptr;
  plat::DestroyWindow(dialog);
  PolarTweakHost = 0;
  if (CurrentTabPage == dialog) CurrentTabPage = nullptr;
  if (const plat::Hwnd panel = OpenWindow(kWinFrontPanelLayout))
    ShowSourceModel(panel, kFpPiston, kFpPoint);
  CloseWindows({kWinSystemPolarPlots, kWinHorizontalPolar, kWinVerticalPolar, kWinBalloonRotation});
  if (FrameWindow != nullptr) plat::BringWindowToTop(FrameWindow);
}

void Calculate(plat::Hwnd dialog) {
  if (RefusePolarEdit(dialog, kPolarFoEdit) || RefuseOffsetEdit(dialog)) return;
  if (ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow) {
    plat::MessageBox(dialog, kSystemOptionNotImplemented, kFrameMessageTitle,
                     plat::MbIcon::Warning);
    return;
  }
  const plat::Hwnd window = OpenWindow(kWinSystemPolarPlots);
  if (window == nullptr) return;
  plat::BringWindowToTop(window);
  SweepTickedPlanes();
}

void ClearOverlays() {
  ClearPolarOverlays();
  if (const plat::Hwnd window = OpenWindow(kWinSystemPolarPlots)) plat::InvalidateWindow(window);
}

// The visible flags of the current records of a history's curve groups, and its mode word.
void ShowCurrentRecords(const CurveHistory& h) {
  for (const int32_t ring :
       {kRingSpl, kRingPhase, kRingImpedance, kRingImpedancePhase, kRingGroupDelay})
    HistoryCurve(h, CurrentRingSlot(h, ring))[kCurveValidWord] = 1.0f;
  HistoryCurve(h, CurrentRingSlot(h, kRingSpl))[kCurvePlotModeWord] = float(ResponsePlotMode);
}

// After a change of the tweaked value: the sweeps, the overlays drawn again, the frequency
// windows re-solved when "Track Component" is on. Returns 1 when the netlist check refused.
int32_t RefreshAfterTweak() {
  const plat::Hwnd dialog = WindowHandle(kWinSystemPolar);
  // A refused Fo goes back to the last accepted one before the sweeps use it.
  if (dialog != nullptr && !RefusePolarEdit(dialog, kPolarFoEdit)) CopyEdit(dialog, kSpFo, FoText());
  SweepTickedPlanes();
  if (const plat::Hwnd window = OpenWindow(kWinSystemPolarPlots)) {
    if (plat::Dc* dc = plat::GetDc(window)) {
      const plat::Rect client = plat::GetClientRect(window);
      DrawVerticalPolarOverlayCurves(*dc, client.Width(), client.Height());
      DrawHorizontalPolarOverlayCurves(*dc, client.Width(), client.Height());
      plat::ReleaseDc(window, dc);
    }
  }
  if (PolarTrackComponent != 1) return 0;
  if (const plat::Hwnd window = OpenWindow(kWinCadFrequencyDomain)) {
    ShowCurrentRecords(CadHistory());
    if (CheckNetlist() > 0) return 1;
    SolveCadSplResponse(1);
    SolveCadImpedance();
    plat::InvalidateWindow(window);
  }
  if (const plat::Hwnd window = OpenWindow(kWinSystemFrequencyDomain)) {
    ShowCurrentRecords(SystemHistory());
    if (CheckNetlist() > 0) return 1;
    if (ResponsePlotMode == kPlotCrossoverOnly || ResponsePlotMode == kPlotHorizontalMeasured) {
      SolveSystemResponse(1);
      SolveSystemImpedance(1);
    }
    plat::InvalidateWindow(window);
  }
  return 0;
}

// Runs a tweak-list message with the dialog's own position and value of the shared row and
// the dialog's refresh as the re-plot.
template <typename Run>
void WithOwnTweak(Run run) {
  const int32_t shared_percentage = ComponentTweakState.percentage;
  const float shared_value = ComponentTweakState.tweak_value;
  int32_t (*const shared_hook)() = TweakReplotHook;
  ComponentTweakState.percentage = g_tweak_percentage;
  ComponentTweakState.tweak_value = g_tweak_value;
  TweakReplotHook = RefreshAfterTweak;
  run();
  TweakReplotHook = shared_hook;
  g_tweak_percentage = ComponentTweakState.percentage;
  g_tweak_value = ComponentTweakState.tweak_value;
  ComponentTweakState.percentage = shared_percentage;
  ComponentTweakState.tweak_value = shared_value;
}

// The open views painted again and the marks of both planes redrawn.
void InvalidatePolarWindows() {
  for (const int32_t id : {kWinHorizontalPolar, kWinVerticalPolar, kWinSystemPolarPlots})
    if (const plat::Hwnd window = OpenWindow(id)) plat::InvalidateWindow(window);
  PaintAllMarks();
}

// One angle button: the curve stored, the plane's view painted again and its marks redrawn.
void StoreAngle(const PolarAngleButton& button) {
  if (StorePolarAngle(button.horizontal, button.angleIndex) != 0) return;
  if (const plat::Hwnd window =
          OpenWindow(button.horizontal ? kWinHorizontalPolar : kWinVerticalPolar))
    plat::InvalidateWindow(window);
  PaintMarkColumns(button.horizontal ? 0 : 2, button.horizontal ? 2 : 4);
}

// "Clear Default Driver ->": the driver's curves emptied, normalisation off, the views shown.
void ClearDefaultDriver(plat::Hwnd dialog) {
  ClearDriverPolarCurves();
  PolarNormalise = 0;
  plat::CheckDlgButton(dialog, kSpNormalize, false);
  RefreshView(0, kWinHorizontalPolar, CreateHorizontalPolarWindow);
  PaintMarkColumns(0, 2);
  RefreshView(1, kWinVerticalPolar, CreateVerticalPolarWindow);
  PaintMarkColumns(2, 4);
}

// "Measured Project H/V @ Fo" (mode 1) and "... Sweep" (mode 2): the request marked, then the
// project curves drawn once onto the "System Polar Plots" window when it is open.
void PaintProjectCurves(plat::Hwnd dialog, int32_t mode) {
  if (mode == 2 ? RefusePolarEdits(dialog, 0, 2) : RefusePolarEdit(dialog, kPolarFoEdit)) return;
  if (RefuseOffsetEdit(dialog)) return;
  if (mode == 2) {
    if (ProjectRecord* p = ProjectSlotRecord(0)) {
      CopyEdit(dialog, kSpFrom, p->polar_view_texts[0]);
      CopyEdit(dialog, kSpTo, p->polar_view_texts[1]);
      CopyEdit(dialog, kSpStep, p->polar_view_texts[2]);
    }
  }
  RequestProjectPolarCurves(float(mode));
  const plat::Hwnd window = OpenWindow(kWinSystemPolarPlots);
  if (window == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(window)) {
    const plat::Rect client = plat::GetClientRect(window);
    DrawProjectPolarCurves(*dc, client.Width(), client.Height(), mode);
    plat::ReleaseDc(window, dc);
  }
}

void ClearCollected() {
  plat::Beep(plat::BeepKind::Exclamation);
  if (plat::MessageBox(FrameWindow, kClearCollectedQuestion, kFrameMessageTitle,
                       plat::MbIcon::Question, plat::MbButtons::YesNo) != plat::kAnswerYes)
    return;
  ClearCollectedPolarData();
  InvalidatePolarWindows();
}

void Command(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (BalloonSweepRunning() && id != kSpAbortPlots) return;
  PolarAngleButton button{};
  if (PolarAngleButtonOf(id, &button)) {
    if (RefuseOffsetEdit(dialog)) return;  // the stored curve takes the offset
    StoreAngle(button);
    return;
  }
  // The balloon is swept at Fo and drawn with the offset.
  if (id == kSpBalloonPlots &&
      (RefusePolarEdit(dialog, kPolarFoEdit) || RefuseOffsetEdit(dialog)))
    return;
  if (HandleBalloonCommand(dialog, id, code)) return;
  if (const int32_t k = PolarEditOf(id); k >= 0) {
    if (code == plat::Notification::EditChange) TakePolarEdit(dialog, k);
    if (code == plat::Notification::KillFocus) RefusePolarEdit(dialog, k);
    return;
  }
  switch (id) {
    case kSpUseSystemModel:
      Toggle(dialog, id, &PolarUseSystemModel);
      return;
    case kSpUseHbtData:
      Toggle(dialog, id, &PolarUseHbtData);
      return;
    case kSpClearDefaultDriver:
      ClearDefaultDriver(dialog);
      return;
    case kSpProjectAtFo:
      PaintProjectCurves(dialog, 1);
      return;
    case kSpProjectSweep:
      PaintProjectCurves(dialog, 2);
      return;
    case kSpClearDriverPlot:
      ClearDefaultDriverPlot();
      InvalidatePolarWindows();
      return;
    case kSpClearCollected:
      ClearCollected();
      return;
    default:
      break;
  }
  switch (id) {
    case kSpCancel:
      Close(dialog);
      return;
    case kSpPlotMode: {
      const int32_t mode = plat::ComboGetCurSel(dialog, kSpPlotMode);
      if (mode >= 0) ResponsePlotMode = mode;
      return;
    }
    case kSpCalculate:
      Calculate(dialog);
      return;
    case kSpPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return;
    case kSpPiston:
    case kSpPoint:
      SourceModel() = id == kSpPiston ? 1 : 0;
      ShowSourceModel(dialog, kSpPiston, kSpPoint);
      return;
    case kSpClear:
      ClearOverlays();
      return;
    case kSpVertical:
      Toggle(dialog, id, &PolarSweepVertical);
      return;
    case kSpHorizontal:
      Toggle(dialog, id, &PolarSweepHorizontal);
      return;
    case kSpTrackComponent:
      Toggle(dialog, id, &PolarTrackComponent);
      return;
    case kSpOffset: {
      if (code == plat::Notification::KillFocus) {
        RefuseOffsetEdit(dialog);
        return;
      }
      // A keystroke reaches the setting only when the whole text is an offset in range.
      const std::string text = plat::GetDlgItemText(dialog, kSpOffset);
      if (PlotOffsetEditFault(text, kTextChars).empty())
        CopyFieldText(PlotControlOptions.plot_offset, text);
      else if (text.size() > size_t(kTextChars))  // never a part of a text too long
        CopyFieldText(PlotControlOptions.plot_offset, g_keptOffsetText);
      return;
    }
    case 201:
    case 203:
    case 801:
    case 901:
    case 904:
    case 1102:
    case 9999:
      ForwardFloatingMenuCommand(plat::MakeWParam(uint32_t(id), 0));
      return;
    case kSpShowCsd:
    case kSpShowXy:
    case kSpShowCircular:
      PolarViewMode = id == kSpShowCsd ? 0 : id == kSpShowXy ? 1 : 2;
      TickViewMode(dialog);
      RefreshViews();
      return;
    case kSpNormalize:
      Toggle(dialog, id, &PolarNormalise);
      RefreshViews();
      return;
    case kSpReverseCsd:
      if (ProjectRecord* p = ProjectSlotRecord(0)) {
        p->polar_display_switch = p->polar_display_switch == 1 ? 0 : 1;
        plat::CheckDlgButton(dialog, id, p->polar_display_switch == 1);
      }
      RefreshViews();
      return;
    case kSpDataSource:
      PolarDataSource = plat::ComboGetCurSel(dialog, kSpDataSource);
      RefreshView(0, kWinHorizontalPolar, CreateHorizontalPolarWindow);
      PaintMarkColumns(0, 2);
      RefreshView(1, kWinVerticalPolar, CreateVerticalPolarWindow);
      PaintMarkColumns(2, 4);
      return;
    case kSpLowestLevel:
    case kSpStepUp: {
      // Every notification copies the text (leaving the edit too); only a changed text makes
      // the views' level and step checks speak again.
      const FieldTextEdit& e = LevelEdits()[id == kSpLowestLevel ? 0 : 1];
      char* text = e.field;
      char before[kTextChars + 1];
      std::memcpy(before, text, sizeof before);
      if (code == plat::Notification::KillFocus)
        RefuseFieldText(dialog, e);
      else
        TakeFieldText(dialog, e, code);
      WriteRangeText(dialog, PolarNormalise == 1);
      if (std::memcmp(before, text, sizeof before) != 0) ArmPolarScaleMessage();
      return;
    }
    case kSpShowHorizontal:
      ToggleShow(dialog, id, 0, kWinHorizontalPolar, CreateHorizontalPolarWindow);
      return;
    case kSpShowVertical:
      ToggleShow(dialog, id, 1, kWinVerticalPolar, CreateVerticalPolarWindow);
      return;
    case kSpBalloonShow:
      ToggleShow(dialog, id, 2, kWinBalloonRotation, CreateBalloonRotationWindow);
      return;
    case kSpReplotViews:
      ReplotViews();
      return;
    case kTweakList:
    case kTweakRestoreValue:
      WithOwnTweak([&] { HandleTweakCommand(dialog, id, code); });
      return;
    default:
      return;  // 10000, 10001 and the groups not handled here
  }
}

}  // namespace

float PolarDataFlag(bool horizontal, int32_t b) {
  if (b < 0 || b >= kPolarAngleCount) return 0.0f;
  if (PolarDataSource >= 0 && PolarDataSource <= 5) {
    DriverRecord* r = PolarDataSource == 0 ? CurrentDriverRecord : DriverSlotRecords[PolarDataSource - 1];
    if (r == nullptr) return 0.0f;
    return DriverPolarSlotWords(*r, (horizontal ? 216 : 16) + b)[0];
  }
  if (PolarDataSource == 6) {
    ProjectRecord* p = ProjectSlotRecord(0);
    if (p == nullptr) return 0.0f;
    return horizontal ? p->horizontal_polar_rows[b].words[6] : ProjectVerticalPolarRow(*p, b)[0];
  }
  return 0.0f;
}

int32_t DrawHorizontalPolarDataMarks(plat::Dc& left, plat::Dc& right) {
  DrawMarkColumn(left, true, true);
  DrawMarkColumn(right, true, false);
  return 0;
}
int32_t DrawVerticalPolarDataMarks(plat::Dc& left, plat::Dc& right) {
  DrawMarkColumn(left, false, true);
  DrawMarkColumn(right, false, false);
  return 0;
}

void ShowSystemPolarAsHeld() {
  const plat::Hwnd dialog = OpenWindow(kWinSystemPolar);
  if (dialog == nullptr) return;
  ShowSourceModel(dialog, kSpPiston, kSpPoint);
  ShowOffset(dialog);
  ShowPolarEdits(dialog);
  ShowReverseAngles(dialog);
  WithOwnTweak([&] { OpenOwnTweakList(dialog); });
  for (const int32_t id : {kWinSystemPolarPlots, kWinBalloonRotation})
    if (const plat::Hwnd window = OpenWindow(id)) plat::InvalidateWindow(window);
  InvalidatePolarWindows();
}

void SweepTickedPlanes() {
  if (PolarOverlayCurves == nullptr) return;
  if (PolarSweepVertical == 1) {
    PolarOverlayCurves[NextPolarOverlaySlot[0]][kOverlayVisible] = 1.0f;
    SweepVerticalPolarAtFo(1);
  }
  if (PolarSweepHorizontal == 1) {
    PolarOverlayCurves[kOverlayRecordsPerPlane + NextPolarOverlaySlot[1]][kOverlayVisible] = 1.0f;
    SweepHorizontalPolarAtFo(1);
  }
}

plat::LResult SystemPolarDialogProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(dialog);
      return 1;
    case plat::Msg::Move:
      // A place the program chose over its view is never remembered as the user's.
      if (!IsProgramsOwnPlace(kSystemPolarGeometryEntry, plat::MovedOuterCorner(lParam)))
        RememberDialogPosition(kSystemPolarGeometryEntry, lParam);
      return 0;
    case plat::Msg::Paint:
      PaintAllMarks();
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    case plat::Msg::Command:
      if (ValueEditsSubclassed()) return 0;
      Command(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 0;
    case plat::Msg::HScroll:
      if (ValueEditsSubclassed() || BalloonSweepRunning()) return 0;
      if (HandleBalloonScroll(dialog, wParam, lParam)) return 0;
      if (reinterpret_cast<plat::Hwnd>(lParam) == plat::GetDlgItem(dialog, kTweakScrollBar))
        WithOwnTweak([&] { OnTweakScroll(dialog, wParam); });
      return 0;
    case plat::Msg::RButtonDown:
      ShowFloatingMenu(dialog, lParam);
      return 1;
    case plat::Msg::Close:
      if (!BalloonSweepRunning()) Close(dialog);
      return 1;
    case plat::Msg::Destroy:
      // Destroyed by a command that closes the polar screens: the balloon goes with the
      // dialog, as it does on "Cancel", its "Show" choice kept for the next opening.
      if (WindowHandleTable[kWinSystemPolar] == dialog) {
        WindowHandleTable[kWinSystemPolar] = nullptr;
        CloseWindows({kWinBalloonRotation});
      }
      return 0;
    default:
      return 0;
  }
}

namespace {

// The place remembered for a dialog just opened by OpenSystemPolarDialog where that is the
// program's own, not the user's; empty otherwise, and once the views have been placed.
std::optional<plat::Point> g_openedAtProgramsPlace;

// The screen rectangle a closed polar window opens at: its remembered one grown to the least
// size it reads at, moved into `area` as far as that needs.
plat::Rect OpeningRect(int32_t id, PolarWindowSize least, const plat::Rect& area) {
  const plat::Rect r = ChildScreenRect(id);
  const int32_t w = std::min(std::max(r.Width(), least.width), area.Width());
  const int32_t h = std::min(std::max(r.Height(), least.height), area.Height());
  const int32_t x = std::clamp(r.left, area.left, area.right - w);
  const int32_t y = std::clamp(r.top, area.top, area.bottom - h);
  return {x, y, x + w, y + h};
}

// The left edge of the dialog opened at `x`: kept, unless a window it opens would lie under it
// with no room beside it there, and an edge of the screen leaves room beside it for every one.
int32_t DialogLeftWithRoom(plat::Hwnd dialog, int32_t x, int32_t y) {
  if (MdiClientWindow == nullptr) return x;
  const plat::Rect area = FrameClientOnScreen();
  const plat::Rect room = plat::VisibleArea(dialog);
  y = std::max(y, room.top);
  const struct {
    bool opens;
    int32_t id;
    PolarWindowSize least;
  } windows[] = {{true, kWinSystemPolarPlots, kSystemPolarReadable},
                 {SystemPolarShowFlags[0] == 1, kWinHorizontalPolar, kPolarViewsReadable},
                 {SystemPolarShowFlags[1] == 1, kWinVerticalPolar, kPolarViewsReadable},
                 {SystemPolarShowFlags[2] == 1, kWinBalloonRotation, kBalloonReadable}};
  const auto room_for_all = [&](int32_t left) {
    const plat::Rect at{left, y, left + kDialogWidth, y + kDialogHeight};
    plat::Point unused;
    for (const auto& w : windows)
      if (w.opens && !PlaceClearOf(OpeningRect(w.id, w.least, area), at, area, &unused))
        return false;
    return true;
  };
  if (room_for_all(x)) return x;
  int32_t edges[2] = {room.left, room.right - kDialogWidth};
  if (std::abs(edges[1] - x) < std::abs(edges[0] - x)) std::swap(edges[0], edges[1]);
  for (const int32_t edge : edges)
    if (room_for_all(edge)) return edge;
  return x;
}

}  // namespace

plat::Hwnd OpenSystemPolarDialog() {
  plat::Hwnd dialog = OpenWindow(kWinSystemPolar);
  if (dialog == nullptr) {
    dialog = plat::CreateDialog(SystemPolarTemplate(), FrameWindow, SystemPolarDialogProc);
    WindowHandleTable[kWinSystemPolar] = dialog;
    if (dialog == nullptr) return nullptr;
    CurrentTabPage = dialog;
    // The platform keeps the frame's dialogs below its menu bar, the start place included.
    const WindowRect at = WindowGeometryTable[kSystemPolarGeometryEntry];
    // Read before the dialog is shown: the platform's move below the menu bar is remembered.
    const plat::Rect asked{at.x, at.y, at.x + kDialogWidth, at.y + kDialogHeight};
    if (IsUsersPlace(kSystemPolarGeometryEntry, asked, plat::VisibleArea(dialog)))
      g_openedAtProgramsPlace.reset();
    else
      g_openedAtProgramsPlace = plat::Point{at.x, at.y};
    ShowWindowAt(dialog, DialogLeftWithRoom(dialog, at.x, at.y), at.y, kDialogWidth,
                 kDialogHeight);
  }
  return dialog;
}

void KeepPolarDialogOffHorizontalView() {
  const std::optional<plat::Point> asked = g_openedAtProgramsPlace;
  g_openedAtProgramsPlace.reset();
  const plat::Hwnd dialog = OpenWindow(kWinSystemPolar);
  if (!asked || dialog == nullptr) return;
  if (!IsOpen(kWinHorizontalPolar) && !IsOpen(kWinSystemPolarPlots) &&
      !IsOpen(kWinVerticalPolar) && !IsOpen(kWinBalloonRotation))
    return;
  const plat::Rect shown = plat::GetWindowRect(dialog);
  // Every window the dialog draws into counts, the "System Polar Plots" window as much as the
  // views.
  ShowWindowOffPlotAxis(dialog, kSystemPolarGeometryEntry, asked->x, asked->y, shown.Width(),
                        shown.Height(),
                        {kWinHorizontalPolar, kWinSystemPolarPlots, kWinVerticalPolar,
                         kWinBalloonRotation});
}

}  // namespace kv
