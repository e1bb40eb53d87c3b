// The crossover optimizer's run on the shared search and the value-set commands.
#include "crossover/networks/cad_optimizer_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "crossover/networks/optimization_target.h"
#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/optimizer/optimizer_miss.h"
#include "crossover/optimizer/optimizer_packing.h"
#include "crossover/optimizer/optimizer_validation.h"
#include "crossover/plots/cad_optimizer_plot.h"
#include "crossover/schematic/component_value_list.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_settle.h"
#include "store/optimizer_state.h"
#include "store/rosenbrock_search.h"

namespace kv {

bool CadOptimizerRunning = false;
bool CadOptimizerAbortRequested = false;
CadOptimizerRunRecord CadOptimizerLastRun;
int32_t CadOptimizerEvaluationCap = kFitEvaluationCap;

namespace {

constexpr const char* kCadOptimizerRowMessage =
    "Optimization Option Must Be Selected For\n\n 'H/V Measured SPL + Filt' \n\n 'H/V Listening "
    "Wnd + Flt' \n\n Power Response \n\n Listening Window";

void CadOptimizerMessage(const char* text) {
  plat::MessageBox(WindowHandle(kWinCadOptimizer), text, kFrameMessageTitle, plat::MbIcon::Warning);
}

bool AnyTraceTicked() {
  for (int32_t i = 0; i < kCadTraceSlots; i++)
    if (SystemDriverSlots.on_flags[i] == 1) return true;
  return false;
}

bool CadOptimizerRowRuns(int32_t row) {
  return row == 1 || row == 6 || row == 7 || row == 9 || row == 10 || row == 11;
}

void ShowSlot(int32_t slot, bool shown) {
  if (CrossoverOptimizerCurveSlots != nullptr)
    CrossoverOptimizerCurveSlots[slot][kOptimizerPlotFlagWord] = shown ? 1.0f : 0.0f;
}
int32_t CurrentTargetSlot() {
  const int32_t p = TargetRings.optimizer_slot;
  return kOptimizerTargetBase + (p >= 0 && p <= 4 ? p : 0);
}
// Only the current target and `slots` among 5..11 shown.
void ShowOnly(std::initializer_list<int32_t> slots) {
  ShowSlot(CurrentTargetSlot(), true);
  for (int32_t s = 5; s <= 11; s++) ShowSlot(s, false);
  for (const int32_t s : slots) ShowSlot(s, true);
}

void WriteImpedanceLine(plat::Hwnd page) {
  if (page == nullptr || !plat::IsWindow(page)) return;
  char text[128];
  std::snprintf(text, sizeof text, "Zmin = %s,   Zin = %.2f,  Ztar = %s [ohm]",
                OptimizerSettings.zinLimitText, double(OptimizerWords.zinMinimum),
                OptimizerSettings.zinTargetText);
  plat::SetDlgItemText(page, kCadOptimizerImpedanceLine, text);
}

void WriteProgressLine(plat::Hwnd page, int32_t variables) {
  if (page == nullptr || !plat::IsWindow(page)) return;
  char text[128];
  std::snprintf(text, sizeof text, "Cmp = %d, Error = %.1f, ZinErr = %.2f, Trial = %d", variables,
                double(OptimizerWords.trialError), double(OptimizerWords.zinError),
                OptimizerWords.trialCount);
  plat::SetDlgItemText(page, kCadOptimizerProgressLine, text);
}

float CombinedError() {
  const OptimizerEvaluationWords& w = OptimizerWords;
  if (OptimizerSettings.conjugateOn == 1) return w.conjugateError;
  if (OptimizerSettings.zinConstraintOn == 1)
    return ((100.0f - OptimizerSettings.zinWeight) * w.trialError +
            OptimizerSettings.zinWeight * w.zinError) *
           0.01f;
  return w.trialError;
}

// Quit asked for during the run: it ends without a message.
bool CadOptimizerQuit = false;

// Escape `number`'s move of the values: each multiplied by 1 + kCadOptimizerEscapeHop r, r from
// a fixed pseudo-random sequence in [-1, 1) (one sequence per escape), so that every run from
// the same point makes the same escapes.
void MoveForEscape(OptimizerState& state, int32_t variables, int32_t number) {
  uint32_t seed = 2654435761u * uint32_t(number + 1);
  for (int32_t j = 0; j < variables; ++j) {
    seed = seed * 1664525u + 1013904223u;
    const double r = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
    state.x[j] = float(double(state.x[j]) * (1.0 + kCadOptimizerEscapeHop * r));
  }
}

}  // namespace

std::string CadOptimizerEndText(RosenbrockEnd end, int32_t trials) {
  const std::string text = OptimizerRunEndText(end, trials);
  if (end == RosenbrockEnd::ConvergedNoRoom)
    return text.substr(0, text.rfind('\n')) + kCadOptimizerTryEscapeLine;
  if (end != RosenbrockEnd::Cap) return text;
  return text.substr(0, text.find('\n')) + kCadOptimizerGoOnLine;
}

RosenbrockSettings CadOptimizerSearchSettings(int32_t variables) {
  return NetworkOptimizerSearchSettings(variables, float(OptimizerSettings.stepPercent) * 0.01f);
}

int32_t RunCadOptimizer(plat::Dc& plotDc, plat::Hwnd valueListWindow, plat::Hwnd page) {
  if (CadOptimizerRunning) return 0;
  // S1: only the rows with an SPL evaluation.
  if (!CadOptimizerRowRuns(ResponsePlotMode)) {
    CadOptimizerMessage(kCadOptimizerRowMessage);
    return 0;
  }
  // An SPL evaluation sums the ticked traces: with none ticked nothing can be matched.
  const bool conjugate = OptimizerSettings.conjugateOn == 1;
  if (!conjugate && !AnyTraceTicked()) {
    CadOptimizerMessage(kCadOptimizerNoTraceMessage);
    return 0;
  }
  // S2: the start words; the step is absolute, in each variable's own unit.
  OptimizerEvaluationWords& w = OptimizerWords;
  w.trialCount = 0;
  w.bestError = 0.0f;
  w.zinError = 0.0f;
  w.trialError = 0.0f;
  ShowOnly({5, 9});
  // S3: the initial evaluations.
  if (SolveCadOptimizerImpedance(OptimizerPassKind::Initial) != 0) return 1;
  WriteImpedanceLine(page);
  if (SolveCadOptimizerRowSpl(OptimizerPassKind::Initial) != 0) return 1;
  DrawCadOptimizerCurves(plotDc);
  DrawComponentValueList(valueListWindow);
  ShowOnly({6, 10});
  // S4: the picked values.
  OptimizerState& state = SharedOptimizerState();
  PackOptimizedValues(state);
  if (state.variables < 1) {
    CadOptimizerMessage("No Components To Optimize");
    return 0;
  }
  // What the first trial needs: a target with a number wherever the error sums, and picked
  // values above 0. A refused run leaves every value as it was.
  std::string refusal = NonPositivePickRefusal();
  if (refusal.empty() && !conjugate)
    refusal = NonFiniteTargetRefusal(
        targetCurve, OptimizerErrorRegion(w),
        "Target In Slot " + std::to_string(CurrentTargetSlot() - kOptimizerTargetBase + 1));
  if (!refusal.empty()) {
    CadOptimizerMessage(refusal.c_str());
    return 0;
  }
  const int32_t variables = state.variables;
  const auto evaluate = [&](OptimizerState& s) {
    UnpackOptimizedValues(s);
    if (OptimizerSettings.conjugateOn == 1) {
      SolveCadOptimizerImpedance(OptimizerPassKind::Trial);
    } else {
      SolveCadOptimizerRowSpl(OptimizerPassKind::Trial);
      if (OptimizerSettings.zinConstraintOn == 1)
        SolveCadOptimizerImpedance(OptimizerPassKind::Trial);
    }
    DrawCadOptimizerCurves(plotDc);
    DrawComponentValueList(valueListWindow);
    w.combinedError = CombinedError();
    s.error = w.combinedError;
    return kEvaluationDone;
  };
  const int32_t runCap = CadOptimizerEvaluationCap;
  RosenbrockSettings settings = CadOptimizerSearchSettings(variables);
  settings.evaluationCap = runCap;
  settings.afterEvaluation = [&](const OptimizerState& s) {
    // The evaluation at a (re)start, before the search holds a best error, writes no line.
    if (s.best == 0.0f) return;
    w.bestError = s.best;
    WriteProgressLine(page, variables);
    WriteImpedanceLine(page);
  };
  settings.afterRestart = [&](const OptimizerState& s) { w.bestError = s.error; };
  const OptimizerRunFlags flags{&CadOptimizerRunning, &CadOptimizerAbortRequested,
                                &CadOptimizerQuit};
  RosenbrockEnd end = RunPumpedSearch(flags, state, settings, evaluate);
  CadOptimizerLastRun = CadOptimizerRunRecord{};
  CadOptimizerLastRun.end = end;
  CadOptimizerLastRun.evaluations = CadOptimizerLastRun.firstSearch = state.count;
  // The error sums |dB| over the region and has minima of its own besides the one a designer
  // aims at: a three-way started 50 % low ends with values 35-50 % off and its response 0.8 dB
  // from the target, where neither a fresh start on the axes nor other directions from that
  // point find anything lower. A run that ends with its response more than the tolerance off
  // escapes: every picked value moved by up to half its value (MoveForEscape), the search run
  // again from there with the start steps, its end kept when its error is lower, else the
  // best point restored. An escape that finds nothing lower ends the escaping: the run is in a
  // minimum its escapes cannot leave, and more of them only spend trials (six such escapes
  // once took the whole cap, 5.7 to 16.9 s, and left every value where the first did). Each
  // escape's search may take as many trials as the first search took; one that is lower by
  // then but has not settled goes on with what the cap leaves. Escapes run only after a search
  // that converged or went flat. (The final evaluation of a search leaves its best point's
  // response in responseCurve.) The run's cap holds for the whole run: each escape's search is
  // given the room the cap leaves less the one evaluation that restores the kept point. An
  // escape the cap cuts short ends the run at the cap and says so; an escape the cap cut before
  // it found anything lower proves no minimum, so no trapped line rests on it. A run the cap
  // leaves no room for an escape (less than one sweep) ends converged and says it tried none.
  bool trapped = false;
  const auto runEscape = [&](int32_t cap) {
    RosenbrockSettings escape = settings;
    escape.evaluationCap = cap;
    const RosenbrockEnd escapeEnd = RunPumpedSearch(flags, state, escape, evaluate);
    CadOptimizerLastRun.evaluations += state.count;
    return escapeEnd;
  };
  while (!conjugate && (end == RosenbrockEnd::Converged || end == RosenbrockEnd::History) &&
         CadOptimizerLastRun.escapes < kCadOptimizerEscapes &&
         OptimizerResponseMiss(responseCurve).Off()) {
    // The evaluations an escape's search may take: the cap's rest less the restoring one.
    const int32_t room = runCap - CadOptimizerLastRun.evaluations - 1;
    if (room < 2 * variables + 2) {
      end = RosenbrockEnd::ConvergedNoRoom;
      break;
    }
    // The escape's own limit is the first search's length: as many trials and its final
    // evaluation. Where the run's cap leaves less, the cap is what may cut it.
    const int32_t ownLimit = CadOptimizerLastRun.firstSearch + 1;
    bool capCuts = room < ownLimit;
    float kept[kOptimizerMaxVariables];
    std::copy_n(state.x, variables, kept);
    const float keptError = state.error;
    const int32_t before = CadOptimizerLastRun.evaluations;
    MoveForEscape(state, variables, CadOptimizerLastRun.escapes);
    RosenbrockEnd escapeEnd = runEscape(std::min(room, ownLimit));
    ++CadOptimizerLastRun.escapes;
    if (CadOptimizerQuit) break;
    const int32_t left = runCap - CadOptimizerLastRun.evaluations - 1;
    if (escapeEnd == RosenbrockEnd::Cap && state.error < keptError && left >= 2 * variables + 2) {
      escapeEnd = runEscape(left);
      capCuts = true;
    }
    if (CadOptimizerQuit) break;
    const bool lower = state.error < keptError;
    if (!lower) {
      std::copy_n(kept, variables, state.x);
      evaluate(state);
      ++CadOptimizerLastRun.evaluations;
    }
    CadOptimizerLastRun.lastEscape = CadOptimizerLastRun.evaluations - before;
    if (escapeEnd == RosenbrockEnd::Aborted) {
      end = escapeEnd;
    } else if (!lower && escapeEnd == RosenbrockEnd::Cap && capCuts) {
      end = RosenbrockEnd::Cap;
      break;
    } else if (!lower) {
      trapped = true;
      break;
    } else {
      end = escapeEnd;
    }
    CadOptimizerLastRun.end = end;
  }
  // The searches stop when their best error or their steps stop falling, which in the long
  // curved valleys of a ladder's values they may do above the error bound, the values still far
  // from the minimum and the response too close to the target for a miss line (a four-value
  // ladder's search stopped at 1.07 and said it completed). A run that ended so goes on from its
  // best point with the settling, within the trials the cap leaves less the one evaluation at
  // the best point, until an error falls below the bound or the values settle in a minimum; the
  // cap cutting it first ends the run at the cap, and leaves no trapped verdict standing.
  if (!CadOptimizerQuit && (end == RosenbrockEnd::Converged || end == RosenbrockEnd::History) &&
      !(state.error < settings.errorBound)) {
    const int32_t room = runCap - CadOptimizerLastRun.evaluations - 1;
    if (room < variables + 2) {
      end = RosenbrockEnd::ConvergedNoRoom;
    } else {
      const int32_t before = CadOptimizerLastRun.evaluations;
      float error = state.error;
      const auto settleEvaluate = [&](const float* x) {
        std::copy_n(x, variables, state.x);
        evaluate(state);
        w.bestError = std::min(w.bestError, state.error);
        WriteProgressLine(page, variables);
        WriteImpedanceLine(page);
        return state.error;
      };
      const SettleRun run = RunPumpedSettle(flags, state.x, variables, error, settings.errorBound,
                                            room, settleEvaluate);
      CadOptimizerLastRun.evaluations += run.evaluations;
      CadOptimizerLastRun.settleEnd = run.end;
      if (run.end == SettleEnd::Aborted && CadOptimizerQuit) return 1;
      // The best point into the working copy and its curves, as a search's final evaluation
      // leaves them.
      evaluate(state);
      ++CadOptimizerLastRun.evaluations;
      CadOptimizerLastRun.settling = CadOptimizerLastRun.evaluations - before;
      if (run.end == SettleEnd::Aborted) end = RosenbrockEnd::Aborted;
      if (run.end == SettleEnd::Cap) {
        end = RosenbrockEnd::Cap;
        trapped = false;
      }
    }
  }
  CadOptimizerLastRun.end = end;
  if (end == RosenbrockEnd::Aborted) {
    if (CadOptimizerQuit) return 1;
    CadOptimizerMessage("Process Aborted");
    return 1;
  }
  // S10: the optimised values' curves.
  ShowOnly({7});
  if (conjugate) ShowSlot(CurrentTargetSlot(), false);
  SolveCadOptimizerRowSpl(OptimizerPassKind::Alternative);
  // How far the optimised response lies from the target (in conjugate mode the response is
  // |Zin| and the target no SPL: nothing to say).
  std::string miss = conjugate ? std::string() : OptimizerMissLine(responseCurve);
  // A run that ended in a minimum its escapes could not leave says so, and what may help:
  // optimising again from the same values would only find the same minimum.
  if (trapped && !miss.empty()) miss += kCadOptimizerTrappedLine;
  ShowSlot(11, true);
  SolveCadOptimizerImpedance(OptimizerPassKind::Alternative);
  if (!conjugate) {
    ShowSlot(8, true);
    SolveCadOptimizerRowSpl(OptimizerPassKind::CrossoverOnly);
  }
  if (const plat::Hwnd plot = WindowHandle(kWinCadOptimizer)) plat::InvalidateWindow(plot, true);
  WriteImpedanceLine(page);
  CadOptimizerMessage((CadOptimizerEndText(end, w.trialCount) + miss).c_str());
  return 0;
}

namespace {

void CopyValueSet(CadValueRecord** to, CadValueRecord** from) {
  if (to == nullptr || from == nullptr) return;
  for (int32_t i = 0; i < kCadMaxElements; i++) std::memcpy(to[i], from[i], sizeof(CadValueRecord));
}

// The copies made, the network checked, the set's evaluations and the curves.
int32_t ApplyValueSet(plat::Dc& plotDc, OptimizerPassKind kind) {
  if (ValidateOptimizerNetwork() != 0) return 1;
  SolveCadOptimizerRowSpl(kind);
  SolveCadOptimizerRowSpl(OptimizerPassKind::CrossoverOnly);
  SolveCadOptimizerImpedance(kind);
  DrawCadOptimizerCurves(plotDc);
  return 0;
}

}  // namespace

int32_t RestoreCadOldValues(plat::Dc& plotDc) {
  CopyValueSet(OptimizerValueRecords, OptimizerOldValues);
  CopyValueSet(CadValueRecords, OptimizerOldValues);
  return ApplyValueSet(plotDc, OptimizerPassKind::Initial);
}

int32_t ShowCadNewValues(plat::Dc& plotDc) {
  CopyValueSet(OptimizerValueRecords, OptimizerNewValues);
  CopyValueSet(CadValueRecords, OptimizerNewValues);
  return ApplyValueSet(plotDc, OptimizerPassKind::Alternative);
}

int32_t AcceptCadNewValues(plat::Dc& plotDc) {
  CopyValueSet(OptimizerOldValues, OptimizerNewValues);
  CopyValueSet(OptimizerValueRecords, OptimizerNewValues);
  CopyValueSet(CadValueRecords, OptimizerNewValues);
  return ApplyValueSet(plotDc, OptimizerPassKind::Alternative);
}

}  // namespace kv
