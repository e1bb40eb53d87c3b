// The rotating-coordinate search on objectives with known optima (bowls with cross terms, the
// curved valley, a minimum on the admissibility border), its step rules traced trial by
// trial, its history and bound stops, and the ends on errors that are not numbers, on an
// abort, on an evaluation that says stop and at the cap.
#include "store/rosenbrock_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "store/global_store.h"
#include "store/tests/known_minima.h"

namespace kv {
namespace {

class RosenbrockSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (OptimizerStateVectors[0] == nullptr) {
      ASSERT_EQ(AllocateOptimizerBuffers(), 0);
    }
  }
  OptimizerState& S() { return SharedOptimizerState(); }
};

// The settings of the model fits: success x3, failure x -0.5, no bound reached.
RosenbrockSettings FitSettings(int32_t n, float baseStep) {
  RosenbrockSettings s;
  s.variables = n;
  s.baseStep = baseStep;
  s.errorBound = -1.0f;
  s.historyThreshold = 1e-24;
  s.stepGrowth = 3.0f;
  s.stepFailure = -0.5f;
  s.trialAllowed = [](const OptimizerState&) { return true; };
  return s;
}

// A positive definite quadratic with cross terms: sum_i w_i d_i^2 + 0.3 sum_i d_i d_(i+1),
// d = x - optimum; its minimum 0 lies at the optimum.
double Bowl(const float* x, const std::vector<double>& opt) {
  double e = 0.0;
  const size_t n = opt.size();
  for (size_t i = 0; i < n; ++i) {
    const double d = x[i] - opt[i];
    e += (1.0 + 0.5 * double(i)) * d * d;
    if (i + 1 < n) e += 0.3 * d * (x[i + 1] - opt[i + 1]);
  }
  return e;
}

TEST_F(RosenbrockSearchTest, KnownOptimaFromThirtyPercentOff) {
  struct Case {
    std::string name;
    std::vector<double> optimum;
    int32_t kind;  // 0 bowl, 1 valley, 2 bowl whose own minimum lies on the border x1 >= 0
  } cases[] = {
      {"bowl n=2", {1.0, -2.0}, 0},
      {"bowl n=3", {0.5, 2.0, -1.0}, 0},
      {"bowl n=6", {1.0, 2.0, -1.0, 0.5, 3.0, -2.0}, 0},
      {"valley n=2", {1.0, 1.0}, 1},
      {"border n=2", {1.0, 0.0}, 2},
  };
  for (const Case& c : cases) {
    const int32_t n = int32_t(c.optimum.size());
    for (int32_t i = 0; i < n; ++i) S().x[i] = float(c.optimum[size_t(i)] * 1.3 + 0.3);
    auto objective = [&](const float* x) {
      if (c.kind == 1) {
        const double a = x[0], b = x[1];
        return 100.0 * (b - a * a) * (b - a * a) + (1.0 - a) * (1.0 - a);
      }
      if (c.kind == 2)
        return (x[0] - 1.0) * (x[0] - 1.0) + 2.0 * x[1] * x[1] + 0.5 * (x[0] - 1.0) * x[1];
      return Bowl(x, c.optimum);
    };
    RosenbrockSettings settings = FitSettings(n, 0.05f);
    if (c.kind == 2) settings.trialAllowed = [](const OptimizerState& s) { return s.x[1] >= 0.0f; };
    float lastBest = std::numeric_limits<float>::max();
    float lowest = std::numeric_limits<float>::max();
    double worstOrthogonality = 0.0;
    bool bestRose = false;
    settings.afterEvaluation = [&](const OptimizerState& s) {
      lowest = std::min(lowest, s.error);
      // A restart sets the best error from its evaluation; within a search it only falls.
      if (s.best > 0.0f) {
        if (s.best > lastBest) bestRose = true;
        lastBest = s.best;
      }
      for (int32_t i = 0; i < n; ++i)
        for (int32_t k = 0; k < n; ++k) {
          double dot = 0.0;
          for (int32_t j = 0; j < n; ++j) dot += double(s.direction[i][j]) * s.direction[k][j];
          worstOrthogonality = std::max(worstOrthogonality, std::fabs(dot - (i == k ? 1.0 : 0.0)));
        }
    };
    const RosenbrockEnd end = RunRosenbrockSearch(S(), settings, [&](OptimizerState& s) {
      s.error = float(objective(s.x));
      return kEvaluationDone;
    });
    EXPECT_NE(end, RosenbrockEnd::NotPositive) << c.name;
    for (int32_t i = 0; i < n; ++i)
      EXPECT_NEAR(S().x[i], c.optimum[size_t(i)], 1e-3) << c.name << " x" << i;
    EXPECT_FALSE(bestRose) << c.name;
    // The end point is the best point: its error is the lowest seen.
    EXPECT_EQ(float(objective(S().x)), lowest) << c.name;
    EXPECT_LT(worstOrthogonality, 1e-5) << c.name;
  }
}

