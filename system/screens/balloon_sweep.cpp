// The balloon sweep, its record copy and the balloon group's display controls.
#include "system/screens/balloon_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "baffle/directivity_balloon_painter.h"
#include "baffle/front_panel_state.h"
#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/project_file.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_system_polar.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/screens/front_baffle_views.h"
#include "system/screens/listening_sweep_guard.h"
#include "system/screens/polar_curve_store.h"
#include "system/screens/polar_set_generation.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_power_at_bin.h"
#include "system/solver/system_response.h"

namespace kv {

namespace {

// Rows fill the record column by column: 45 rows to a column, and the last column, 3, takes
// whatever is left. Row 180 would be 180 - 135 = 45 there, which is why 46 blocks are needed and
// not 45.
constexpr int32_t kRowsPerBlockColumn = 45;
constexpr int32_t kLastBlockColumn = 3;
constexpr int32_t kBalloonBlocks = 46;
constexpr int32_t kDriverBalloonSlot = 54;
constexpr int32_t kProjectBalloonRow = 38;
constexpr int32_t kBalloonShown = 2;  // SystemPolarShowFlags entry
// Added to the power before the logarithm, so that a power of 0 gives 10 * log10(1e-13) = -130 dB
// and not minus infinity.
constexpr double kPowerFloor = 1e-13;
constexpr int32_t kLimitMax = 180;
constexpr int32_t kLimitHome = 1;
constexpr int32_t kZoomMin = 1;
constexpr int32_t kZoomMax = 150;
inline constexpr const char* kProcessAborted = "Process Aborted";

// True only between the start and the end of a sweep's row loop; the abort command has no effect
// outside it.
bool g_running = false;
bool g_abort_requested = false;
bool g_closing = false;  // the program's close stopped the sweep

// A stored handle may outlive its window, so it counts only while the platform still knows it;
// callers need to test for null alone.
plat::Hwnd OpenWindow(int32_t id) {
  const plat::Hwnd window = WindowHandle(id);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

// Between rows: the queue handled (paints, the abort button); a quit or the program's close
// stops the sweep too, without a message.
bool PollAbortButton() {
  // The abort button's command is handled inside this call, by HandleBalloonCommand, so the abort
  // flag has to be read after it. Once set, g_closing stays set until the next run clears it.
  if (plat::PumpMessages()) g_closing = true;
  return g_abort_requested || g_closing;
}

// Tied to a scope so that every early return of RunBalloonSweep restores the cursor; copying is
// barred because a second destructor would restore it too soon.
class WaitCursor {
 public:
  WaitCursor() { plat::SetWaitCursor(true); }
  ~WaitCursor() { plat::SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// While the sweep runs the frame and everything in it take no input, as under a modal run:
// the front panel's sliders, the schematic and the plot controls would change what is being
// swept. The "Polar Plots" dialog stays usable for its "Abort Plots". All come back afterwards.
class SweepInputLock {
 public:
  explicit SweepInputLock(plat::Hwnd dialog) : dialog_(dialog) {
    // A frame that is already disabled was locked by someone else: locked_ stays false and the
    // destructor then leaves the frame as it is.
    if (FrameWindow == nullptr || !plat::IsWindowEnabled(FrameWindow)) return;
    plat::EnableWindow(FrameWindow, false);
    locked_ = true;
    // Comes after the frame is disabled, so that the dialog ends up enabled whatever the first
    // call did to it.
    if (dialog_ != nullptr && plat::IsWindow(dialog_)) plat::EnableWindow(dialog_, true);
  }
  ~SweepInputLock() {
    // The sweep handles messages, so the frame may have gone since the constructor ran; it is
    // looked up and tested again.
    if (!locked_ || FrameWindow == nullptr || !plat::IsWindow(FrameWindow)) return;
    plat::EnableWindow(FrameWindow, true);
  }
  SweepInputLock(const SweepInputLock&) = delete;
  SweepInputLock& operator=(const SweepInputLock&) = delete;

 private:
  plat::Hwnd dialog_;
  bool locked_ = false;
};

// The balloon made when absent, else painted again.
void ShowBalloon() {
  if (const plat::Hwnd window = OpenWindow(kWinBalloonRotation)) plat::InvalidateWindow(window);
  else CreateBalloonRotationWindow();
}

// Unlike ShowBalloon this never makes the window: moving a scroll bar repaints an open balloon but
// does not bring one up.
void InvalidateBalloon() {
  if (const plat::Hwnd window = OpenWindow(kWinBalloonRotation)) plat::InvalidateWindow(window);
}

// Any value other than 1 counts as off and becomes 1. The check mark is set from the new value, so
// the box and the setting agree, and a balloon is made if none is open.
void ToggleSetting(plat::Hwnd dialog, int32_t id, int32_t* setting) {
  *setting = *setting == 1 ? 0 : 1;
  plat::CheckDlgButton(dialog, id, *setting == 1);
  ShowBalloon();
}

void ShowFinishedBalloon(plat::Hwnd dialog) {
  SystemPolarShowFlags[kBalloonShown] = 1;
  if (dialog != nullptr) plat::CheckDlgButton(dialog, kSpBalloonShow, true);
  ShowBalloon();
}

// The mesh level text the edit held when it was shown or last left with an accepted text: what a
// refusal puts back.
std::string g_keptMeshLevel;

// The mesh level edit left, or read before a balloon command: a text the check accepts is kept;
// another is refused with its message and the kept text goes back whole into the edit and the
// setting. True when refused.
// The range, then the setting's length: a longer text is refused whole, never kept cut.
std::string MeshLevelEditFault(const std::string& text) {
  // The length is looked at only when the first check passes, so at most one fault is reported.
  // The limit is one less than the array, for the closing zero.
  const std::string fault = MeshLevelTextFault(text.c_str());
  return fault.empty() ? TextLengthFault("Mesh Level", text,
                                         sizeof BalloonOptions.meshLevelText - 1)
                       : fault;
}

bool RefuseMeshLevel(plat::Hwnd dialog) {
  const std::string text = plat::GetDlgItemText(dialog, kSpMeshLevel);
  const std::string fault = MeshLevelEditFault(text);
  if (fault.empty()) {
    // Only the fallback text moves here. The setting was written as the text was typed, in the
    // edit change branch of HandleBalloonCommand.
    g_keptMeshLevel = text;
    return false;
  }
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  const std::string kept = g_keptMeshLevel;
  // The setting may still hold a shorter text that passed during typing, so it goes back together
  // with the edit; otherwise the balloon would be drawn with a level the edit no longer shows.
  CopyFieldText(BalloonOptions.meshLevelText, kept);
  plat::SetDlgItemText(dialog, kSpMeshLevel, kept);
  return true;
}

// The three boxes act as one choice: each is set from the same size, so exactly one is checked for
// sizes 1 to 3.
void SetDotSize(plat::Hwnd dialog, int32_t size) {
  BalloonOptions.dotSize = size;
  plat::CheckDlgButton(dialog, kSpSmallDots, size == 1);
  plat::CheckDlgButton(dialog, kSpMediumDots, size == 2);
  plat::CheckDlgButton(dialog, kSpLargeDots, size == 3);
  ShowBalloon();
}

}  // namespace

// Gives the block and the first word of vertical row v. Row 100: column 2, block 100 - 90 = 10,
// first word 1 + 2 * kBalloonAngles. Word 0 of a block is never part of a row. Store and load both
// go through here, so a change of layout makes balloons already in records unreadable.
BalloonRowPlace BalloonRowPlaceOf(int32_t v) {
  const int32_t c = std::min(v / kRowsPerBlockColumn, kLastBlockColumn);
  return {v - kRowsPerBlockColumn * c, 1 + kBalloonAngles * c};
}

// One driver element of kind 1 to 5 is enough to choose the project record; otherwise the current
// driver's is used. The scan ends at the first null or typeless element, so the list must have no
// gaps.
bool BalloonUsesProjectRecord() {
  if (CadElements == nullptr) return false;
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    const CadElementRecord* e = CadElements[i];
    if (e == nullptr || e->type < 1) break;
    if (e->type == kCadDriver && e->driver_kind >= 1 && e->driver_kind <= 5) return true;
  }
  return false;
}

// Null means a block outside 0 to 45 or no record to hold it. Block 0 lies in project row 38 or
// driver slot 54, block 45 in row 83 or slot 99.
float* BalloonBlockWords(bool project, int32_t block) {
  if (block < 0 || block >= kBalloonBlocks) return nullptr;
  if (project) {
    ProjectRecord* p = ProjectSlotRecord(0);
    return p == nullptr ? nullptr : ProjectVerticalPolarRow(*p, kProjectBalloonRow + block);
  }
  return CurrentDriverRecord == nullptr
             ? nullptr
             : DriverPolarSlotWords(*CurrentDriverRecord, kDriverBalloonSlot + block);
}

bool StoreBalloonGrid(const BalloonGrid& grid) {
  const bool project = BalloonUsesProjectRecord();
  // Block 0 is asked for once before anything is written: the other blocks come from the same
  // record, so the loop uses them untested, and a missing record is refused before any row is
  // stored.
  if (BalloonBlockWords(project, 0) == nullptr) return false;
  for (int32_t v = 0; v < kBalloonAngles; ++v) {
    const BalloonRowPlace at = BalloonRowPlaceOf(v);
    std::copy(grid[v], grid[v] + kBalloonAngles, BalloonBlockWords(project, at.block) + at.firstWord);
  }
  return true;
}

// The reverse of StoreBalloonGrid, with the same choice of record. On false the grid in memory is
// left as it was.
bool LoadBalloonGrid() {
  const bool project = BalloonUsesProjectRecord();
  if (BalloonBlockWords(project, 0) == nullptr) return false;
  for (int32_t v = 0; v < kBalloonAngles; ++v) {
    const BalloonRowPlace at = BalloonRowPlaceOf(v);
    const float* row = BalloonBlockWords(project, at.block) + at.firstWord;
    std::copy(row, row + kBalloonAngles, DirectivityBalloonGrid[v]);
  }
  return true;
}

BalloonSweepOutcome SweepBalloonDirections(int32_t bin, BalloonGrid& grid, bool (*poll)()) {
  SystemBinSolve solve;
  // The bin is prepared once for all directions; in the loops only the listening angles change,
  // and they are shared state, not arguments of PowerAt. The caller must therefore hold a guard
  // that puts them back.
  if (solve.Prepare(bin) != 0) return BalloonSweepOutcome::Refused;
  for (int32_t v = 0; v < kBalloonAngles; ++v) {
    ListeningVertical() = v;
    // Set back to 0 before the drawing, or the front view would show the new row at the last
    // horizontal angle of the row before.
    ListeningHorizontal() = 0;
    DrawFrontRotationNow();
    for (int32_t h = 0; h < kBalloonAngles; ++h) {
      ListeningHorizontal() = h;
      grid[v][h] = float(10.0 * std::log10(double(solve.PowerAt()) + kPowerFloor));
    }
    // Asked once a row, so an abort waits for the row to finish. The grid is then filled only up
    // to row v and must not be shown or stored.
    if (poll != nullptr && poll()) return BalloonSweepOutcome::Aborted;
  }
  return BalloonSweepOutcome::Done;
}

BalloonSweepOutcome RunBalloonSweep(plat::Hwnd dialog) {
  if (ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow) {
    plat::MessageBox(FrameWindow, kSystemOptionNotImplemented, kFrameMessageTitle,
                     plat::MbIcon::Warning);
    return BalloonSweepOutcome::Refused;
  }
  if (BaffleRecord == nullptr) return BalloonSweepOutcome::Refused;
  WaitCursor wait;
  // Read once, before any message is handled, so that the whole balloon belongs to one frequency.
  const int32_t bin = FoBin();
  if (PrepareBaffleEdges() != 0) return BalloonSweepOutcome::Refused;
  if (OpenWindow(kWinFrontRotation) == nullptr) CreateFrontRotationWindow();
  for (int32_t i = 0; i < kGridPoints; ++i) DiffractionFrequencyTable[i] = FrequencyGrid[i];
  // Static because a full grid is large for the stack. Sweeping into it and not into the shown
  // grid means an abort leaves both the balloon on screen and the record untouched.
  static BalloonGrid scratch;
  BalloonSweepOutcome outcome;
  g_running = true;
  g_abort_requested = false;
  g_closing = false;
  {
    // The geometry is put back before a close of the program may go on.
    const plat::ComputationScope computing;
    // The order of these locals matters, as they are destroyed in reverse: the geometry is
    // restored first, then the frame takes input again, and last the computation scope ends. With
    // the lock after the guard, input would return while the swept angles were still in place.
    SweepInputLock lock(dialog);
    // The sphere flag is 1 for the sweep and as it was afterwards, not 0.
    const ListeningSweepGuard geometry(SweepDividesDrivers(), true);
    outcome = SweepBalloonDirections(bin, scratch, PollAbortButton);
  }
  g_running = false;
  g_abort_requested = false;
  // With the program closing, no message box may appear and no window may be made or repainted.
  if (g_closing) return outcome;
  // Shown only after the block above has ended, so the geometry is back and the frame is enabled
  // when the message box takes it as owner.
  if (outcome == BalloonSweepOutcome::Aborted) {
    plat::MessageBox(FrameWindow, kProcessAborted, kFrameMessageTitle, plat::MbIcon::Warning);
    return outcome;
  }
  if (outcome != BalloonSweepOutcome::Done) return outcome;
  std::memcpy(DirectivityBalloonGrid, scratch, sizeof scratch);
  // The result is not needed: without a record the balloon is still shown from memory, just not
  // kept.
  StoreBalloonGrid(scratch);
  // The last picture drawn was of a swept angle; this repaints the view with the restored
  // geometry.
  if (const plat::Hwnd front = OpenWindow(kWinFrontRotation)) plat::InvalidateWindow(front);
  ShowFinishedBalloon(dialog);
  return outcome;
}

bool BalloonSweepRunning() {
  return g_running;
}

void ShowMeshLevel(plat::Hwnd dialog) {
  // Set before the edit is filled, since filling it can raise a change notification whose handler
  // reads this text.
  g_keptMeshLevel = std::string(FieldText(BalloonOptions.meshLevelText));
  plat::SetDlgItemText(dialog, kSpMeshLevel, g_keptMeshLevel);
}

// True means the id belongs to the balloon group, even when the command changed nothing or was
// refused.
bool HandleBalloonCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  switch (id) {
    case kSpAbortPlots:
      // Only asks: this runs inside the sweep's own message handling, and the sweep stops at its
      // next poll.
      if (g_running) g_abort_requested = true;
      return true;
    case kSpBalloonPlots:
      if (!RefuseMeshLevel(dialog)) RunBalloonSweep(dialog);
      return true;
    case kSpBalloonReplot:
      if (RefuseMeshLevel(dialog)) return true;
      // With no record to load from, the grid already in memory is painted again.
      LoadBalloonGrid();
      ShowFinishedBalloon(dialog);
      return true;
    case kSpBalloonFill:
      ToggleSetting(dialog, id, &BalloonOptions.fillGaps);
      return true;
    case kSpBalloonAxes:
      ToggleSetting(dialog, id, &BalloonOptions.showAxes);
      return true;
    case kSpBalloonTop:
      ToggleSetting(dialog, id, &BalloonOptions.showTop);
      return true;
    case kSpBalloonBottom:
      ToggleSetting(dialog, id, &BalloonOptions.showBottom);
      return true;
    case kSpBalloonMesh:
      ToggleSetting(dialog, id, &BalloonOptions.showMesh);
      return true;
    case kSpSmallDots:
      SetDotSize(dialog, 1);
      return true;
    case kSpMediumDots:
      SetDotSize(dialog, 2);
      return true;
    case kSpLargeDots:
      SetDotSize(dialog, 3);
      return true;
    case kSpMeshLevel:
      // A keystroke reaches the setting only while the whole text passes.
      if (code == plat::Notification::EditChange) {
        const std::string text = plat::GetDlgItemText(dialog, kSpMeshLevel);
        // Three cases: a passing text is copied; a failing one that would fit leaves the last
        // passing text in the setting; one too long for the array puts the kept text back. The
        // edit itself is not touched while the user types, only on leaving it.
        if (MeshLevelEditFault(text).empty())
          CopyFieldText(BalloonOptions.meshLevelText, text);
        else if (text.size() >= sizeof BalloonOptions.meshLevelText)  // never a part of it
          CopyFieldText(BalloonOptions.meshLevelText, g_keptMeshLevel);
      } else if (code == plat::Notification::KillFocus) {
        RefuseMeshLevel(dialog);
      }
      return true;
    default:
      return false;
  }
}

void WriteBalloonBarTexts(plat::Hwnd dialog) {
  char text[64];
  // The zoom is held in hundredths: 150 reads "Zoom = 1.50".
  std::snprintf(text, sizeof text, "Zoom = %.2f ", BalloonOptions.zoom * 0.01);
  plat::SetDlgItemText(dialog, kSpBalloonZoomText, text);
  std::snprintf(text, sizeof text,
                BalloonOptions.horizontalRotation >= 90 ? "Data From %d deg Horiz"
                                                        : "Data To %d deg Horiz",
                BalloonOptions.cutAngle);
  plat::SetDlgItemText(dialog, kSpBalloonLimitText, text);
}

bool HandleBalloonScroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const plat::Hwnd bar = reinterpret_cast<plat::Hwnd>(lParam);
  const bool limit = bar != nullptr && bar == plat::GetDlgItem(dialog, kSpBalloonLimit);
  const bool zoom = bar != nullptr && bar == plat::GetDlgItem(dialog, kSpBalloonZoom);
  // Both bars arrive through the same message and are told apart by handle; a message without a
  // bar, or from another bar, is left to the caller.
  if (!limit && !zoom) return false;
  if (limit) {
    const int32_t current = plat::ScrollBarGetPos(dialog, kSpBalloonLimit);
    // The jump to the top goes to 1, while the range given for the other moves starts at 0.
    BalloonOptions.cutAngle =
        plat::LowWord(wParam) == plat::kScrollTop
            ? kLimitHome
            : ScrollTargetWithin(current, wParam, 1, 10, 0, kLimitMax);
    plat::ScrollBarSetPos(dialog, kSpBalloonLimit, BalloonOptions.cutAngle);
  } else {
    const int32_t current = plat::ScrollBarGetPos(dialog, kSpBalloonZoom);
    // The lower bound of 1 keeps the zoom from reaching 0. The bar is then set from the stored
    // value, so the two cannot drift apart.
    BalloonOptions.zoom = ScrollTargetWithin(current, wParam, 1, 10, kZoomMin, kZoomMax);
    plat::ScrollBarSetPos(dialog, kSpBalloonZoom, BalloonOptions.zoom);
  }
  WriteBalloonBarTexts(dialog);
  InvalidateBalloon();
  return true;
}

}  // namespace kv
