/*
 * Carries out an optimization series one run per call and shows its progress in a result list, a
 * window title and a plot. RunBoxOptimization gives the solver two hooks: DrawAfterStep draws the
 * curve that just changed, and PollAbort handles waiting messages so that an abort can arrive
 * during the search. A finished run rewrites its list line, while the last index or a user's abort
 * leads to ChooseEnclosureOptimizerResult, which loads the best row and shows its curve. The curve
 * slots with their visible words are shared state that the drawing code only reads. A full paint
 * also refills the shared frequency grid.
 */
#include "enclosure/screens/enclosure_optimizer_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "enclosure/screens/calculator_pictures.h"
#include "enclosure/screens/enclosure_curve_legends.h"
#include "enclosure/screens/enclosure_curve_painter.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr plat::Pen kEnclosureOptimizerRunsMiddlePen = plat::SolidPen(1, plat::Rgb(192, 0, 0));
constexpr const char* kTitlePrefix = "Enclosure Optimization - ";

// Slots in drawing order with their pens.
struct SlotPenRow {
  // Both ends are inclusive, so a single slot has first equal to last.
  int32_t first, last;
  plat::Pen pen;
};
// Later rows are drawn over earlier ones. Slots 15, 18 and 21 are in no row, so DrawSlots passes
// over them even when they are marked visible.
constexpr SlotPenRow kSlotPens[] = {
    {0, 4, plat::SolidPen(1, plat::Rgb(0, 0, 0))},
    {5, 9, plat::SolidPen(1, plat::Rgb(192, 0, 0))},
    {10, 14, plat::SolidPen(1, plat::Rgb(0, 0, 164))},
    {16, 16, plat::SolidPen(1, plat::Rgb(0, 0, 164))},
    {17, 17, plat::SolidPen(2, plat::Rgb(0, 0, 192))},
    {19, 19, plat::SolidPen(1, plat::Rgb(164, 164, 164))},
    {20, 20, plat::SolidPen(2, plat::Rgb(0, 164, 0))},
    {22, 22, plat::SolidPen(1, plat::Rgb(164, 164, 164))},
    {23, 23, plat::SolidPen(2, plat::Rgb(192, 0, 0))},
};

// Height of one of the 18 divisions left between a 20 pixel margin above and below: a height of
// 400 gives 20 pixels.
double Division(int32_t height) {
  return (height - 40) / 18.0;
}

void ShowOptimizerMessage(const char* text) {
  plat::MessageBox(EnclosureOptimizerPlotWindow(), text, kFrameMessageTitle, plat::MbIcon::Warning);
}

// The search's redraws go to the plot window as it stands at that moment.
void DrawAfterStep(void* context, int32_t what) {
  plat::Hwnd plot = EnclosureOptimizerPlotWindow();
  if (plot == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(plot)) {
    // `context` is the box type that RunBoxOptimization put into the hooks, read back here with
    // the same int32_t type.
    const ClientSize& c = ChildClientSize[kWinEnclosureOptimizer];
    DrawOptimizerStep(*dc, *static_cast<const int32_t*>(context), what, c.width, c.height);
    plat::ReleaseDc(plot, dc);
  }
}

// Set when the program is asked to end during a run: the run stops without a message.
bool QuitDuringRun = false;

// Between trials every pending message is handled as usual; the Abort button raises the
// flag this reads.
bool PollAbort(void*) {
  // The flag is only ever set here, not cleared, so a quit seen at one poll still counts at the
  // next.
  if (plat::PumpMessages()) QuitDuringRun = true;
  return EnclosureOptimizerAbortRequested || QuitDuringRun;
}

// The list has no call here to change a line in place, so the new text goes in first and pushes
// the old one down: for row 3 the old line moves to 4 and is deleted there. The row must therefore
// already have a line.
void ReplaceListLine(int32_t row) {
  plat::Hwnd dialog = EnclosureOptimizerListOwner;
  if (dialog == nullptr || !plat::IsWindow(dialog) || EnclosureOptimizerResultTexts == nullptr)
    return;
  plat::ListInsertString(dialog, kOptimizerResultList, row, EnclosureOptimizerResultTexts[row]);
  plat::ListDeleteString(dialog, kOptimizerResultList, row + 1);
}