// The classic functions from the table of starts, by the rules of the fits and the network
// optimizers (success x3, failure x -0.5, the directions turned by Gram-Schmidt): every run
// ends converged with the minimum to 1e-4 in x.
TEST_F(RosenbrockSearchTest, ReachesTheKnownMinimaFromEveryStart) {
  for (const known_minima::Problem& p : known_minima::Problems()) {
    for (const std::vector<double>& start : p.starts) {
      std::string name = p.name + " from";
      for (const double v : start) name += " " + std::to_string(v);
      for (int32_t i = 0; i < p.n; ++i) S().x[i] = float(start[size_t(i)]);
      RosenbrockSettings settings = FitSettings(p.n, 0.1f);
      settings.historyThreshold = 1e-12;
      settings.stepTolerance = 1e-7;
      const RosenbrockEnd end = RunRosenbrockSearch(S(), settings, [&](OptimizerState& s) {
        double x[known_minima::kEllipsoidSize];
        for (int32_t i = 0; i < p.n; ++i) x[i] = s.x[i];
        s.error = float(p.f(x));
        return kEvaluationDone;
      });
      EXPECT_EQ(end, RosenbrockEnd::Converged) << name << " after " << S().count;
      for (int32_t i = 0; i < p.n; ++i)
        EXPECT_NEAR(S().x[i], p.minimum[size_t(i)], 1e-4) << name << ", x" << i;
    }
  }
}

// The crossover optimizer's worked case: a 0.1 uF capacitor at a base step of 0.25 is tried
// at 0.35; failing, its step becomes -0.125, whose trial at -0.025 fails without evaluation,
// and the step becomes +0.0625.
TEST_F(RosenbrockSearchTest, StepRulesOfTheSmallCapacitor) {
  S().x[0] = 0.1f;
  RosenbrockSettings settings = FitSettings(1, 0.25f);
  settings.trialAllowed = nullptr;  // every variable above 0
  settings.evaluationCap = 4;
  std::vector<float> evaluated;
  RunRosenbrockSearch(S(), settings, [&](OptimizerState& s) {
    evaluated.push_back(s.x[0]);
    s.error = float(std::fabs(s.x[0] - 0.09));
    return kEvaluationDone;
  });
  ASSERT_GE(evaluated.size(), 3u);
  EXPECT_FLOAT_EQ(evaluated[0], 0.1f);
  EXPECT_FLOAT_EQ(evaluated[1], 0.35f);
  EXPECT_FLOAT_EQ(evaluated[2], 0.1625f);  // -0.025 was never evaluated
}

// The pairs whose terms must not rise above 0: a move that makes one positive costs no
// evaluation and halves and reverses that step.
TEST_F(RosenbrockSearchTest, InadmissibleTrialFailsWithoutEvaluation) {
  S().x[0] = -0.000001f;
  S().x[1] = -0.5f;
  RosenbrockSettings settings = FitSettings(2, 0.000005f);
  settings.trialAllowed = [](const OptimizerState& s) { return s.x[0] <= 0.0f && s.x[1] <= 0.0f; };
  settings.evaluationCap = 4;  // three trials and the final evaluation
  std::vector<std::pair<float, float>> evaluated;
  RunRosenbrockSearch(S(), settings, [&](OptimizerState& s) {
    evaluated.push_back({s.x[0], s.x[1]});
    s.error = 10.0f + s.x[1] * s.x[1];
    return kEvaluationDone;
  });
  ASSERT_GE(evaluated.size(), 3u);
  // The restart, then direction 1 (direction 0's +4e-6 was refused), then direction 0 again
  // at -2.5e-6 from the start.
  EXPECT_FLOAT_EQ(evaluated[1].first, -0.000001f);
  EXPECT_FLOAT_EQ(evaluated[1].second, -0.499995f);
  EXPECT_FLOAT_EQ(evaluated[2].first, -0.000001f - 0.0000025f);
}

