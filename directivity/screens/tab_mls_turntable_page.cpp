/*
 * Runs the turntable measurement page: its controls, its status panels and the automatic run that
 * measures one angle after another. TAB_MLS_Turntable hands each message to a handler. In a run
 * StartAngle starts a measurement and a dwell timer, AdvanceRun turns the table once both have
 * ended, and the move timer leads back to StartAngle. The state lives in g for the page's life and
 * in shared globals such as Turntable and MlsSettings. OnInitDialog installs the acquisition's
 * hooks, and OnDestroy must take them out before the recording block is freed.
 */
#include "directivity/screens/tab_mls_turntable_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "crossover/networks/checked_number_edits.h"
#include "data/directivity_balloon.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/turntable_acquisition.h"
#include "directivity/processing/turntable_impulse.h"
#include "directivity/processing/turntable_ir_file.h"
#include "directivity/processing/turntable_link.h"
#include "measurement/processing/calibration_curves.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/page_value_checks.h"
#include "measurement/screens/frequency_pages.h"
#include "measurement/screens/impulse_window.h"
#include "measurement/screens/mls_acquire_page.h"
#include "numerics/signals.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "numerics/time_windows.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "records/polar_scale_texts.h"
#include "records/record_text.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {

namespace {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;
namespace Msg = plat::Msg;

// OnCommand compares the low word of a command with these ids, and the page reaches its controls
// through them.
enum : int32_t {
  kIdRunStatusPanel = 104,
  kIdOutputText = 108,
  kIdAnglePanel = 109,
  kIdPreEmphasisState = 114,
  kIdRunMls = 10102,
  kIdRate = 10120,
  kIdOutputLevel = 10125,
  kIdMeter = 10128,
  kIdClearSpl = 10137,
  kIdRunAbort = 10138,
  kIdLength = 10144,
  kIdConnectionPanel = 10147,
  kIdWindowType = 10148,
  kIdWidth = 10149,
  kIdMinus10 = 10150,
  kIdIrToSpl = 10151,
  kIdSmoothing = 10158,
  kIdAddDb = 10170,
  kIdSetZero = 10173,
  kIdMinus1 = 10176,
  kIdConnect = 10177,
  kIdHorizontal = 10184,
  kIdVertical = 10185,
  kIdManualAbort = 10190,
  kIdPhase = 10192,
  kIdShowWindow = 10193,
  kIdStride5 = 10194,
  kIdPolarFrequency = 10195,
  kIdPlus10 = 10196,
  kIdStride10 = 10197,
  kIdClearAnsi = 10198,
  kIdSavedIr = 10199,
  kIdPlus1 = 10200,
  kIdPort = 10221,
  kIdMinus180 = 10222,
  kIdPlusFine = 10226,
  kIdMinusFine = 10227,
  kIdPreEmphasis = 10228,
  kIdBothChannels = 10229,
  kIdTime = 10230,
  kIdPlus5 = 10231,
  kIdFrontWnd = 10235,
  kIdFrontText = 10236,
  kIdCutoff = 10370,
  kIdQ = 10371,
  kIdSlope = 10372,
  kIdMatchedFilter = 10373,
  kIdExecute = 10379,
  kIdPlus180 = 10400,
  kIdLowestLevel = 10552,
  kIdStepUp = 10553,
  kIdShowSource = 10631,
  kIdCsd = 10632,
  kIdXy = 10633,
  kIdByHand = 10634,
  kIdByLink = 10635,
  kIdSaveAtAngle = 10636,
  kIdUseForCad = 10637,
  kIdSaveIrs = 10638,
  kIdLoadIrs = 10639,
  kIdIrsToSpls = 10640,
  kIdIrDelay = 10641,
  kIdBalloonAdd = 10642,
  kIdBalloonGain = 10643,
  kIdPerformance = 10800,
  kIdCsdHorizontal = 10801,
  kIdPolarSpl = 10802,
  kIdShowAll = 10803,
  kIdCsdVertical = 10804,
  kIdShowVertical = 10805,
  kIdShowHorizontal = 10806,
  kIdShowEarly = 10807,
  kIdMinus5 = 1825,
};

constexpr const char* kTtControl = "TT Control";
constexpr const char* kTtControlRunMls = "TT COntrol";
// The order is that of CtaDisplaySource, 0 to 6: the index selected in the list is stored as it
// is.
constexpr const char* kShowSourceNames[7] = {
    "Default Driver File", "Woofer Driver File",    "U/Bass Driver File", "Midrange Driver File",
    "Tweeter Driver File", "S/Tweeter Driver File", "Project File"};

constexpr plat::Colour kYellow = plat::Rgb(255, 255, 64);
constexpr plat::Colour kRed = plat::Rgb(255, 0, 0);
constexpr plat::Colour kGreen = plat::Rgb(0, 255, 0);
constexpr plat::Colour kCyan = plat::Rgb(128, 255, 255);
constexpr plat::Colour kPanelBlue = plat::Rgb(158, 194, 216);

enum class PanelKind : int32_t { Angle, RunStatus, Connection };

// One status panel: its own window over the template's static, the state it shows.
struct Panel {
  Hwnd window = nullptr;
  // For the angle and run panels: 1 spinning, 2 measuring, 3 completed, 4 aborted, and any other
  // value the plain angle display.
  int32_t state = 0;
};

// The page that exists, its panels, meter and recording block.
struct PageState {
  Hwnd page = nullptr;
  Hwnd meter = nullptr;
  Panel angle;
  Panel runStatus;
  Panel connection;  // state: 0 plain, 1 "Selected Port", 2 connected
  // The page owns the block and the acquisition gets its bare address, so the acquisition has to
  // be detached before this is reset.
  std::unique_ptr<uint8_t[]> recording;
  // Echo guards of the two window-length edits: 0 while the page writes the other edit.
  int32_t timeEchoEnabled = 1;
  // Writing an edit from code raises the same change notification as typing does. Without these
  // guards the width would set the time and the time the width again, each time with a rounded or
  // cut text.
  int32_t widthEchoEnabled = 1;
  // The automatic run's angle: the dwell time has passed / the angle's conversion has ended.
  bool dwellPassed = false;
  // The two events come in either order. Each handler sets its own flag and goes on only if the
  // other flag is already set, so the table turns once per angle.
  bool angleMeasured = false;
  // While the page fills its controls: their notifications change nothing.
  bool initialising = false;
  // The table's angle when the impulse in the In channel was measured (-1 unknown: none yet, a
  // saved capture), and the angle of the run under way.
  int32_t impulseAngle = -1;
  // Kept apart from impulseAngle because the user can step the table while a single run is still
  // under way. AfterExtraction copies it once the impulse exists.
  int32_t runStartAngle = -1;
};
// There is one page at a time. The opening and the closing of the page both put this back to its
// defaults.
PageState g;

char g_connectionTexts[2][32] = {"Disconnected", ""};

// ---- Panels ------------------------------------------------------------------------

void DrawPanelText(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  dc.TextOut(x, y, text);
}

// Serves both the angle panel and the run panel; the caller passes the angle that belongs to the
// panel. The states 1, 3 and 4 show no angle.
void DrawAngleState(plat::Dc& dc, int32_t state, int32_t angle, bool runPanel) {
  char degrees[32];
  std::snprintf(degrees, sizeof degrees, "%d deg", angle);
  const plat::Rect r{0, 0, 79, 50};
  switch (state) {
    case 1:
      dc.FillRect(r, plat::SolidBrush(kRed));
      DrawPanelText(dc, 2, 17, "Spinning....");
      return;
    case 2:
      dc.FillRect(r, plat::SolidBrush(kGreen));
      DrawPanelText(dc, 3, 1, "Measuring");
      DrawPanelText(dc, 5, 17, "At Angle");
      DrawPanelText(dc, 10, 32, degrees);
      return;
    case 3:
      dc.FillRect(r, plat::SolidBrush(kCyan));
      DrawPanelText(dc, 3, 1, Turntable.horizontalPlane == 1 ? "Horizontal" : "Vertical");
      DrawPanelText(dc, 5, 17, "Run");
      DrawPanelText(dc, 3, 32, "Completed");
      return;
    case 4:
      dc.FillRect(r, plat::SolidBrush(kYellow));
      DrawPanelText(dc, 3, 1, "Current");
      DrawPanelText(dc, 5, 17, "Run");
      DrawPanelText(dc, 3, 32, "Aborted");
      return;
    default:
      dc.FillRect(r, plat::SolidBrush(kYellow));
      DrawPanelText(dc, 10, 1, "Current");
      DrawPanelText(dc, 15, 17, "Angle");
      DrawPanelText(dc, 10, 32, degrees);
      (void)runPanel;
      return;
  }
}

// State 1 stays on the blue ground and leaves early. Otherwise the colour tells the link's state:
// green for state 2 or a marked connection, red for none. The port name appears in states 1 and 2.
void DrawConnection(plat::Dc& dc, int32_t state) {
  const plat::Rect r{0, 3, 150, 26};
  dc.FillRect(r, plat::SolidBrush(kPanelBlue));
  if (state == 1) {
    DrawPanelText(dc, 5, 6, g_connectionTexts[0]);
    DrawPanelText(dc, 95, 6, g_connectionTexts[1]);
    return;
  }
  // State 2 is painted by the connection itself, before the link marks itself connected.
  dc.FillRect(r, plat::SolidBrush(state == 2 || Turntable.connected == 1 ? kGreen : kRed));
  DrawPanelText(dc, 5, 6, g_connectionTexts[0]);
  if (state == 2) DrawPanelText(dc, 90, 6, g_connectionTexts[1]);
}

// Matches a handle with the page's three panels. A null handle or a window of another page gives
// null, and the painters built on it then do nothing.
Panel* PanelOf(Hwnd w) {
  for (Panel* p : {&g.angle, &g.runStatus, &g.connection})
    if (p->window != nullptr && p->window == w) return p;
  return nullptr;
}

// BeginPaint and EndPaint are called as a pair even when the panel is unknown, since a paint
// message that is not answered that way would keep coming back.
LResult PanelProc(Hwnd w, plat::Message m, WParam wp, LParam lp) {
  if (m != Msg::Paint) return plat::DefWindowProc(w, m, wp, lp);
  plat::Dc* dc = plat::BeginPaint(w);
  Panel* p = PanelOf(w);
  if (dc != nullptr && p != nullptr) {
    dc->SetBkMode(plat::BkMode::Transparent);
    dc->SetTextColour(plat::Rgb(0, 0, 0));
    // Three lines 15 pixels apart fill the panel's 50.
    plat::Font font{};
    std::snprintf(font.face, sizeof font.face, "Arial");
    font.height = 12;
    font.weight = 700;
    dc->SelectFont(font);
    if (p == &g.connection)
      DrawConnection(*dc, p->state);
    else
      DrawAngleState(*dc, p->state, p == &g.angle ? Turntable.currentAngle : Turntable.runAngle,
                     p == &g.runStatus);
  }
  plat::EndPaint(w);
  return 0;
}

LResult MeterProc(Hwnd w, plat::Message m, WParam wp, LParam lp) {
  // The paint pair marks the window as drawn; the meter itself is then painted through the window
  // handle. Both peaks are divided by the same divisor, so they stay comparable.
  if (m == Msg::Paint) {
    plat::BeginPaint(w);
    plat::EndPaint(w);
    PaintLevelMeterWithMark(w, MlsRun.refPeakLevel / MlsRun.meterDivisor,
                            MlsRun.inPeakLevel / MlsRun.meterDivisor);
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

// A window of class `name` over the template's control `id`.
Hwnd CreateOver(Hwnd page, int32_t id, const char* name, plat::WndProc proc) {
  // One flag per window procedure: the meter has its own class and the three panels share one. A
  // class is registered once for the life of the program, not once per page, and a failed
  // registration is tried again at the next call.
  static bool registered[2] = {false, false};
  bool& done = registered[proc == MeterProc ? 0 : 1];
  if (!done) {
    plat::WindowClass wc;
    wc.name = name;
    wc.proc = proc;
    done = plat::RegisterClass(wc);
  }
  const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(page, id));
  return plat::CreateWindow(name, "", plat::kStyleVisible, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, page);
}

void Repaint(Hwnd panel) {
  if (panel == nullptr) return;
  // The update makes the panel paint at once. A state set just before a measurement or a move is
  // thus on the screen before that work starts.
  plat::InvalidateWindow(panel, true);
  plat::UpdateWindow(panel);
}

void PaintAngle(int32_t state) { PaintAnglePanel(g.angle.window, state); }
void PaintRun(int32_t state) { PaintRunStatusPanel(g.runStatus.window, state); }

void PaintConnected(const char* portName) {
  std::snprintf(g_connectionTexts[0], sizeof g_connectionTexts[0], "Connected");
  std::snprintf(g_connectionTexts[1], sizeof g_connectionTexts[1], "%s", portName);
  g.connection.state = 2;
  Repaint(g.connection.window);
}

void PaintSelectedPort() {
  // Fills both lines before the state changes and the panel is repainted, because DrawConnection
  // reads the texts at paint time. The index is held to 0..11, the range of the port names.
  std::snprintf(g_connectionTexts[0], sizeof g_connectionTexts[0], "Selected Port");
  std::snprintf(g_connectionTexts[1], sizeof g_connectionTexts[1], "%s",
                TurntablePortNames[size_t(std::clamp(Turntable.portIndex, 0, 11))]);
  g.connection.state = 1;
  Repaint(g.connection.window);
}

void PaintMeter() {
  if (g.meter != nullptr)
    PaintLevelMeterWithMark(g.meter, MlsRun.refPeakLevel / MlsRun.meterDivisor,
                            MlsRun.inPeakLevel / MlsRun.meterDivisor);
}

void PaintAnglePanelState(Hwnd panel, int32_t state) { PaintAnglePanel(panel, state); }
void PaintRunStatusPanelState(Hwnd panel, int32_t state) { PaintRunStatusPanel(panel, state); }

// ---- Controls ------------------------------------------------------------------------

void SetCheck(Hwnd page, int32_t id, int32_t flag) { plat::CheckDlgButton(page, id, flag == 1); }

void Toggle(Hwnd page, int32_t id, int32_t& flag) {
  // The stored flag decides and the check box follows it. Any value other than 1 counts as off, so
  // it becomes 1.
  flag = flag == 1 ? 0 : 1;
  SetCheck(page, id, flag);
}

// The text edits whose texts the page keeps in the MLS settings' fields. The edits take whatever
// is typed: a text longer than its field is refused whole when the edit is left or a command
// would read it, never cut to its first characters.
constexpr TypedEdit kTypedEdits[] = {
    {kIdIrDelay, CheckedText::PulseDelay},   {kIdPreEmphasis, CheckedText::PreEmphasis},
    {kIdAddDb, CheckedText::AddDb},          {kIdWidth, CheckedText::WindowWidth},
    {kIdFrontText, CheckedText::FrontWindow}, {kIdCutoff, CheckedText::FilterCutoff},
    {kIdQ, CheckedText::FilterQ},            {kIdSlope, CheckedText::FilterSlope}};

// The edits whose stored texts the views and the balloon read when they draw or convert: the
// polar scale's lowest level and step and the balloon's "Add dB". A keystroke's text is stored
// only when its check passes; leaving the edit with another shows the refusal and puts back,
// into the edit and the stored text, the text last accepted (shown at opening or left with),
// whole. Each edit holds no more characters than its text keeps.
struct StoredTextEdit {
  int32_t id;
  char* text;
  // The field's size with its terminating zero: the longest text it can keep is one character
  // shorter.
  size_t size;
  const char* name;
  // Returns the refusal to show, or an empty text when the value is accepted.
  std::string (*fault)(const char* text);
};
const StoredTextEdit kStoredTextEdits[] = {
    {kIdLowestLevel, PolarLowestLevelText, sizeof PolarLowestLevelText, kPolarLowestLevelRange.name,
     [](const char* t) { return PolarScaleTextFault(kPolarLowestLevelRange, t); }},
    {kIdStepUp, PolarStepUpText, sizeof PolarStepUpText, kPolarStepUpRange.name,
     [](const char* t) { return PolarScaleTextFault(kPolarStepUpRange, t); }},
    {kIdBalloonGain, TurntableAddDbText, sizeof TurntableAddDbText, "Add dB",
     [](const char* t) { return LevelOffsetTextFault(t); }},
};

// The refusal of a stored text edit's whole text: its value's, else one longer than its field.
std::string StoredTextFault(const StoredTextEdit& e, const std::string& typed) {
  // The value's own refusal comes first. The length is tested only for a text whose value passes,
  // because copying that text would cut it.
  std::string fault = e.fault(typed.c_str());
  return fault.empty() ? TextLengthFault(e.name, typed, e.size - 1) : fault;
}

// One text per entry of kStoredTextEdits, under the same index. It moves only when the page is
// filled or an edit is left with a text that passes, not with each keystroke.
std::string g_acceptedStoredTexts[std::size(kStoredTextEdits)];

void ShowStoredTextEdits(Hwnd page) {
  for (size_t k = 0; k < std::size(kStoredTextEdits); ++k) {
    const StoredTextEdit& e = kStoredTextEdits[k];
    g_acceptedStoredTexts[k] = std::string(FieldText(e.text, e.size));
    plat::SetDlgItemText(page, e.id, g_acceptedStoredTexts[k]);
  }
}

// A notification of one of kStoredTextEdits; false when `id` is none of them.
bool StoredTextEditNotified(Hwnd page, int32_t id, uint32_t code) {
  for (size_t k = 0; k < std::size(kStoredTextEdits); ++k) {
    const StoredTextEdit& e = kStoredTextEdits[k];
    if (e.id != id) continue;
    // Two levels are kept: the field follows each passing keystroke, so the views can use it at
    // once, while the accepted text waits for the edit to be left. Starting from \"90\", a passing
    // text on the way to a refused one is stored for a moment, but leaving the edit brings back
    // \"90\".
    const std::string typed = plat::GetDlgItemText(page, id);
    const std::string fault = StoredTextFault(e, typed);
    const bool passes = fault.empty();
    if (code == plat::Notification::EditChange && passes) CopyFieldText(e.text, e.size, typed);
    // A text longer than the field is never held cut: the field keeps the accepted one.
    if (code == plat::Notification::EditChange && typed.size() >= e.size)
      CopyFieldText(e.text, e.size, g_acceptedStoredTexts[k]);
    if (code == plat::Notification::KillFocus) {
      std::string& accepted = g_acceptedStoredTexts[k];
      if (passes) {
        accepted = typed;
      } else {
        plat::MessageBox(page, fault, "Kelvanora Message", plat::MbIcon::Warning);
        // Both copies are restored, or the field would keep the last passing keystroke while the
        // edit shows the accepted text.
        CopyFieldText(e.text, e.size, accepted);
        plat::SetDlgItemText(page, id, accepted);
      }
    }
    // True for every notification code of these edits, so OnCommand does not look at the id again.
    return true;
  }
  return false;
}

// The polar frequency edit: the project's text of it, held to the project's range of that text.
CheckedNumberEdit PolarFrequencyEdit() {
  return {kIdPolarFrequency, CtaPolarFrequencyText(), size_t(kCtaPolarFrequencyTextSize),
          kCtaPolarFrequencyTextSize - 1, &project_numbers::kPolarFo, 0};
}

void RepaintWindow(WindowId id) {
  // Marks the window for repainting if it is open; a closed window is left closed.
  if (Hwnd w = WindowHandle(id)) plat::InvalidateWindow(w, true);
}

void RepaintDisplayWindows() {
  for (WindowId id : {kWinCsdHorizontal, kWinCsdVertical, kWinPerformanceSpl, kWinPolarSpl})
    RepaintWindow(id);
}

// The CSD window of the plane, the performance window and the polar window.
void RepaintPlaneWindows() {
  RepaintWindow(Turntable.horizontalPlane == 1 ? kWinCsdHorizontal : kWinCsdVertical);
  RepaintWindow(kWinPerformanceSpl);
  RepaintWindow(kWinPolarSpl);
}

// Opens a window that does not exist yet and repaints one that does, so a second click does not
// create a second window.
void OpenOrRepaint(WindowId id, int32_t (*create)()) {
  if (Hwnd w = WindowHandle(id))
    plat::InvalidateWindow(w, true);
  else
    create();
}

// A text that begins with no number reads as 0 and shows as OFF.
void ShowPreEmphasisState(Hwnd page) {
  plat::SetDlgItemText(page, kIdPreEmphasisState,
                       std::atof(MlsSettings.preEmphasisText) > 0.0 ? "Pre-emphasis ON"
                                                                    : "Pre-emphasis OFF");
}

void ShowOutputLevel(Hwnd page) {
  char text[64];
  OutputLevelText(MlsSettings.outputLevel, text, sizeof text);
  plat::SetDlgItemText(page, kIdOutputText, text);
}

void ShowDisplaySelection(Hwnd page) {
  // The order of the ids gives the selection value: 0 all, 1 early, 2 horizontal, 3 vertical.
  const int32_t ids[4] = {kIdShowAll, kIdShowEarly, kIdShowHorizontal, kIdShowVertical};
  for (int32_t k = 0; k < 4; ++k) plat::CheckDlgButton(page, ids[k], CtaDisplaySelection() == k);
}

// Each pair tests one value and its opposite, so one button of a pair is checked whatever number
// is stored. Apart from 1, the pairs fall back to 5 degrees, vertical, CSD and the link.
void ShowRadios(Hwnd page) {
  plat::CheckDlgButton(page, kIdStride5, Turntable.tenDegreeStride != 1);
  plat::CheckDlgButton(page, kIdStride10, Turntable.tenDegreeStride == 1);
  plat::CheckDlgButton(page, kIdHorizontal, Turntable.horizontalPlane == 1);
  plat::CheckDlgButton(page, kIdVertical, Turntable.horizontalPlane != 1);
  ShowDisplaySelection(page);
  plat::CheckDlgButton(page, kIdCsd, CtaMapStyle() != 1);
  plat::CheckDlgButton(page, kIdXy, CtaMapStyle() == 1);
  plat::CheckDlgButton(page, kIdByHand, TurntableHandMode() == 1);
  plat::CheckDlgButton(page, kIdByLink, TurntableHandMode() != 1);
}

void ShowChecks(Hwnd page) {
  const MlsAcquisitionSettings& s = MlsSettings;
  const struct {
    int32_t id, flag;
  } checks[] = {{kIdPhase, s.showPhase},          {kIdBothChannels, s.bothChannels},
                {kIdSavedIr, s.useSavedBuffer},   {kIdUseForCad, TurntableUseForCad},
                {kIdShowWindow, s.showTimeWindow}, {kIdFrontWnd, s.frontWindowOn},
                {kIdMatchedFilter, s.matchedFilterActive}};
  for (const auto& c : checks) SetCheck(page, c.id, c.flag);
}

// The window time of the width ("%f" cut to 7 characters) into its edit, without echo; a width
// the edit refuses leaves the time shown.
void ShowWindowTime(Hwnd page) {
  const std::string time =
      WindowTimeTextOfWidth(MlsSettings.windowWidthText, double(MlsRateHz(MlsSettings)));
  if (time.empty()) return;
  CopyFieldText(MlsSettings.windowTimeText, time);
  // With the guard down, the notification of this write ends in WindowTimeChanged at once.
  // Otherwise the time, cut to its field, would be turned back into a width and replace the one
  // the user is typing.
  g.timeEchoEnabled = 0;
  plat::SetDlgItemText(page, kIdTime, MlsSettings.windowTimeText);
  g.timeEchoEnabled = 1;
}

// The counterpart of ShowWindowTime: the guard keeps WindowUpdate from taking the width again and
// rewriting the time that is being typed.
void ShowWidth(Hwnd page) {
  g.widthEchoEnabled = 0;
  plat::SetDlgItemText(page, kIdWidth, MlsSettings.windowWidthText);
  g.widthEchoEnabled = 1;
}

// The window's end, the windows, slot 22 and the impulse window after a window change.
void ApplyTimeWindow() {
  // The end is the window's start plus the span of the width text, so it has to be worked out
  // again after either one changes. The windows are then made anew before the slot and the impulse
  // window are shown.
  ImpulseViewState.windowEnd =
      WindowSpanOf(MlsSettings.windowWidthText) + ImpulseViewState.windowStart;
  GenerateMlsTimeWindows();
  if (MlsSettings.showTimeWindow == 1) ShowCurveSlot(kTimeWindowSlot, true);
  RefreshImpulseWindow();
}

// The common step after a change of the width, the window type or the front window. It reads the
// width from the edit again, so the other controls can call it without knowing the width.
void WindowUpdate(Hwnd page) {
  if (g.widthEchoEnabled != 1) return;
  TakeTypedText(page, kIdWidth, CheckedText::WindowWidth);
  ShowWindowTime(page);
  ApplyTimeWindow();
}

// The time edit left: a refused time puts the last accepted width back, shown with its time.
bool LeaveWindowTime(Hwnd page) {
  // Returns true when the time was refused, which OnCommand uses to stop the command that was
  // about to read it.
  if (!RefuseUnacceptedWindowTime(page, double(MlsRateHz(MlsSettings)), kIdTime)) return false;
  ShowWidth(page);
  ShowWindowTime(page);
  ApplyTimeWindow();
  return true;
}

void WindowTimeChanged(Hwnd page) {
  if (g.timeEchoEnabled != 1) return;
  // A time longer than its field is not taken: leaving the edit refuses it.
  if (HoldsOverlongText(page, kIdTime)) return;
  // The text is stored as typed, even if it is no usable time yet. The width changes only when the
  // check below passes, so half-typed times leave the window as it was.
  CopyFieldText(MlsSettings.windowTimeText, plat::GetDlgItemText(page, kIdTime));
  const double rate = double(MlsRateHz(MlsSettings));
  double ms = 0.0;
  // A time is typed through others ("nan" through "n"): only one the check takes sets a width.
  if (!WindowTimeTextFault(MlsSettings.windowTimeText, rate, &ms).empty()) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d", WindowWidthOfTime(ms, rate));
  // Limits the width to 7 characters before it goes into its field; the buffer has 32, so the
  // index is inside it.
  text[7] = '\0';
  CopyFieldText(MlsSettings.windowWidthText, text);
  ShowWidth(page);
  ApplyTimeWindow();
}

// After the rate or the sequence length changed: the variable windows brought inside the new
// record (and said), the time windows made and shown for the new sequence, with the width's
// time at the rate.
void FitToRecord(Hwnd page) {
  FitVariableWindowsToRecord(page, {0, 0});
  ShowWindowTime(page);
  ApplyTimeWindow();
}

// The settings a load or a saved capture changed, back into their controls.
void ShowSettings(Hwnd page) {
  // The lists are set by index, so they must have been filled before. ShowWidth comes before
  // ShowWindowTime because the time is worked out from the width.
  const MlsAcquisitionSettings& s = MlsSettings;
  plat::ComboSetCurSel(page, kIdRate, s.sampleRate);
  plat::ListSetCurSel(page, kIdLength, s.length);
  plat::ComboSetCurSel(page, kIdSmoothing, s.smoothing);
  plat::ComboSetCurSel(page, kIdWindowType, s.windowType);
  plat::SetDlgItemText(page, kIdAddDb, s.addDbText);
  KeepUsableAddDb();
  ShowWidth(page);
  ShowWindowTime(page);
  ShowRadios(page);
  plat::ComboSetCurSel(page, kIdShowSource, std::clamp(CtaDisplaySource, 0, 6));
}

// The single run and the automatic run accept these two rates alone. The list offers more of them,
// so the test is made when a run is asked for.
bool RateAllowed() {
  const uint32_t rate = MlsRateHz(MlsSettings);
  return rate == 48000 || rate == 96000;
}

void Inform(const char* text, const char* title) {
  plat::MessageBox(FrameWindow, text, title, plat::MbIcon::Information);
}

// ---- Automatic run --------------------------------------------------------------------

void StartAngle(Hwnd page);

// The run ends at the angle it reached: timers killed, the cycle abandoned, the stop pair,
// "Aborted".
void AbortRun(Hwnd page) {
  // The timers go first, so that no tick can start another move or measurement while the run is
  // taken down. AfterFailure, a failed start and a failed move all end here, as does the Abort
  // button.
  KillTurntableTimer(page, TurntableMoveTimer);
  KillTurntableTimer(page, TurntableDwellTimer);
  AbandonMlsRun();
  StopTurntable();
  Turntable.moving = 0;
  Turntable.autoRunActive = 0;
  Turntable.runAngle = 0;
  // OnExecute turns back while the device is marked busy, so a mark left over from the abandoned
  // cycle would block the next run.
  WaveIoState.deviceBusy = 0;
  PaintRun(4);
}

// The angle's measurement: dwell timer armed, the cycle started.
void StartAngle(Hwnd page) {
  PaintRun(0);
  // Both flags are cleared before the timer and the cycle start, since either of them may set its
  // flag from then on. A flag left from the last angle would turn the table during a measurement.
  g.dwellPassed = false;
  g.angleMeasured = false;
  ArmTurntableTimer(page, TurntableDwellTimer, kTurntableDwellMs);
  WaveIoState.deviceBusy = 0;
  PaintRun(2);
  // A result other than 0 means that the cycle did not start. No end of measurement would follow
  // and the run would wait for ever, so it is aborted.
  if (StartTurntableMlsRun(page) != 0) AbortRun(page);
}

// The dwell time has passed and the angle is converted: the next angle or the end.
void AdvanceRun(Hwnd page) {
  // The angle is counted up before the move, so it already names the one the table is turning to.
  // The count rises whichever way the table turns.
  Turntable.runAngle += Turntable.tenDegreeStride == 1 ? 10 : 5;
  // 360 degrees is measured as an angle of its own. At 5 degrees the run ends when the count
  // reaches 365, after 73 angles; at 10 degrees it ends at 370, after 37.
  if (Turntable.runAngle >= 365) {
    Turntable.autoRunActive = 0;
    Turntable.runAngle = 0;
    Turntable.moving = 0;
    PaintRun(3);
    return;
  }
  const int32_t step = Turntable.tenDegreeStride == 1 ? 10 : 5;
  const int32_t direction = Turntable.autoDirection == 1 ? 1 : -1;
  // The run goes on in OnMoveTimer when the move has ended. A move that cannot be sent gets no
  // such tick, so the run is aborted here.
  if (SendTurntableMove(page, g.angle.window, g.runStatus.window, step, direction) != 0)
    AbortRun(page);
}

void OnExecute(Hwnd page) {
  // The tests run from the cheapest to those that look at the whole record, and nothing has
  // changed yet when one of them turns the run down. A busy device is ignored without a message.
  if (WaveIoState.deviceBusy == 1) return;
  if (MlsSettings.useSavedBuffer == 1) {
    Inform(kTurntableSavedIrText, kTtControl);
    return;
  }
  if (CtaMapStyle() == 1) {
    Inform(kTurntableCsdText, kTtControl);
    RepaintWindow(kWinCsdHorizontal);
    RepaintWindow(kWinCsdVertical);
    return;
  }
  if (Turntable.connected != 1) {
    Inform("Please Connect RS232 Link", kTurntableControllerTitle);
    return;
  }
  if (!RateAllowed()) {
    Inform(kTurntableRateText, kTtControl);
    return;
  }
  if (CheckTurntableRunWindow(page) != 0) return;
  // The window every angle is converted through, said before the run.
  if (const std::string note = TakeTurntableConversionNote(); !note.empty())
    Inform(note.c_str(), kTtControl);
  // Between two measurements the device is not busy, so Execute can arrive during a run. The old
  // run has to be stopped completely, or its timers would drive the new one.
  if (Turntable.autoRunActive == 1 || Turntable.moving == 1) {
    // A restart: the old run's timers and cycle go first, and the table stops.
    KillTurntableTimer(page, TurntableMoveTimer);
    KillTurntableTimer(page, TurntableDwellTimer);
    AbandonMlsRun();
    StopTurntable();
    Turntable.moving = 0;
  }
  Turntable.autoRunActive = 1;
  // The first angle is measured where the table stands, with no move before it.
  Turntable.runAngle = 0;
  StartAngle(page);
}

void OnDwellTimer(Hwnd page) {
  // The timer is used for one tick, but a window timer repeats until it is killed. A tick that was
  // already waiting when the run was aborted ends at the next test.
  KillTurntableTimer(page, TurntableDwellTimer);
  if (Turntable.autoRunActive != 1) return;
  g.dwellPassed = true;
  if (g.angleMeasured) AdvanceRun(page);
}

void OnMoveTimer(Hwnd page) {
  KillTurntableTimer(page, TurntableMoveTimer);
  // The move is closed before anything else. In a run the next measurement follows directly; after
  // a manual move the angle panel goes back to its plain display.
  FinishTurntableMove();
  if (Turntable.autoRunActive == 1) {
    StartAngle(page);
    return;
  }
  PaintAngle(0);
  Turntable.moving = 0;
}

// The acquisition's hooks.
void AfterExtraction(Hwnd page) {
  // Called when an impulse has been extracted, for single runs and automatic ones alike. The
  // impulse's angle is noted first, because AdvanceRun moves runAngle on to the next angle.
  PaintMeter();
  g.impulseAngle = Turntable.autoRunActive == 1 ? Turntable.runAngle : g.runStartAngle;
  if (Turntable.autoRunActive != 1) return;
  g.angleMeasured = true;
  if (g.dwellPassed) AdvanceRun(page);
}

void AfterFailure(Hwnd page) {
  PaintMeter();
  // One failed angle ends the whole automatic run; a single run leaves nothing to take down.
  if (Turntable.autoRunActive == 1) AbortRun(page);
}

void AfterConversion(Hwnd) {
  SelectMlsFrequencyPage(0);
  RepaintWindow(kWinDriverEditor);
  RepaintPlaneWindows();
}

// ---- Commands ------------------------------------------------------------------------

void OnManualStep(Hwnd page, int32_t step, int32_t direction) {
  // Steps 0 and 1 are fine moves for the motor and have no meaning when the table is turned by
  // hand.
  const bool fine = step == 0 || step == 1;
  if (TurntableHandMode() == 1) {
    if (fine) return;
    // By hand the page just keeps count. The angle stops at the ends and does not wrap: 350 plus
    // 180 gives 360, and 5 minus 10 gives 0.
    Turntable.currentAngle = std::clamp(Turntable.currentAngle + direction * step, 0, 360);
    PaintAngle(0);
    return;
  }
  if (Turntable.moving == 1) return;
  SendTurntableMove(page, g.angle.window, g.runStatus.window, step, direction);
}

void OnManualAbort(Hwnd page) {
  KillTurntableTimer(page, TurntableMoveTimer);
  StopTurntable();
  PaintAngle(0);
  Turntable.moving = 0;
  Turntable.currentAngle = 0;
}

// The slot of an angle: the angle taken modulo 360, 360 itself the last slot.
int32_t SlotOfAngle(int32_t angle) {
  // The double modulo also brings negative angles into range: -5 becomes 355 and slot 71, 365
  // becomes 5 and slot 1. 360 is kept out of it, so it gives slot 72 and not slot 0.
  if (angle != 360) angle = ((angle % 360) + 360) % 360;
  return angle / 5;
}

// "Save At Angle": an impulse measured at another angle than the table's is saved there only
// when the user confirms it.
void OnSaveAtAngle(Hwnd page) {
  const int32_t angle = Turntable.currentAngle;
  // An angle of -1 means that the impulse's origin is unknown, so there is nothing to compare and
  // no question is asked.
  if (g.impulseAngle >= 0 && g.impulseAngle != angle) {
    char text[320];
    std::snprintf(text, sizeof text, kSaveAtOtherAngleText, g.impulseAngle, angle, angle);
    if (plat::MessageBox(page, text, "Kelvanora Message", plat::MbIcon::Question,
                         plat::MbButtons::YesNo) != plat::kAnswerYes)
      return;
  }
  if (SaveTurntableImpulseAtSlot(page, SlotOfAngle(angle)) == 0) RepaintPlaneWindows();
}

void OnIrsToSpls(Hwnd page) {
  // The slots are 5 degrees apart, so a 10-degree set uses every second one.
  const int32_t stride = Turntable.tenDegreeStride == 1 ? 2 : 1;
  // Every slot's window is checked before the first is converted.
  if (CheckTurntableSetWindow(page, stride) != 0) return;
  CurveRings[kGroupSpl] = CurveRings[kGroupPhase] = CurveRings[kGroupGroupDelay] = 0;
  plat::SetCursor(page, plat::Cursor::Wait);
  // Only the slots that hold an impulse saved in the selected plane are converted; the rows of
  // the others stay.
  const bool horizontal = Turntable.horizontalPlane == 1;
  // The first refused slot ends the loop. Slots converted before it keep their new rows, which is
  // why the windows are repainted before the return.
  bool refused = false;
  for (int32_t slot = 0; slot <= 72 && !refused; slot += stride)
    if (TurntableSlotHoldsPlaneImpulse(slot, horizontal))
      refused = ProcessTurntableImpulse(page, slot) == 1;
  plat::SetCursor(page, plat::Cursor::Arrow);
  if (WindowHandle(kWinMlsFrequencyDomain) != nullptr) SelectMlsFrequencyPage(0);
  RepaintPlaneWindows();
  if (refused) return;
  // The conversion's note and the list of angles left out go into one message, with a line break
  // only when both are there.
  std::string said = TakeTurntableConversionNote();
  if (const std::string leftOut = TurntableLeftOutAnglesText(stride); !leftOut.empty())
    said += (said.empty() ? "" : "\n") + leftOut;
  if (!said.empty()) plat::MessageBox(page, said, "Kelvanora Message", plat::MbIcon::Information);
}

void OnClearSpl() {
  ClearMeasuredCurves();
  for (int32_t& r : CurveRings) r = 0;
  ClearMeasuredSystemRows();
  RepaintWindow(kWinMlsFrequencyDomain);
}

// The complex values get 1e-6, not 0, so a logarithm of their magnitude stays finite: 20 log10 of
// it is -120. The level rows go to 0 dB and the result curves to -50, over all slots of both
// planes.
void ClearPolarData(TurntablePolarData& d) {
  for (int32_t s = 0; s < kTurntableAngleSlots; ++s)
    for (int32_t k = 0; k < kTurntablePoints; ++k) {
      d.horizontal_complex[s][k] = ComplexFloat{1e-6f, 0.0f};
      d.vertical_complex[s][k] = ComplexFloat{1e-6f, 0.0f};
      d.horizontal_db[s][k] = 0.0f;
      d.vertical_db[s][k] = 0.0f;
    }
  for (auto& row : d.result_curves) std::fill(std::begin(row), std::end(row), -50.0f);
}

// Clears project record 1, the current driver and every driver slot, not just the source being
// shown. Records that do not exist are skipped.
void OnClearAnsi(Hwnd page) {
  if (ProjectSlotRecords[0] != nullptr)
    ClearPolarData(reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)->turntable);
  DriverRecord* drivers[1 + kDriverSlotCount] = {CurrentDriverRecord};
  for (int32_t k = 0; k < kDriverSlotCount; ++k) drivers[k + 1] = DriverSlotRecords[k];
  for (DriverRecord* d : drivers) {
    if (d == nullptr) continue;
    ClearPolarData(d->turntable);
    d->turntable.state_words[0] = 0;  // the ANSI-data word
  }
  CtaDisplaySelection() = 0;
  ShowDisplaySelection(page);
  RepaintDisplayWindows();
}

// The selection concerns the performance window alone, so the other display windows are not
// repainted.
void SetDisplaySelection(Hwnd page, int32_t selection) {
  CtaDisplaySelection() = selection;
  ShowDisplaySelection(page);
  RepaintWindow(kWinPerformanceSpl);
}

void SetMapStyle(Hwnd page, int32_t style) {
  CtaMapStyle() = style;
  plat::CheckDlgButton(page, kIdCsd, style != 1);
  plat::CheckDlgButton(page, kIdXy, style == 1);
  RepaintWindow(kWinCsdHorizontal);
  RepaintWindow(kWinCsdVertical);
}

void OnRunMls(Hwnd page) {
  if (!RateAllowed()) {
    Inform(kTurntableRateText, kTtControlRunMls);
    return;
  }
  // A replayed capture was measured at no angle the page knows.
  g.runStartAngle = MlsSettings.useSavedBuffer == 1 ? -1 : Turntable.currentAngle;
  StartTurntableMlsRun(page);
}

// The commands that read the texts: an edit holding a text longer than its field is refused
// first.
bool ReadsTheTexts(int32_t id) {
  switch (id) {
    case kIdExecute:
    case kIdIrsToSpls:
    case kIdSaveIrs:
    case kIdRunMls:
    case kIdIrToSpl:
    case kIdSaveAtAngle:
      return true;
    default:
      return false;
  }
}

// Commands that stay live during an automatic run; true when `id` was one.
bool OnLiveCommand(Hwnd page, int32_t id, uint32_t code) {
  const bool edit = code == plat::Notification::EditChange;
  switch (id) {
    case kIdExecute:
      OnExecute(page);
      return true;
    case kIdRunAbort:
      AbortRun(page);
      return true;
    case kIdSavedIr:
      Toggle(page, id, MlsSettings.useSavedBuffer);
      return true;
    case kIdIrDelay:
      if (edit) TakeTypedText(page, id, CheckedText::PulseDelay);
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::PulseDelay);
      return true;
    case kIdBalloonAdd: {
      // An "Add dB" not yet left with a refused text: refused again, nothing converted.
      const StoredTextEdit& gain =
          *std::find_if(std::begin(kStoredTextEdits), std::end(kStoredTextEdits),
                        [](const StoredTextEdit& e) { return e.id == kIdBalloonGain; });
      // The edit's present text is tested, not the stored field. The field still holds the last
      // usable text, and the conversion would silently use that one.
      if (const std::string fault = StoredTextFault(gain, plat::GetDlgItemText(page, kIdBalloonGain));
          !fault.empty()) {
        plat::MessageBox(page, fault, "Kelvanora Message", plat::MbIcon::Warning);
        return true;
      }
      if (Turntable.tenDegreeStride == 1)
        ConvertBalloonToCurvesAlt(page);
      else
        ConvertBalloonToCurves(page);
      RepaintDisplayWindows();
      return true;
    }
    case kIdSaveIrs:
      SaveTurntableIrSet(page);
      return true;
    case kIdLoadIrs:
      // The In channel then holds the set's 0-degree impulse.
      if (LoadTurntableIrSet(page) == 1) g.impulseAngle = 0;
      return true;
    case kIdIrsToSpls:
      OnIrsToSpls(page);
      return true;
    case kIdClearSpl:
      OnClearSpl();
      return true;
    case kIdPolarFrequency:
      // A keystroke repaints the polar window only if its text was taken. Leaving the edit
      // repaints it only if the text was refused, because the frequency then goes back.
      if (edit && TakeCheckedNumberText(page, PolarFrequencyEdit())) RepaintWindow(kWinPolarSpl);
      if (code == plat::Notification::KillFocus &&
          RefuseCheckedNumberEdit(page, PolarFrequencyEdit()))
        RepaintWindow(kWinPolarSpl);
      return true;
    case kIdSaveAtAngle:
      if (Turntable.autoRunActive == 0) OnSaveAtAngle(page);
      return true;
    case kIdRate:
      return true;  // below, with its own guard
    default:
      return false;
  }
}

