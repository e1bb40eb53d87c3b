// The system optimizer's run on the shared search and the value-set commands.
#include "system/screens/system_optimizer_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/optimizer/optimizer_miss.h"
#include "crossover/optimizer/optimizer_packing.h"
#include "crossover/optimizer/optimizer_validation.h"
#include "crossover/schematic/component_value_list.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "store/rosenbrock_search.h"
#include "system/screens/system_optimizer_plot.h"
#include "store/optimizer_settle.h"
#include "system/solver/system_optimizer_evaluation.h"
#include "system/solver/system_optimizer_settings.h"

namespace kv {

bool SystemOptimizerRunning = false;
bool SystemOptimizerAbortRequested = false;
int32_t SystemOptimizerEvaluationCap = kFitEvaluationCap;
SystemOptimizerSettleRecord SystemOptimizerLastSettle;

namespace {

constexpr const char* kSysRunRowMessage =
    "Optimization Option Must Be Selected For\n\n 'H/V Measured SPL + Filt' \n\n 'H/V Listening "
    "Wnd + Flt' \n\n Power Response \n\n Listening Window";
constexpr const char* kSysRunNoSystemMessage =
    "No System Has Been Loaded\nNo Driver Of The Schematic Is One Of The Project's Drivers";
constexpr int32_t kSysRunPowerRow = 10;
constexpr int32_t kSysRunWindowRow = 11;

void SysRunMessage(const char* text) {
  plat::MessageBox(WindowHandle(kWinSystemCadOptimizer), text, kFrameMessageTitle,
                   plat::MbIcon::Warning);
}

bool SysRunRowRuns(int32_t row) {
  return row == 1 || row == 6 || row == 7 || row == 9 || row == kSysRunPowerRow ||
         row == kSysRunWindowRow;
}
bool SysRunPowerRow() {
  return ResponsePlotMode == kSysRunPowerRow || ResponsePlotMode == kSysRunWindowRow;
}

void SysRunShowSlot(int32_t slot, bool shown) {
  if (SystemOptimizerCurveSlots != nullptr)
    SystemOptimizerCurveSlots[slot][kSystemOptimizerFlagWord] = shown ? 1.0f : 0.0f;
}
int32_t SysRunTargetSlot() {
  const int32_t p = SystemOptimizerSettings.nextTargetSlot;
  return p >= 0 && p <= 4 ? p : 0;
}
// Only the current target slot and `slots` among 5..13 shown.
void SysRunShowOnly(std::initializer_list<int32_t> slots) {
  SysRunShowSlot(SysRunTargetSlot(), true);
  for (int32_t s = 5; s <= 13; s++) SysRunShowSlot(s, false);
  for (const int32_t s : slots) SysRunShowSlot(s, true);
}

bool SysRunPageOpen(plat::Hwnd page) {
  return page != nullptr && plat::IsWindow(page);
}
void SysRunImpedanceLine(plat::Hwnd page) {
  if (!SysRunPageOpen(page)) return;
  char text[128];
  std::snprintf(text, sizeof text, "Zmin = %.11s,  Zin = %.2f,  ZinErr = %.2f",
                SystemOptimizerSettings.systemZinLimitText, double(OptimizerWords.zinMinimum),
                double(OptimizerWords.zinError));
  plat::SetDlgItemText(page, kSystemOptimizerImpedanceLine, text);
}
void SysRunProgressLine(plat::Hwnd page, int32_t variables, bool completed) {
  if (!SysRunPageOpen(page)) return;
  const char* format = completed ? "Cmp = %d   SPL = %.1f   Ph = %.1f   Trials = %d"
                                 : "Cmp = %d,  SPL = %.1f,  Ph = %.1f,  Trials = %d";
  char text[128];
  std::snprintf(text, sizeof text, format, variables, double(OptimizerWords.trialError),
                double(OptimizerWords.phaseError), OptimizerWords.trialCount);
  plat::SetDlgItemText(page, kSystemOptimizerProgressLine, text);
}

// The final evaluations with kind Alternative: rows 10 and 11 SPL then impedance; the others in
// the order given (true: phase difference first, as the abort runs them; false: impedance
// first, as the finish does).
void SysRunFinalEvaluations(bool phase_first) {
  constexpr OptimizerPassKind kAlt = OptimizerPassKind::Alternative;
  if (SysRunPowerRow()) {
    SolveSystemOptimizerRowSpl(kAlt);
    SolveSystemOptimizerImpedance(kAlt);
    return;
  }
  if (phase_first) {
    SolveSystemPhaseDifference(kAlt);
    SolveSystemOptimizerImpedance(kAlt);
  } else {
    SolveSystemOptimizerImpedance(kAlt);
    SolveSystemPhaseDifference(kAlt);
  }
  SolveSystemOptimizerRowSpl(kAlt);
}

// A quit of the program asked for during the run: it ends without a message.
bool SystemOptimizerQuit = false;

// A search that stopped above its error bound because its error or its steps stopped falling
// may have stopped in a valley, far from the minimum: the run goes on from its best point by
// SettleOptimizedValues within the trials the cap leaves (one kept back for the evaluation at
// the best point), and ends where that settles. What it says: Converged when the values settled
// or an error fell below the bound; Cap when the trials ran out before they settled;
// ConvergedNoRoom when the cap leaves no room for one simplex; Aborted on "Abort" or a quit.
RosenbrockEnd SettleSystemOptimizerRun(OptimizerState& state, float bound, plat::Dc& plotDc,
                                       plat::Hwnd valueListWindow, plat::Hwnd page) {
  OptimizerEvaluationWords& w = OptimizerWords;
  const int32_t n = state.variables;
  const int32_t room = SystemOptimizerEvaluationCap - state.count - 1;
  if (room < n + 2) return RosenbrockEnd::ConvergedNoRoom;
  SystemOptimizerLastSettle.ran = true;
  SystemOptimizerLastSettle.trialsBefore = w.trialCount;
  float error = state.best;
  w.bestError = error;
  const auto evaluate = [&](const float* x) {
    std::copy_n(x, n, state.x);
    UnpackOptimizedValues(state);
    const float e = EvaluateSystemOptimizerTrial(plotDc, valueListWindow);
    if (e < w.bestError) w.bestError = e;
    SysRunProgressLine(page, n, false);
    SysRunImpedanceLine(page);
    return e;
  };
  const SettleRun run = RunPumpedSettle(
      {&SystemOptimizerRunning, &SystemOptimizerAbortRequested, &SystemOptimizerQuit}, state.x,
      n, error, bound, room, evaluate);
  SystemOptimizerLastSettle.run = run;
  // The best point into the working copy and its curves, as the search's final evaluation left
  // them.
  state.best = error;
  UnpackOptimizedValues(state);
  if (run.end != SettleEnd::Aborted || !SystemOptimizerQuit)
    EvaluateSystemOptimizerTrial(plotDc, valueListWindow);
  switch (run.end) {
    case SettleEnd::BelowBound:
    case SettleEnd::Settled: return RosenbrockEnd::Converged;
    case SettleEnd::Cap: return RosenbrockEnd::Cap;
    case SettleEnd::Aborted: return RosenbrockEnd::Aborted;
    case SettleEnd::NotPositive: break;  // never: the search's points are all above 0
  }
  return RosenbrockEnd::Converged;
}

}  // namespace

float SystemCombinedError(float trialError, float phaseError, float zinError) {
  const OptimizerSettingsRecord& s = OptimizerSettings;
  float combined = trialError;
  if (s.conjugateOn == 1)
    combined = ((100.0f - s.zinWeight) * trialError + s.zinWeight * phaseError) * 0.01f;
  if (s.zinConstraintOn == 1)
    combined = ((100.0f - s.zinWeight) * trialError + s.zinWeight * zinError) * 0.01f;
  return combined;
}

float EvaluateSystemOptimizerTrial(plat::Dc& plotDc, plat::Hwnd valueListWindow) {
  OptimizerEvaluationWords& w = OptimizerWords;
  SolveSystemOptimizerRowSpl(OptimizerPassKind::Trial);
  if (OptimizerSettings.conjugateOn == 1) SolveSystemPhaseDifference(OptimizerPassKind::Trial);
  if (OptimizerSettings.zinConstraintOn == 1)
    SolveSystemOptimizerImpedance(OptimizerPassKind::Trial);
  DrawSystemOptimizerCurves(plotDc);
  DrawComponentValueList(valueListWindow);
  w.combinedError = SystemCombinedError(w.trialError, w.phaseError, w.zinError);
  return w.combinedError;
}

int32_t RunSystemOptimizer(plat::Dc& plotDc, plat::Hwnd valueListWindow, plat::Hwnd page) {
  if (SystemOptimizerRunning) return 0;
  // S1: only the rows with a system SPL evaluation.
  if (!SysRunRowRuns(ResponsePlotMode)) {
    SysRunMessage(kSysRunRowMessage);
    return 0;
  }
  // The system's response sums the project's drivers: a schematic none of whose drivers is one
  // of them holds no system to optimize.
  if (!SchematicNamesProjectDriver()) {
    SysRunMessage(kSysRunNoSystemMessage);
    return 1;
  }
  SystemOptimizerLastSettle = SystemOptimizerSettleRecord{};
  // S2: the start words; the step is absolute, in each variable's own unit.
  OptimizerEvaluationWords& w = OptimizerWords;
  w.trialCount = 0;
  w.bestError = 0.0f;
  w.zinError = 0.0f;
  w.phaseError = 0.0f;
  w.trialError = 0.0f;
  const float base_step = float(OptimizerSettings.stepPercent) * 0.01f;
  const bool phase_on = OptimizerSettings.conjugateOn == 1;
  const bool zin_on = OptimizerSettings.zinConstraintOn == 1;
  // The page keeps the switches still during a run; the trials read them as they stand.
  SysRunShowOnly({5, 8, 11});
  // S3: the initial evaluations.
  if (SolveSystemOptimizerRowSpl(OptimizerPassKind::Initial) != 0) return 1;
  if (phase_on && SolveSystemPhaseDifference(OptimizerPassKind::Initial) != 0) return 1;
  if (zin_on && SolveSystemOptimizerImpedance(OptimizerPassKind::Initial) != 0) return 1;
  DrawSystemOptimizerCurves(plotDc);
  DrawComponentValueList(valueListWindow);
  SysRunShowOnly({6, 9, 12});
  // S4: the picked values.
  OptimizerState& state = SharedOptimizerState();
  PackOptimizedValues(state);
  if (state.variables < 1) {
    SysRunMessage("No Components To Optimize");
    return 1;
  }
  // What the first trial needs: targets with a number wherever the errors sum, and picked
  // values above 0. A refused run leaves every value as it was.
  std::string refusal = NonPositivePickRefusal();
  if (refusal.empty())
    refusal = NonFiniteTargetRefusal(targetCurve, OptimizerErrorRegion(w),
                                     "Target In Slot " + std::to_string(SysRunTargetSlot() + 1));
  if (refusal.empty() && phase_on) {
    OptimizerEvaluationWords phase_range = w;
    phase_range.optimizeStart = w.phaseStart;
    phase_range.optimizeEnd = w.phaseEnd;
    refusal = NonFiniteTargetRefusal(w.phaseTargetCurve, OptimizerErrorRegion(phase_range),
                                     "Phase Target");
  }
  if (!refusal.empty()) {
    SysRunMessage(refusal.c_str());
    return 1;
  }
  const int32_t variables = state.variables;
  const auto evaluate = [&](OptimizerState& s) {
    UnpackOptimizedValues(s);
    s.error = EvaluateSystemOptimizerTrial(plotDc, valueListWindow);
    return kEvaluationDone;
  };
  RosenbrockSettings settings = NetworkOptimizerSearchSettings(variables, base_step);
  settings.evaluationCap = SystemOptimizerEvaluationCap;
  settings.afterEvaluation = [&](const OptimizerState& s) {
    // The evaluation at a (re)start, before the search holds a best error, writes no line.
    if (s.best == 0.0f) return;
    w.bestError = s.best;
    SysRunProgressLine(page, variables, false);
    SysRunImpedanceLine(page);
  };
  settings.afterRestart = [&](const OptimizerState& s) { w.bestError = s.error; };
  RosenbrockEnd end = RunPumpedSearch(
      {&SystemOptimizerRunning, &SystemOptimizerAbortRequested, &SystemOptimizerQuit}, state, settings,
      evaluate);
  if ((end == RosenbrockEnd::Converged || end == RosenbrockEnd::History) &&
      !(state.best < settings.errorBound))
    end = SettleSystemOptimizerRun(state, settings.errorBound, plotDc, valueListWindow, page);
  if (end == RosenbrockEnd::Aborted) {
    if (SystemOptimizerQuit) return 1;
    // The trial flags stay: the final curves are drawn hidden until "New Val" shows them.
    SysRunFinalEvaluations(true);
    DrawSystemOptimizerCurves(plotDc);
    DrawComponentValueList(valueListWindow);
    SysRunMessage("Process Aborted");
    return 1;
  }
  // S10: the optimised values' curves.
  SysRunShowOnly({7});
  SysRunShowSlot(10, zin_on);
  SysRunShowSlot(13, phase_on);
  SysRunFinalEvaluations(false);
  DrawSystemOptimizerCurves(plotDc);
  DrawComponentValueList(valueListWindow);
  if (const plat::Hwnd plot = WindowHandle(kWinSystemCadOptimizer)) plat::InvalidateWindow(plot, true);
  SysRunProgressLine(page, variables, true);
  SysRunImpedanceLine(page);
  SysRunMessage((OptimizerRunEndText(end, w.trialCount) + OptimizerMissLine(responseCurve)).c_str());
  return 0;
}

namespace {

// The network checked, the set's evaluations (phase difference, impedance, SPL; rows 10 and
// 11 SPL and impedance), the curves.
int32_t SysRunApplySet(plat::Dc& plotDc, OptimizerPassKind kind) {
  if (ValidateOptimizerNetwork() != 0) return 1;
  if (SysRunPowerRow()) {
    SolveSystemOptimizerRowSpl(kind);
    SolveSystemOptimizerImpedance(kind);
  } else {
    SolveSystemPhaseDifference(kind);
    SolveSystemOptimizerImpedance(kind);
    SolveSystemOptimizerRowSpl(kind);
  }
  DrawSystemOptimizerCurves(plotDc);
  return 0;
}

}  // namespace

int32_t RestoreSystemOldValues(plat::Dc& plotDc, plat::Hwnd) {
  CopyOptimizerValueSet(OptimizerValueRecords, OptimizerOldValues);
  CopyOptimizerValueSet(CadValueRecords, OptimizerOldValues);
  return SysRunApplySet(plotDc, OptimizerPassKind::Initial);
}

int32_t ShowSystemNewValues(plat::Dc& plotDc, plat::Hwnd) {
  CopyOptimizerValueSet(OptimizerValueRecords, OptimizerNewValues);
  CopyOptimizerValueSet(CadValueRecords, OptimizerNewValues);
  return SysRunApplySet(plotDc, OptimizerPassKind::Alternative);
}

int32_t AcceptSystemNewValues(plat::Dc& plotDc, plat::Hwnd) {
  CopyOptimizerValueSet(OptimizerOldValues, OptimizerNewValues);
  CopyOptimizerValueSet(OptimizerValueRecords, OptimizerNewValues);
  CopyOptimizerValueSet(CadValueRecords, OptimizerNewValues);
  return SysRunApplySet(plotDc, OptimizerPassKind::Alternative);
}

}  // namespace kv