// The history follows the best error at the end of each stage, not the trials: a run of equal
// trial errors (moves that change nothing) is no reason to stop, and the search goes on until
// its steps have shrunk below the tolerance; a best error that two stages in a row lower by a
// millionth of itself does stop it. A stale history an earlier search left is reset.
TEST_F(RosenbrockSearchTest, HistoryFollowsTheBestErrorRelativeToItsValue) {
  struct Case {
    const char* name;
    std::vector<float> errors;  // the restart's, then each trial's (the last repeats)
    float stale;                // the history an earlier search left
    RosenbrockEnd end;
    size_t evaluations;  // before the stop, final evaluation excluded; 0: more than 10
  } cases[] = {
      {"equal trials", {100.0f, 50.0f, 50.0f}, 50.0f, RosenbrockEnd::Converged, 0},
      // Three stages, each one success and one failure: best 50, 49.99995, 49.9999.
      {"flat best", {100.0f, 50.0f, 60.0f, 49.99995f, 60.0f, 49.9999f, 60.0f}, 0.0f,
       RosenbrockEnd::History, 7},
      {"falling best", {100.0f, 50.0f, 40.0f, 30.0f, 20.0f, 20.0f}, 20.0f,
       RosenbrockEnd::Converged, 0},
  };
  for (const Case& c : cases) {
    std::fill_n(S().history, 3, c.stale);
    S().x[0] = 1.0f;
    RosenbrockSettings settings = FitSettings(1, 0.1f);
    settings.historyThreshold = 1e-10;
    settings.finalEvaluation = false;
    size_t k = 0;
    const RosenbrockEnd end = RunRosenbrockSearch(S(), settings, [&](OptimizerState& s) {
      s.error = c.errors[std::min(k++, c.errors.size() - 1)];
      return kEvaluationDone;
    });
    EXPECT_EQ(end, c.end) << c.name;
    if (c.evaluations > 0)
      EXPECT_EQ(k, c.evaluations) << c.name;
    else
      EXPECT_GT(k, 10u) << c.name;
  }
}

// The step rule: a sweep without improvement ends the search only once every step is below
// the tolerance relative to its variable (or to its start step, for a variable at 0); the
// variables' sizes differ by eight orders of magnitude here, and one of them ends at 0. The
// directions turn in units of the start steps, so they mix the variables by their steps and
// the search ends within 1e-5 of every variable's scale (turned in raw units, a direction
// mostly along the largest variable carried enough of the smallest to stall it 2.7 % short).
TEST_F(RosenbrockSearchTest, ConvergesWhenEveryStepIsSmallAgainstItsVariable) {
  const double optimum[3] = {9.0e6, 0.0873, 0.0};
  const float steps[3] = {1.0e5f, 0.001f, 0.01f};
  for (int32_t i = 0; i < 3; ++i) S().x[i] = float(optimum[i] * 1.3 + 0.01);
  RosenbrockSettings settings = FitSettings(3, 0.0f);
  settings.initialSteps = steps;
  settings.historyThreshold = 0.0;
  settings.stepTolerance = 1e-6;
  float largestStep[3] = {};
  int32_t evaluations = 0;
  const RosenbrockEnd end = RunRosenbrockSearch(S(), settings, [&](OptimizerState& s) {
    double e = 0.0;
    for (int32_t i = 0; i < 3; ++i) {
      const double scale = i == 2 ? 0.01 : optimum[i];
      const double d = (s.x[i] - optimum[i]) / scale;
      e += d * d;
    }
    s.error = float(e);
    ++evaluations;
    return kEvaluationDone;
  });
  EXPECT_EQ(end, RosenbrockEnd::Converged);
  EXPECT_LT(evaluations, 3000);
  for (int32_t i = 0; i < 3; ++i) {
    const double scale = i == 2 ? 0.01 : optimum[i];
    EXPECT_NEAR(S().x[i], optimum[i], 1e-5 * scale) << i;
  }
  // Every direction's step, along every variable, ended within the tolerance: a direction's
  // component j is in units of steps[j] over the largest start step.
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = 0; i < 3; ++i)
      largestStep[j] = std::max(largestStep[j],
                                std::fabs(S().step[i] * S().direction[i][j] * steps[j] / steps[0]));
    EXPECT_LE(largestStep[j], 1e-6 * std::max(std::fabs(S().x[j]), steps[j])) << j;
  }
}