// Returns 1 when the run was aborted or the program is ending, and 0 otherwise, also for an index
// out of range or a failed guard. Because the search handles messages, a further call can arrive
// while it is still running; EnclosureOptimizerSearching turns such a nested search away.
int32_t RunBoxOptimization(int32_t box, int32_t run) {
  if (run == kOptimizerRuns - 1) {
    ChooseEnclosureOptimizerResult(box);
    return 0;
  }
  if (run < 0 || run >= kOptimizerRuns - 1 || EnclosureOptimizerSearching) return 0;
  // A flag left over from an earlier run would stop this one at its first poll, so both are
  // cleared before the search starts.
  EnclosureOptimizerAbortRequested = false;
  QuitDuringRun = false;
  EnclosureOptimizerSearching = true;
  // The hooks keep a pointer to this local, so it has to live until RunOptimizerFit returns.
  int32_t type = box;
  const OptimizerSearchHooks hooks{&type, DrawAfterStep, PollAbort};
  OptimizerRunOutcome outcome;
  {
    const plat::ComputationScope computing;  // a close of the program waits for the stop
    outcome = RunOptimizerFit(box, run, hooks);
  }
  // Cleared before any message box or list update, so the search no longer counts as running while
  // the user reads the message.
  EnclosureOptimizerSearching = false;
  EnclosureOptimizerAbortRequested = false;
  switch (outcome) {
    case OptimizerRunOutcome::GuardFailed:
      ShowOptimizerMessage("Unable to Proceed");
      return 0;
    case OptimizerRunOutcome::Aborted:
      // When the program is ending, neither the message nor the final choice is wanted, so only
      // the stop is reported.
      if (QuitDuringRun) return 1;
      ShowOptimizerMessage("Process Aborted!");
      // An aborted series still ends with a choice among the result rows, as a complete one does.
      ChooseEnclosureOptimizerResult(box);
      return 1;
    default:
      ReplaceListLine(run);
      return 0;
  }
}

}  // namespace

// A recorded handle may belong to a window that has been destroyed, so it is checked with IsWindow
// and callers need only test for null.
plat::Hwnd EnclosureOptimizerPlotWindow() {
  plat::Hwnd plot = WindowHandle(kWinEnclosureOptimizer);
  return plot != nullptr && plat::IsWindow(plot) ? plot : nullptr;
}

int32_t RunSealedBoxOptimization(plat::Hwnd, int32_t run) {
  return RunBoxOptimization(kOptSealed, run);
}
int32_t RunVentedBoxOptimization(plat::Hwnd, int32_t run) {
  return RunBoxOptimization(kOptVented, run);
}
int32_t RunBandpassBoxOptimization(plat::Hwnd, int32_t run) {
  return RunBoxOptimization(kOptBandpass, run);
}

// Marks the best row, loads it and switches the plot from the trial curve to the final one. If the
// row cannot be loaded, the list keeps its new selection but curves and title stay as they were.
void ChooseEnclosureOptimizerResult(int32_t box) {
  const int32_t best = ChooseBestOptimizerRow();
  ReplaceListLine(best);
  // The selection is set after the line has been replaced, so that it lands on the new line and
  // not on the one being deleted.
  if (plat::Hwnd dialog = EnclosureOptimizerListOwner; dialog != nullptr && plat::IsWindow(dialog))
    plat::ListSetCurSel(dialog, kOptimizerResultList, best);
  if (!LoadOptimizerRow(box, best)) return;
  for (int32_t k = 0; k < 5; ++k) SetOptimizerSlotVisible(OptimizerReferenceSlot(box, k), true);
  SetOptimizerSlotVisible(OptimizerTrialSlot(box), false);
  SetOptimizerSlotVisible(OptimizerFinalSlot(box), true);
  EvaluateOptimizerBox(box, 1);
  // Drawing only adds lines, so hiding the trial slot takes effect on screen only through a full
  // repaint.
  if (plat::Hwnd plot = EnclosureOptimizerPlotWindow()) plat::InvalidateWindow(plot, true);
}

// Returns 0 on every path, so the result does not tell whether the model could be evaluated. The
// title changes only after a successful evaluation and while the container exists.
int32_t EvaluateOptimizerBox(int32_t box, int32_t mode) {
  if (!EvaluateOptimizerModel(box, mode)) return 0;
  plat::Hwnd dialog = WindowHandle(kWinEnclosureOptimizationBox);
  if (dialog == nullptr || !plat::IsWindow(dialog)) return 0;
  int32_t n = EnclosureOptimizerRun;
  double e = EnclosureFit.error;
  if (mode != 0) {
    // For a final evaluation the number and error come from the selected result row, whose column
    // 0 holds the error. The clamp keeps the index inside the table when no valid row is selected.
    n = std::clamp(EnclosureOptimizerSelectedRow, 0, kOptimizerRuns - 1);
    e = EnclosureOptimizerResultRows != nullptr ? EnclosureOptimizerResultRows[n][0] : 0.0;
  }
  char title[128];
  std::snprintf(title, sizeof title, "%s Run %d, Error: %.4f", kTitlePrefix, n, e);
  plat::SetWindowText(dialog, title);
  return 0;
}

