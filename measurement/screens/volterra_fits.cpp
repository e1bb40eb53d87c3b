/*
 * Runs a harmonic fit as one blocking call that still handles window messages between trials, then
 * reports why it ended or shows and stores the result. The running flag in the shared VolterraFit
 * state admits one fit at a time, and a separate abort flag carries the button press into the
 * search. A finished fit repaints the plot, marks the range, draws the final curves and writes the
 * found variables to the working texts and the dialog.
 */
#include "measurement/screens/volterra_fits.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "measurement/screens/volterra_plots.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "store/optimizer_state.h"

namespace kv {

std::function<void(const VolterraFitState&)> VolterraFitEvaluated;

namespace {

// Polled between trials; each run clears it at its start, so an old press cannot end a new fit.
bool g_volterraAbortPressed = false;

void WarnVolterraFit(const char* text) {
  plat::MessageBox(plat::FindWindow("Frame"), text, "Kelvanora Message", plat::MbIcon::Warning);
}

// The fit range on the repainted picture: red lines at its ends, grey dots on the grid outside.
void MarkVolterraFitRange(plat::Dc& dc, int32_t from, int32_t to) {
  const plat::Pen old = dc.SelectPen(plat::SolidPen(1, plat::Rgb(192, 0, 0)));
  for (const int32_t x : {kVolterraGridColumn0 + from, kVolterraGridColumn0 + to}) {
    dc.MoveTo(x, 10);
    dc.LineTo(x, 430);
  }
  dc.SelectPen(old);
  constexpr plat::Colour kGrey = plat::Rgb(128, 128, 128);
  for (int32_t y = 10; y <= 426; y += 4) {
    // The left band stops before column `from`, the right one starts at `to` and ends before 830.
    for (int32_t x = kVolterraGridColumn0; x < kVolterraGridColumn0 + from; x += 4)
      dc.SetPixel(x, y, kGrey);
    for (int32_t x = kVolterraGridColumn0 + to; x < 830; x += 4) dc.SetPixel(x, y, kGrey);
  }
}

int32_t RunVolterraFit(VolterraFitKind kind, plat::Hwnd dialog, plat::Hwnd plot, int32_t from,
                       int32_t to) {
  // Messages are handled during the search, so a second fit command can arrive before the first
  // has returned; it is turned away before it touches shared state.
  if (VolterraFit.running != 0) return 1;
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return 1;
  VolterraFit.running = 1;
  VolterraFit.counter = 0;
  g_volterraAbortPressed = false;
  VolterraFitEnd end;
  bool stopped = false;  // the program asked its computations to stop (it closes)
  {
    plat::ComputationScope scope;
    VolterraFitHooks hooks;
    hooks.aborted = [&stopped] {
      // Pumping comes first because the Abort press itself arrives as one of these messages.
      // `stopped` keeps closing apart from pressing Abort for the warning below.
      stopped = plat::PumpMessages();
      return stopped || g_volterraAbortPressed;
    };
    hooks.afterEvaluation = [](const VolterraFitState& s) {
      if (VolterraFitEvaluated) VolterraFitEvaluated(s);
    };
    end = RunVolterraFitSearch(kind, *dc, from, to, hooks);
  }
  int32_t result = 1;
  if (end == VolterraFitEnd::NoMeasuredPoint) {
    WarnVolterraFit(VolterraNoMeasuredPointText(kind, from, to).c_str());
  } else if (end == VolterraFitEnd::Aborted) {
    // While the program closes, no message box is opened that would wait for an answer.
    if (!stopped) WarnVolterraFit(kVolterraAbortedText);
  } else if (end == VolterraFitEnd::NotConverged) {
    WarnVolterraFit(kVolterraNotConvergedText);
  } else if (end == VolterraFitEnd::OutsideRange) {
    WarnVolterraFit(VolterraOutsideRangeText(kind, SharedOptimizerState().x).c_str());
  } else if (end == VolterraFitEnd::Finished && plat::IsWindow(plot)) {
    // PaintVolterraPlots fetches and releases a context of its own, so this one is given back
    // first and fetched again for the marks. The window was tested because it may have been
    // destroyed during the search.
    plat::ReleaseDc(plot, dc);
    PaintVolterraPlots(plot, 1);
    dc = plat::GetDc(plot);
    MarkVolterraFitRange(*dc, from, to);
    ShowVolterraFinalValues(*dc);
    const float* best = SharedOptimizerState().x;
    StepVolterraFit(kind, *dc, best, from, to, true);
    WriteVolterraFitVariables(kind, best);
    const VolterraTexts* texts = VolterraWorkingTexts();
    for (int32_t k = 0; k < 3 && dialog != nullptr && texts != nullptr; ++k) {
      const VolterraFitVariable& v = VolterraFitVariables(kind)[k];
      plat::SetDlgItemText(dialog, v.editId, (*texts)[v.slot]);
    }
    result = 0;
  }
  if (dc != nullptr && plat::IsWindow(plot)) plat::ReleaseDc(plot, dc);
  // Cleared after the last message box and drawing, so no other fit can start during them.
  VolterraFit.running = 0;
  return result;
}

}  // namespace

std::string VolterraNoMeasuredPointText(VolterraFitKind kind, int32_t from, int32_t to) {
  const float* grid = VolterraFrequencyGrid();
  // `to` is exclusive and may be one past the last grid point, hence the limit on the index.
  const auto hz = [grid](int32_t i) { return double(grid[std::clamp(i, 0, kVolterraGridPoints - 1)]); };
  char text[128];
  std::snprintf(text, sizeof text, "No Measured %s Point In The Fit Range (%.1f To %.1f Hz)",
                kind == VolterraFitKind::Second ? "F2" : "F3", hz(from), hz(to));
  return text;
}

std::string VolterraOutsideRangeText(VolterraFitKind kind, const float* values) {
  return std::string(kVolterraNotWrittenText) + "\n\n" + VolterraFitValuesFault(kind, values);
}

int32_t FitVolterraSecondHarmonic(plat::Hwnd dialog, plat::Hwnd plot, int32_t from, int32_t to) {
  return RunVolterraFit(VolterraFitKind::Second, dialog, plot, from, to);
}

int32_t FitVolterraThirdHarmonic(plat::Hwnd dialog, plat::Hwnd plot, int32_t from, int32_t to) {
  return RunVolterraFit(VolterraFitKind::Third, dialog, plot, from, to);
}

int32_t RunVolterraFitCommand(VolterraFitKind kind, plat::Hwnd dialog, plat::Hwnd plot,
                              int32_t from, int32_t to) {
  const int32_t first = RunVolterraFit(kind, dialog, plot, from, to);
  // A finished first run has already written its values; if the second run fails, those stay and
  // the return value is 1.
  if (first != 0) return first;
  return RunVolterraFit(kind, dialog, plot, from, to);
}

void AbortVolterraFit() {
  if (VolterraFit.running != 0) g_volterraAbortPressed = true;
}

bool VolterraFitRunning() { return VolterraFit.running != 0; }

}  // namespace kv