// A stage's steps: after the first stage (1.0 -> 1.1, then 1.4 fails), the next begins at
// 0.35 of that move (1.135) or, by the classic rule, at the start step (1.2). The deeper
// point 1.2 lies one start step on: a stage begun short never tries it, finds nothing, and is
// run again with the start step before the search may say it converged; both rules end there.
TEST_F(RosenbrockSearchTest, AStageBegunShortIsRunAgainWithTheStartSteps) {
  struct Case {
    bool fromLastMove;
    float secondStageFirstTrial;
  } cases[] = {{true, 1.135f}, {false, 1.2f}};
  for (const Case& c : cases) {
    S().x[0] = 1.0f;
    RosenbrockSettings settings = FitSettings(1, 0.1f);
    settings.historyThreshold = 0.0;
    settings.stepsFromLastMove = c.fromLastMove;
    settings.finalEvaluation = false;
    std::vector<float> evaluated;
    const RosenbrockEnd end = RunRosenbrockSearch(S(), settings, [&](OptimizerState& s) {
      const float x = s.x[0];
      evaluated.push_back(x);
      s.error = std::fabs(x - 1.0f) < 1e-6f   ? 100.0f
                : std::fabs(x - 1.1f) < 1e-6f ? 50.0f
                : std::fabs(x - 1.2f) < 1e-6f ? 40.0f
                                              : 60.0f;
      return kEvaluationDone;
    });
    ASSERT_GE(evaluated.size(), 4u);
    EXPECT_NEAR(evaluated[1], 1.1f, 1e-6f);
    EXPECT_NEAR(evaluated[2], 1.4f, 1e-6f);
    EXPECT_NEAR(evaluated[3], c.secondStageFirstTrial, 1e-6f) << c.fromLastMove;
    EXPECT_EQ(end, RosenbrockEnd::Converged) << c.fromLastMove;
    EXPECT_NEAR(S().x[0], 1.2f, 1e-6f) << c.fromLastMove;
  }
}

TEST_F(RosenbrockSearchTest, BoundsAtTheRestartAndAtATrialDiffer) {
  struct Case {
    float restartError, trialError;
    RosenbrockEnd end;
    size_t evaluations;
  } cases[] = {{0.9f, 5.0f, RosenbrockEnd::ErrorBound, 1},   // below 1.0 at the restart
               {1.2f, 0.7f, RosenbrockEnd::Cap, 5},          // 0.7 is no trial stop
               {1.2f, 0.4f, RosenbrockEnd::ErrorBound, 2}};  // below 0.5 at a trial
  for (const Case& c : cases) {
    S().x[0] = S().x[1] = 1.0f;
    RosenbrockSettings settings = FitSettings(2, 0.1f);
    settings.errorBound = 0.5f;
    settings.restartErrorBound = 1.0f;
    settings.evaluationCap = 5;
    settings.finalEvaluation = false;
    size_t k = 0;
    const RosenbrockEnd end = RunRosenbrockSearch(S(), settings, [&](OptimizerState& s) {
      // Every trial worse than the one before, so that no history flattens.
      s.error = k++ == 0 ? c.restartError : c.trialError + float(k);
      if (k == 2) s.error = c.trialError;
      return kEvaluationDone;
    });
    EXPECT_EQ(end, c.end) << c.restartError << " " << c.trialError;
    EXPECT_EQ(k, c.evaluations) << c.restartError << " " << c.trialError;
  }
}

TEST_F(RosenbrockSearchTest, EndsOnNonNumbersAbortsAndStopsAtTheBestPoint) {
  struct Case {
    const char* name;
    RosenbrockEnd end;
  } cases[] = {{"not a number", RosenbrockEnd::NonFinite},
               {"abort", RosenbrockEnd::Aborted},
               {"stop", RosenbrockEnd::Stopped}};
  for (const Case& c : cases) {
    S().x[0] = 2.0f;
    S().x[1] = 3.0f;
    RosenbrockSettings settings = FitSettings(2, 0.1f);
    settings.nonFiniteLimit = 20;
    settings.finalEvaluation = false;
    int32_t calls = 0;
    const std::string name = c.name;
    if (name == "abort") settings.abortRequested = [&] { return calls >= 6; };
    const RosenbrockEnd end = RunRosenbrockSearch(S(), settings, [&](OptimizerState& s) {
      ++calls;
      if (name == "stop" && calls == 6) return kEvaluationStop;
      // The first trials improve, then (not a number) nothing does.
      if (name == "not a number" && calls > 3) s.error = std::numeric_limits<float>::quiet_NaN();
      else s.error = float((s.x[0] - 1) * (s.x[0] - 1) + (s.x[1] - 1) * (s.x[1] - 1)) + 1.0f;
      return kEvaluationDone;
    });
    EXPECT_EQ(end, c.end) << c.name;
    if (name == "not a number") {
      EXPECT_EQ(calls, 23) << c.name;  // 3, then 20 in a row
    }
    EXPECT_LT(calls, 100) << c.name;
    // The best point, never the failing or stopped trial.
    const double e = (S().x[0] - 1) * (S().x[0] - 1) + (S().x[1] - 1) * (S().x[1] - 1) + 1.0;
    EXPECT_NEAR(e, S().best, 1e-6) << c.name;
  }
}