int32_t EvaluateSealedBox(int32_t mode) {
  return EvaluateOptimizerBox(kOptSealed, mode);
}
int32_t EvaluateVentedBox(int32_t mode) {
  return EvaluateOptimizerBox(kOptVented, mode);
}
int32_t EvaluateBandpassBox(int32_t mode) {
  return EvaluateOptimizerBox(kOptBandpass, mode);
}

// The message box is the only sign of failure, since 0 is returned either way.
int32_t ComputeOptimizerReferenceShown(int32_t box) {
  if (!ComputeOptimizerReference(box)) ShowOptimizerMessage("Unable to Proceed");
  return 0;
}

// Spreads 750 steps over the width less 80 pixels of margin: at a width of 830 each step is one
// pixel and point 10 lies in column 70.
int32_t OptimizerPlotColumn(int32_t j, int32_t width) {
  return int32_t(60.0 + j * double(width - 80) / 750.0);
}

int32_t OptimizerPlotRow(float v, int32_t height) {
  const double dy = Division(height);
  const double y = 20.0 + 7.0 * dy - 0.2 * dy * double(v);
  // NaN is tested by name because it fails every ordinary comparison and must not reach the
  // integer conversion.
  if (std::isnan(y) || y > height - 21) return height - 21;
  if (y < 19.0) return 19;
  return int32_t(y);
}

// Draws the slots first..last that are visible, each with the pen of its row.
void DrawSlots(plat::Dc& dc, int32_t first, int32_t last, int32_t width, int32_t height) {
  if (EnclosureOptimizerCurves == nullptr) return;
  for (const SlotPenRow& row : kSlotPens) {
    // Skips rows that do not overlap the requested range; the loop below then narrows the rest to
    // the overlap, so one slot can be redrawn with its own pen.
    if (row.last < first || row.first > last) continue;
    const plat::Pen old = dc.SelectPen(row.pen);
    for (int32_t s = std::max(row.first, first); s <= std::min(row.last, last); ++s) {
      const float* slot = EnclosureOptimizerCurves[s];
      if (slot[kOptimizerVisibleWord] != 1.0f) continue;
      dc.MoveTo(OptimizerPlotColumn(0, width), OptimizerPlotRow(slot[0], height));
      for (int32_t j = 0; j < kOptimizerPoints; ++j)
        dc.LineTo(OptimizerPlotColumn(j, width), OptimizerPlotRow(slot[j], height));
    }
    dc.SelectPen(old);
  }
}

int32_t DrawOptimizerCurveAt(plat::Dc& dc, int32_t width, int32_t height) {
  DrawSlots(dc, 0, kOptimizerCurveSlots - 1, width, height);
  return 0;
}

// The references and the box stay as they are during a search, so a step redraws only the curve
// it changed; the full redraw would cost a tick's time on every trial.
void DrawOptimizerStep(plat::Dc& dc, int32_t box, int32_t what, int32_t width, int32_t height) {
  if (what == 0) {
    const int32_t slot = OptimizerTrialSlot(box);
    DrawSlots(dc, slot, slot, width, height);
  } else if (what < 0) {
    const int32_t slot = OptimizerReferenceSlot(box, EnclosureOptimizerSlotCounter[box]);
    DrawSlots(dc, slot, slot, width, height);
  } else {
    DrawOptimizerCurveAt(dc, width, height);
  }
}

int32_t DrawOptimizerCurve(plat::Dc& dc) {
  const ClientSize& c = ChildClientSize[kWinEnclosureOptimizer];
  return DrawOptimizerCurveAt(dc, c.width, c.height);
}