// The order of the tests matters: filling the page changes nothing, the rate has its own guard,
// the stored edits come next, then commands that would read an overlong text are stopped. After
// these come the commands allowed during a run, and last the controls that a run locks.
void OnCommand(Hwnd page, WParam wParam) {
  const int32_t id = int32_t(plat::LowWord(wParam));
  const uint32_t code = plat::HighWord(wParam);
  const bool edit = code == plat::Notification::EditChange;
  const bool selChange = code == plat::Notification::SelChange;
  MlsAcquisitionSettings& s = MlsSettings;
  if (g.initialising) return;
  if (id == kIdRate) {
    if (!selChange) return;
    if (Turntable.autoRunActive == 1 || WaveIoState.deviceBusy == 1) {
      // The list has already moved to the user's choice when this arrives, so the rate in use has
      // to be selected again.
      plat::ComboSetCurSel(page, kIdRate, s.sampleRate);  // the list keeps the rate in use
      return;
    }
    s.sampleRate = std::clamp(plat::ComboGetCurSel(page, kIdRate), 0, 7);
    FitToRecord(page);
    RedrawImpulseDistanceMarker();
    return;
  }
  if (StoredTextEditNotified(page, id, code)) return;
  // Refusing an overlong time also brings back the last accepted width and its time. The command
  // is not carried out and has to be clicked again.
  if (code == plat::Notification::Clicked && ReadsTheTexts(id) &&
      (RefuseOverlongTexts(page, kTypedEdits) ||
       (HoldsOverlongText(page, kIdTime) && LeaveWindowTime(page))))
    return;
  if (OnLiveCommand(page, id, code)) return;
  if (Turntable.autoRunActive == 1) return;  // the guarded controls
  switch (id) {
    case kIdLength:
      if (!selChange) break;
      s.length = std::clamp(plat::ListGetCaretIndex(page, kIdLength), 0, kMlsLengthCount - 1);
      // The new length changes the record the windows must fit in, so it is stored first and the
      // windows are fitted after it.
      FitToRecord(page);
      break;
    case kIdPreEmphasis:
      if (edit) {
        TakeTypedText(page, id, CheckedText::PreEmphasis);
        ShowPreEmphasisState(page);
      }
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::PreEmphasis);
      break;
    case kIdPhase:
      Toggle(page, id, s.showPhase);
      RepaintWindow(kWinMlsFrequencyDomain);
      break;
    case kIdBothChannels:
      Toggle(page, id, s.bothChannels);
      break;
    case kIdUseForCad:
      Toggle(page, id, TurntableUseForCad);
      break;
    case kIdRunMls:
      OnRunMls(page);
      break;
    case kIdIrToSpl:
      ConvertTurntableImpulseToSpl(page);
      break;
    case kIdAddDb:
      if (edit) TakeTypedText(page, id, CheckedText::AddDb);
      if (code == plat::Notification::KillFocus) RefuseUnusableAddDb(page, kIdAddDb);
      break;
    case kIdSmoothing:
      if (!selChange) break;
      s.smoothing = std::clamp(plat::ComboGetCurSel(page, id), 0, kSmoothingCount - 1);
      // The span used by the smoothing is derived from the list's index and must be set with it.
      SmoothingSpan = SmoothingSpanOf(s.smoothing);
      break;
    case kIdShowWindow:
      Toggle(page, id, s.showTimeWindow);
      // ApplyTimeWindow can show the slot but does not hide it, so the hiding is done here before
      // the update.
      ShowCurveSlot(kTimeWindowSlot, s.showTimeWindow == 1);
      WindowUpdate(page);
      break;
    case kIdWindowType:
      if (!selChange) break;
      s.windowType = std::clamp(plat::ComboGetCurSel(page, id), 0, 9);
      WindowUpdate(page);
      break;
    case kIdWidth:
      if (edit) WindowUpdate(page);
      if (code == plat::Notification::KillFocus) RefuseUnusableWindowWidth(page, kIdWidth);
      break;
    case kIdFrontText:
      if (edit) {
        TakeTypedText(page, id, CheckedText::FrontWindow);
        WindowUpdate(page);
      }
      if (code == plat::Notification::KillFocus)
        RefuseUnacceptedText(page, id, CheckedText::FrontWindow);
      break;
    case kIdFrontWnd:
      Toggle(page, id, s.frontWindowOn);
      WindowUpdate(page);
      break;
    case kIdTime:
      if (edit) WindowTimeChanged(page);
      // A refused time puts the last accepted width back, shown with its time.
      if (code == plat::Notification::KillFocus) LeaveWindowTime(page);
      break;
    case kIdPort:
      if (!selChange) break;
      // Stores the choice and shows it; the link is opened by the Connect button, not by selecting
      // a port.
      Turntable.portIndex = std::clamp(plat::ComboGetCurSel(page, id), 0, kTurntablePortCount - 1);
      PaintSelectedPort();
      break;
    case kIdConnect:
      ConnectTurntablePort();
      break;
    case kIdMinusFine:
      OnManualStep(page, 0, -1);
      break;
    case kIdPlusFine:
      OnManualStep(page, 0, 1);
      break;
    case kIdMinus1:
      OnManualStep(page, 1, -1);
      break;
    case kIdPlus1:
      OnManualStep(page, 1, 1);
      break;
    case kIdMinus5:
      OnManualStep(page, 5, -1);
      break;
    case kIdPlus5:
      OnManualStep(page, 5, 1);
      break;
    case kIdMinus10:
      OnManualStep(page, 10, -1);
      break;
    case kIdPlus10:
      OnManualStep(page, 10, 1);
      break;
    case kIdMinus180:
      OnManualStep(page, 180, -1);
      break;
    case kIdPlus180:
      OnManualStep(page, 180, 1);
      break;
    case kIdByHand:
    case kIdByLink:
      TurntableHandMode() = id == kIdByHand ? 1 : 0;
      ShowRadios(page);
      break;
    case kIdManualAbort:
      OnManualAbort(page);
      break;
    case kIdSetZero:
      // Declares the table's present position to be zero: the counters are set and the table does
      // not move.
      Turntable.currentAngle = 0;
      Turntable.runAngle = 0;
      PaintAngle(0);
      PaintRun(0);
      break;
    case kIdStride5:
    case kIdStride10:
      Turntable.tenDegreeStride = id == kIdStride10 ? 1 : 0;
      ShowRadios(page);
      break;
    case kIdHorizontal:
    case kIdVertical:
      Turntable.horizontalPlane = id == kIdHorizontal ? 1 : 0;
      ShowRadios(page);
      break;
    case kIdClearAnsi:
      OnClearAnsi(page);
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
    case kIdMatchedFilter:
      Toggle(page, id, s.matchedFilterActive);
      break;
    case kIdPerformance:
      OpenOrRepaint(kWinPerformanceSpl, CreatePerformanceSplWindow);
      break;
    case kIdCsdHorizontal:
      OpenOrRepaint(kWinCsdHorizontal, CreateCsdHorizontalWindow);
      break;
    case kIdPolarSpl:
      OpenOrRepaint(kWinPolarSpl, CreatePolarSplWindow);
      break;
    case kIdCsdVertical:
      OpenOrRepaint(kWinCsdVertical, CreateCsdVerticalWindow);
      break;
    case kIdShowAll:
      SetDisplaySelection(page, 0);
      break;
    case kIdShowEarly:
      SetDisplaySelection(page, 1);
      break;
    case kIdShowHorizontal:
      SetDisplaySelection(page, 2);
      break;
    case kIdShowVertical:
      SetDisplaySelection(page, 3);
      break;
    case kIdCsd:
      SetMapStyle(page, 0);
      break;
    case kIdXy:
      SetMapStyle(page, 1);
      break;
    case kIdShowSource:
      if (!selChange) break;
      // The display windows read the source when they paint, so storing it and repainting them is
      // enough.
      CtaDisplaySource = std::clamp(plat::ComboGetCurSel(page, id), 0, 6);
      RepaintDisplayWindows();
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
      break;  // 10000 and 10001 of the floating menu do nothing here
  }
}