// The evaluation cap holds at every stage it can cut: the curved valley from (-1.2, 1) is
// searched once to its first convergence (c evaluations, the final one not counted), then again
// under every cap from 1 to past the fresh start that follows, with and without the final
// evaluation. Every run takes exactly its cap, the final evaluation included (a cap of 1: the
// start alone, which is then the end point), unless it converged first: a cap that leaves room
// for the convergence but not for the fresh start (its evaluation and one sweep) ends converged
// after c trials and the final evaluation, and says it tried no fresh start. The end point is
// always the best point seen.
TEST_F(RosenbrockSearchTest, NoCapIsPassedAndAConvergenceWithoutRoomIsSaid) {
  const auto valley = [](const float* x) {
    const double a = x[0], b = x[1];
    return float(100.0 * (b - a * a) * (b - a * a) + (1.0 - a) * (1.0 - a));
  };
  for (const bool final : {true, false}) {
    SCOPED_TRACE(final ? "final evaluation" : "no final evaluation");
    struct Outcome {
      RosenbrockEnd end;
      int32_t calls;
      float lowest;
      float endError;
    };
    const auto run = [&](int32_t cap, int32_t freshStarts) {
      S().x[0] = -1.2f;
      S().x[1] = 1.0f;
      RosenbrockSettings settings = FitSettings(2, 0.1f);
      settings.historyThreshold = 0.0;
      settings.freshStarts = freshStarts;
      settings.finalEvaluation = final;
      settings.evaluationCap = cap;
      Outcome o{RosenbrockEnd::NoState, 0, std::numeric_limits<float>::max(), 0.0f};
      o.end = RunRosenbrockSearch(S(), settings, [&](OptimizerState& s) {
        ++o.calls;
        s.error = valley(s.x);
        o.lowest = std::min(o.lowest, s.error);
        return kEvaluationDone;
      });
      EXPECT_EQ(o.calls, S().count);
      o.endError = valley(S().x);
      return o;
    };
    const Outcome once = run(kFitEvaluationCap, 0);
    ASSERT_EQ(once.end, RosenbrockEnd::Converged);
    const int32_t c = once.calls - (final ? 1 : 0);
    ASSERT_GT(c, 50);
    constexpr int32_t kN = 2;
    const int32_t spare = final ? 1 : 0;
    for (int32_t cap = 1; cap <= c + spare + 2 * kN + 4; ++cap) {
      SCOPED_TRACE("cap " + std::to_string(cap));
      const Outcome o = run(cap, 4);
      EXPECT_EQ(o.endError, o.lowest);
      if (cap >= c + spare && cap <= c + spare + kN) {
        EXPECT_EQ(o.end, RosenbrockEnd::ConvergedNoRoom);
        EXPECT_EQ(o.calls, once.calls);
        EXPECT_EQ(o.endError, once.endError);
      } else {
        EXPECT_EQ(o.end, RosenbrockEnd::Cap);
        EXPECT_EQ(o.calls, cap);
      }
    }
  }
}

// A network optimizer's closing message says whether the run converged, ran out of trials, or
// converged with no room left for a fresh start.
TEST(OptimizerRunEnd, SaysWhenTheTrialsRanOut) {
  for (const RosenbrockEnd end : {RosenbrockEnd::Converged, RosenbrockEnd::ErrorBound,
                                  RosenbrockEnd::History})
    EXPECT_EQ(OptimizerRunEndText(end, 812), "Optimisation completed") << int(end);
  EXPECT_EQ(OptimizerRunEndText(RosenbrockEnd::Cap, 20000),
            "Optimisation Stopped After 20000 Trials Without Converging\n"
            "Optimize Again To Go On From Here");
  EXPECT_EQ(OptimizerRunEndText(RosenbrockEnd::ConvergedNoRoom, 19996),
            "Optimisation Converged After 19996 Trials\n"
            "The Trial Cap Left No Room To Try An Escape From There\n"
            "Optimize Again To Try One From Here");
}

}  // namespace
}  // namespace kv
