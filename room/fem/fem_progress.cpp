/*
 * Shows a bar and a "Cancel" button on the frame during a long run on the user-interface thread.
 * One static state holds the run: BeginFemProgress fills it, StepFemProgress lets waiting messages
 * through between bins, and EndFemProgress empties it. A press of the button arrives during that
 * message handling, sets the flag through HandleFemProgressCommand and is seen when the step
 * returns. A successful begin must be matched by an end, or later runs are refused.
 */
#include "room/fem/fem_progress.h"

#include <optional>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "shell/frame.h"

namespace kv {
namespace {

constexpr int32_t kFemProgressLeft = 300, kFemProgressTop = 80;
constexpr int32_t kFemProgressWidth = 360, kFemProgressHeight = 20;
constexpr int32_t kFemProgressGap = 8, kFemProgressButtonWidth = 72;
constexpr int32_t kFemProgressSteps = 30;

struct FemProgressState {
  bool running = false;
  bool cancelled = false;
  plat::Hwnd bar = nullptr;
  plat::Hwnd button = nullptr;
  // Optional so that the scope can begin and end with the run instead of living as long as the
  // static state.
  std::optional<plat::ComputationScope> scope;
};
FemProgressState g_femProgress;

}  // namespace

bool BeginFemProgress() {
  FemProgressState& p = g_femProgress;
  if (p.running) return false;
  p.running = true;
  p.cancelled = false;
  p.scope.emplace();
  // Without a frame the run still starts, just with no bar or button.
  if (FrameWindow != nullptr && plat::IsWindow(FrameWindow)) {
    const int32_t right = kFemProgressLeft + kFemProgressWidth;
    p.bar = plat::CreateControl(FrameWindow, plat::ControlKind::ProgressBar, kFemProgressBarId, "",
                                plat::Rect{kFemProgressLeft, kFemProgressTop, right,
                                           kFemProgressTop + kFemProgressHeight});
    if (p.bar != nullptr) {
      plat::ProgressSetRange(FrameWindow, kFemProgressBarId, 0, kFemProgressSteps);
      plat::ProgressSetStep(FrameWindow, kFemProgressBarId, 1);
    }
    const int32_t left = right + kFemProgressGap;
    p.button = plat::CreateControl(FrameWindow, plat::ControlKind::Button, kFemProgressCancelId,
                                   kFemProgressCancelText,
                                   plat::Rect{left, kFemProgressTop - 2, left + kFemProgressButtonWidth,
                                              kFemProgressTop + kFemProgressHeight + 2});
  }
  return true;
}

bool StepFemProgress(bool advance) {
  FemProgressState& p = g_femProgress;
  if (!p.running) return false;
  if (advance && p.bar != nullptr && plat::IsWindow(p.bar))
    plat::ProgressStepIt(FrameWindow, kFemProgressBarId);
  // The flag is kept, so once a stop is asked for, later steps return false as well until the run
  // ends.
  if (plat::PumpMessages()) p.cancelled = true;
  return !p.cancelled;
}

void EndFemProgress() {
  FemProgressState& p = g_femProgress;
  if (!p.running) return;
  for (plat::Hwnd* w : {&p.bar, &p.button}) {
    if (*w != nullptr && plat::IsWindow(*w)) plat::DestroyWindow(*w);
    *w = nullptr;
  }
  p.running = false;
  p.cancelled = false;
  p.scope.reset();
}

bool FemProgressRunning() {
  return g_femProgress.running;
}

bool HandleFemProgressCommand(int32_t id) {
  if (id != kFemProgressCancelId || !g_femProgress.running) return false;
  g_femProgress.cancelled = true;
  return true;
}

}  // namespace kv