void OnLevelScroll(Hwnd page, WParam wParam) {
  // The level stays as it is during a run, so that all angles are measured alike.
  if (Turntable.autoRunActive == 1) return;
  MlsSettings.outputLevel =
      ScrollTargetWithin(plat::ScrollBarGetPos(page, kIdOutputLevel), wParam, 1, 10, 0, 100);
  plat::ScrollBarSetPos(page, kIdOutputLevel, MlsSettings.outputLevel);
  ShowOutputLevel(page);
}

// ---- Life ----------------------------------------------------------------------------

// The settings an IR set or a saved capture brought, their rate and length among them: shown,
// and what depends on the record fitted to it.
void ShowLoadedSettings(Hwnd page) {
  // The controls are set first, then the windows are fitted to the rate and length that came with
  // the settings. FitToRecord may shorten a window that the new record cannot hold.
  ShowSettings(page);
  FitToRecord(page);
}

void OnInitDialog(Hwnd page) {
  // Starts from defaults and raises the flag before any control is touched, because OnCommand
  // would take the texts written below for the user's own. The lists are filled before
  // ShowSettings selects in them, and the hooks follow once the recording block exists.
  g = PageState{};
  g.page = page;
  g.initialising = true;
  // 1. The display frequency table.
  FillLogDisplayFrequencyTable(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
  // 2. Panels, meter and lists.
  g.meter = CreateOver(page, kIdMeter, "KvTurntableMeter", MeterProc);
  g.connection.window = CreateOver(page, kIdConnectionPanel, "KvTurntablePanel", PanelProc);
  g.angle.window = CreateOver(page, kIdAnglePanel, "KvTurntablePanel", PanelProc);
  g.runStatus.window = CreateOver(page, kIdRunStatusPanel, "KvTurntablePanel", PanelProc);
  MlsAcquisitionSettings& s = MlsSettings;
  // The rate is an index into the list filled next, so a stored value outside 0..7 is brought in
  // before it is used.
  s.sampleRate = std::clamp(s.sampleRate, 0, 7);
  for (uint32_t rate : plat::kSampleRates) plat::ComboAddString(page, kIdRate, std::to_string(rate));
  for (const char* name : kTimeWindowTypeNames) plat::ComboAddString(page, kIdWindowType, name);
  for (const char* length : kMlsLengthTexts) plat::ListAddString(page, kIdLength, length);
  for (const char* smoothing : kSmoothingTexts) plat::ComboAddString(page, kIdSmoothing, smoothing);
  // 3. The texts.
  plat::SetDlgItemText(page, kIdFrontText, s.frontWindowText);
  plat::SetDlgItemText(page, kIdPolarFrequency, CtaPolarFrequencyText());
  const CheckedNumberEdit polar[] = {PolarFrequencyEdit()};
  // Records the text just shown as the accepted one, to which a refusal goes back. The other edits
  // do the same through the Keep calls after their texts are set.
  KeepCheckedNumberTexts(page, polar);
  plat::SetDlgItemText(page, kIdIrDelay, s.pulseDelayText);
  KeepAcceptedText(CheckedText::PulseDelay);
  KeepAcceptedText(CheckedText::FrontWindow);
  KeepUsableWindowWidth();
  // 4. Check boxes and radio buttons.
  ShowChecks(page);
  // 5. Pre-emphasis, level offset, level, balloon gain, ports.
  plat::SetDlgItemText(page, kIdPreEmphasis, s.preEmphasisText);
  KeepAcceptedText(CheckedText::PreEmphasis);
  ShowPreEmphasisState(page);
  plat::ScrollBarSetRange(page, kIdOutputLevel, 0, 100);
  plat::ScrollBarSetPos(page, kIdOutputLevel, std::clamp(s.outputLevel, 0, 100));
  ShowOutputLevel(page);
  for (const char* port : TurntablePortNames) plat::ComboAddString(page, kIdPort, port);
  plat::ComboSetCurSel(page, kIdPort, std::clamp(Turntable.portIndex, 0, kTurntablePortCount - 1));
  // 6. The mixer.
  if (Preferences.mixerControl == 1 && SetupMixerLines() == 1)
    plat::MessageBox(FrameWindow, kMixerWarningText, "Kelvanora Message", plat::MbIcon::Warning);
  // 7. An MLS measurement, the sound card free, the window's end, the smoothing, the order.
  AcquisitionSource = 0;
  MeasurementPageKind = 0;
  // A mark left by another measurement page would make Execute do nothing here.
  WaveIoState.deviceBusy = 0;
  ImpulseViewState.windowEnd = WindowSpanOf(s.windowWidthText) + ImpulseViewState.windowStart;
  ImpulseViewState.cursorX = 0;
  SmoothingSpan = SmoothingSpanOf(s.smoothing);
  // 8. Matched filter, level scale and the "Show:" sources.
  plat::SetDlgItemText(page, kIdCutoff, s.filterCutoffText);
  plat::SetDlgItemText(page, kIdQ, s.filterQText);
  plat::SetDlgItemText(page, kIdSlope, s.filterSlopeText);
  KeepAcceptedText(CheckedText::FilterCutoff);
  KeepAcceptedText(CheckedText::FilterQ);
  KeepAcceptedText(CheckedText::FilterSlope);
  ShowStoredTextEdits(page);
  for (const char* name : kShowSourceNames) plat::ComboAddString(page, kIdShowSource, name);
  ShowSettings(page);
  plat::SetDlgItemText(page, kIdAddDb, s.addDbText);
  KeepUsableAddDb();
  // 9. The recording block, and the run's hooks; no conversion of the page's own yet.
  ForgetTurntablePageConversion();
  // The empty brackets fill the block with zeros. Its address is handed over in the next call, so
  // the block has to stay where it is until OnDestroy.
  g.recording.reset(new uint8_t[kRecordingBytes]());
  AttachTurntableAcquisition(page, g.recording.get());
  TurntableAcquisition.extracted = AfterExtraction;
  TurntableAcquisition.failed = AfterFailure;
  TurntableAcquisition.settingsChanged = ShowLoadedSettings;
  ShowTurntableConversion = AfterConversion;
  ShowLoadedTurntableSettings = ShowLoadedSettings;
  // The turntable's link paints the panels through these three functions, without knowing the
  // page's types.
  InstallTurntablePanelPainters({PaintAnglePanelState, PaintRunStatusPanelState, PaintConnected});
  ShowFrequencyWindowFirstPage = SelectMlsFrequencyFirstPage;
  ShowFrequencyWindowPage = SelectMlsFrequencyPage;
  // 10. The time windows.
  GenerateMlsTimeWindows();
  if (s.showTimeWindow == 1) ShowCurveSlot(kTimeWindowSlot, true);
  RefreshImpulseWindow();
  // 11. The table at rest at 0.
  Turntable.moving = 0;
  Turntable.currentAngle = 0;
  CtaPolarPlotSelection = 0;
  PolarCurvePenIndex = 0;
  std::snprintf(g_connectionTexts[0], sizeof g_connectionTexts[0],
                Turntable.connected == 1 ? "Connected" : "Disconnected");
  g_connectionTexts[1][0] = '\0';
  // From here on notifications count as the user's.
  g.initialising = false;
}

void OnDestroy(Hwnd page) {
  // Timers and acquisition are stopped while the page's state still exists. The hooks are cleared
  // next, so that a later event cannot call into a closed page, and the reset of g comes last
  // because it frees the recording block.
  KillTurntableTimer(page, TurntableMoveTimer);
  KillTurntableTimer(page, TurntableDwellTimer);
  AttachTurntableAcquisition(page, nullptr);
  Turntable.autoRunActive = 0;
  Turntable.moving = 0;
  DisconnectTurntablePort();
  TurntableAcquisition = TurntableAcquisitionHooks{};
  ShowTurntableConversion = nullptr;
  ShowLoadedTurntableSettings = nullptr;
  InstallTurntablePanelPainters({nullptr, nullptr, nullptr});
  g = PageState{};
}

}  // namespace