int32_t PaintEnclosureOptimizerPlotAt(plat::Dc& dc, int32_t width, int32_t height) {
  const int32_t w = width, h = height;
  const double dy = Division(h);
  plat::Pen old = dc.SelectPen(kBoxFramePen);
  dc.Rectangle(59, 18, w - 19, h - 20);
  dc.SelectPen(old);
  for (int32_t i = 1; i <= 17; ++i) {
    const int32_t y = int32_t(20.0 + i * dy);
    for (int32_t x = 60; x < w - 20; x += 2) dc.SetPixel(x, y, kPlotGridGreen);
  }

  const double start = EnclosureStartFrequency(), stop = EnclosureStopFrequency();
  // Pixels per decade. With 10 to 1000 Hz and a width of 880, k is 800 / 2 = 400, so 100 Hz falls
  // in column 460.
  const double k = (w - 80) / std::log10(stop / start);
  auto column = [&](double f) { return int32_t(60.0 + k * std::log10(f / start)); };
  float x = 60.0f;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    x += float(w - 80) / 750.0f;
    FrequencyGridColumns[i] = int32_t(x);
    // The inverse of `column`: in the same example x = 460 gives 100 Hz again. Since x is advanced
    // before it is stored, entry 0 lies one step to the right of column 60.
    FrequencyGrid[i] = float(start * std::pow(10.0, (double(x) - 60.0) / k));
  }
  // The extra 1 Hz in the limit lets a line at the stop frequency itself be drawn.
  for (double f = start; f < stop + 1; f = NextAxisFrequency(f)) {
    const int32_t cx = column(f);
    for (int32_t y = 19; y < h - 22; y += 2) dc.SetPixel(cx, y, kPlotGridGreen);
  }
  old = dc.SelectPen(kEnclosureOptimizerRunsMiddlePen);
  dc.MoveTo(60, int32_t(20.0 + 9.0 * dy));
  dc.LineTo(w - 20, int32_t(20.0 + 9.0 * dy));
  dc.SelectPen(old);

  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Brush oldBrush = dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 64)));
  old = dc.SelectPen(kBoxFramePen);
  dc.RoundRect(w / 2 - 120, 1, w / 2 + 135, 21, 15, 15);
  dc.TextOut(w / 2 - 80, 2, "SPL / Phase vs. Frequency");
  dc.SelectPen(old);
  dc.SelectBrush(oldBrush);

  const plat::Font oldFont = dc.SelectFont(BoxLabelFont());
  for (double f = start; f < stop + 1; f = NextAxisFrequency(f)) {
    char text[16];
    const int32_t cx = column(f);
    // Labels at the right edge are left out because "Hz" is written there.
    if (cx < w - 20 && AxisLabel(start, f, text, sizeof text)) dc.TextOut(cx - 1, h - 15, text);
  }
  dc.TextOut(w - 20, h - 15, "Hz");
  for (int32_t i = 0; i <= 18; ++i) {
    char full[32], text[8];
    std::snprintf(full, sizeof full, "%.0f", 125.0 - 5.0 * i);
    // Cuts the label to four characters plus the terminator, which is just enough for "-180".
    std::snprintf(text, 5, "%.4s", full);
    dc.TextOut(3, int32_t(10.0 + i * dy), text);
    std::snprintf(full, sizeof full, "%.0f", 180.0 - 20.0 * i);
    std::snprintf(text, 5, "%.4s", full);
    dc.TextOut(30, int32_t(10.0 + i * dy), text);
  }
  dc.TextOut(3, h - 15, "dB");
  dc.TextOut(30, h - 15, "deg");
  dc.SelectFont(oldFont);
  dc.SetBkMode(plat::BkMode::Opaque);
  return DrawOptimizerCurveAt(dc, w, h);
}

void PaintEnclosureOptimizerPlot(plat::Hwnd, plat::Dc& dc) {
  const ClientSize& c = ChildClientSize[kWinEnclosureOptimizer];
  PaintEnclosureOptimizerPlotAt(dc, c.width, c.height);
}

int32_t RefreshEnclosureOptimizerPlot() {
  plat::Hwnd plot = EnclosureOptimizerPlotWindow();
  if (plot == nullptr) return 0;
  std::fill(std::begin(EnclosureOptimizerSlotCounter), std::end(EnclosureOptimizerSlotCounter), 0);
  if (EnclosureOptimizerCurves != nullptr)
    for (int32_t s = 0; s < kOptimizerCurveSlots; ++s)
      std::fill(EnclosureOptimizerCurves[s],
                EnclosureOptimizerCurves[s] + kOptimizerVisibleWord + 1, 0.0f);
  plat::InvalidateWindow(plot, true);
  return 0;
}

}  // namespace kv