int32_t PaintAnglePanel(Hwnd panel, int32_t state) {
  // Works for any of the three panels and stores the state before repainting, since PanelProc
  // reads it from there. A handle that is not a panel of this page is ignored.
  if (Panel* p = PanelOf(panel)) {
    p->state = state;
    Repaint(panel);
  }
  return 0;
}

int32_t PaintRunStatusPanel(Hwnd panel, int32_t state) {
  return PaintAnglePanel(panel, state);
}

int32_t PaintConnectionPanel(Hwnd connectionPanel, Hwnd anglePanel, Hwnd runPanel) {
  if (Panel* p = PanelOf(connectionPanel)) {
    std::snprintf(g_connectionTexts[0], sizeof g_connectionTexts[0],
                  Turntable.connected == 1 ? "Connected" : "Disconnected");
    // A port that was merely selected gives way to the link's real state. State 2 is kept, and
    // with it the port name.
    if (p->state == 1) p->state = 0;
    Repaint(connectionPanel);
  }
  PaintAnglePanel(anglePanel, 0);
  PaintRunStatusPanel(runPanel, 0);
  return 0;
}

TurntablePanels CurrentTurntablePanels() {
  return {g.connection.window, g.angle.window, g.runStatus.window};
}

int32_t TurntablePanelState(Hwnd panel) {
  const Panel* p = PanelOf(panel);
  // -1 is no panel state, so a caller can tell a foreign window from a panel at rest.
  return p != nullptr ? p->state : -1;
}

const char* TurntableConnectionText(int32_t line) {
  return g_connectionTexts[std::clamp(line, 0, 1)];
}

LResult TAB_MLS_Turntable(Hwnd page, plat::Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Msg::InitDialog:
      OnInitDialog(page);
      return 1;
    case Msg::Command:
      OnCommand(page, wParam);
      return 0;
    case Msg::HScroll:
      // A scroll message carries its control in lParam; the other scroll bars are not handled.
      if (plat::GetDlgCtrlId(reinterpret_cast<Hwnd>(lParam)) == kIdOutputLevel)
        OnLevelScroll(page, wParam);
      return 0;
    case Msg::Timer:
      // The two ids are variables, not constants, which is why they are compared here and not in a
      // switch.
      if (uintptr_t(wParam) == TurntableMoveTimer) OnMoveTimer(page);
      if (uintptr_t(wParam) == TurntableDwellTimer) OnDwellTimer(page);
      return 0;
    case Msg::Paint:
      plat::BeginPaint(page);
      plat::EndPaint(page);
      // The meter is a window of its own, so it is painted again after the page has finished its
      // own paint pair.
      PaintMeter();
      return 0;
    case Msg::RButtonDown:
      if (Turntable.autoRunActive != 1) ShowFloatingMenu(page, lParam);
      return 0;
    case Msg::MouseMove:
      // Replaying a saved capture gives no other sign of work, so the wait cursor is set again
      // each time the mouse moves.
      if (MlsSettings.useSavedBuffer == 1 && WaveIoState.deviceBusy == 1)
        plat::SetCursor(page, plat::Cursor::Wait);
      return 0;
    case Msg::WaveOutDone:
      OnTurntablePlaybackDone(page, lParam);
      return 0;
    case Msg::WaveInData:
      OnTurntableCaptureDone(page, lParam);
      return 0;
    case plat::kMsgWaveProblem:
      OnTurntableStreamProblem(page, wParam, lParam);
      return 0;
    case Msg::Destroy:
      OnDestroy(page);
      return 0;
    default:
      return 0;
  }
}

}  // namespace kv
