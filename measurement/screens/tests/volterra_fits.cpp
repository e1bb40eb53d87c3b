// "Fit F2" and "Fit F3" on a real plot window in a stand-in of the Volterra screen (its edits and
// its "Abort" button): measured harmonics made from the model itself with known values, turned
// into measured levels by the inverse of the target rule, found again from a start 30 % off; the
// stop rules, the abort, the sign rule of "Fit F3", and the fitted curve drawn on the measured
// one.
#include "measurement/screens/volterra_fits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/screens/volterra_plots.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::ControlDef kFitHostControls[] = {
    {plat::ControlKind::Edit, 10181, "", 560, 10, 60, 12},
    {plat::ControlKind::Edit, 10182, "", 560, 25, 60, 12},
    {plat::ControlKind::Edit, 10184, "", 560, 40, 60, 12},
    {plat::ControlKind::Edit, 10185, "", 560, 55, 60, 12},
    {plat::ControlKind::Edit, 10187, "", 560, 70, 60, 12},
    {plat::ControlKind::Edit, 10188, "", 560, 85, 60, 12},
    {plat::ControlKind::Button, kVolterraAbortId, "Abort", 560, 110, 50, 14},
};

int g_fitHostPaintsDuringFit = 0;

plat::LResult FitHostProc(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::Msg::InitDialog) return 1;
  if (m == plat::Msg::Command && int32_t(plat::LowWord(wp)) == kVolterraAbortId) {
    AbortVolterraFit();
    return 1;
  }
  return 0;
}

// A window that counts the paints it gets while a fit runs.
plat::LResult FitWitnessProc(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::Msg::Paint) {
    if (VolterraFitRunning()) ++g_fitHostPaintsDuringFit;
    if (plat::BeginPaint(w) != nullptr) plat::EndPaint(w);
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

struct KnownValues {
  const char* b1 = "82.0";
  const char* b2 = "-20000.0";
  const char* k1 = "-6067.0";
  const char* k2 = "9000000.0";
  const char* l1 = "0.0873";
  const char* l2 = "10.0";
};

class VolterraFitsTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    static const plat::DialogTemplate tmpl{
        "VolterraFitHost", "Volterra", 0, 0, 720, 500, "", 8, plat::kDlgVisible,
        std::span<const plat::ControlDef>(kFitHostControls)};
    dialog_ = plat::CreateDialog(tmpl, nullptr, FitHostProc);
    ASSERT_NE(dialog_, nullptr);
    plot_ = MakeVolterraPlotWindow(dialog_, 5, 5);
    ASSERT_NE(plot_, nullptr);
    Prefs().nonLinearStart = 0;  // 1 Hz
    Prefs().nonLinearStop = 0;   // 500 Hz
    SetSlope(VolterraGridIndex(VolterraFrequencyGrid(), 100.0), -15.0f);
    SweepStopIndex = kVolterraGridPoints;
    from_ = VolterraGridIndex(VolterraFrequencyGrid(), 20.0);
    to_ = VolterraGridIndex(VolterraFrequencyGrid(), 200.0);
    g_fitHostPaintsDuringFit = 0;
    VolterraFitEvaluated = [this](const VolterraFitState& s) {
      bests_.push_back(s.bestError);
      counters_.push_back(s.counter);
      const float* x = SharedOptimizerState().x;
      evaluated_.push_back({x[0], x[1], x[2]});
      if (onEvaluation_) onEvaluation_(s);
    };
  }
  void TearDown() override {
    VolterraFitEvaluated = nullptr;
    if (plat::IsWindow(dialog_)) plat::DestroyWindow(dialog_);
    StartedProgram::TearDown();
  }
  static PreferencesRecord& Prefs() { return *PreferencesRecordPtr; }
  static void SetSlope(int32_t corner, float slope) {
    Prefs().volterraSwitches[0] = corner;
    std::memcpy(&Prefs().volterraSwitches[1], &slope, sizeof slope);
  }
  static void SetText(VolterraTextSlot slot, const char* text) {
    CopyFieldText(Prefs().volterraTexts[slot], kVolterraTextBytes, text);
  }
  static std::string Text(VolterraTextSlot slot) { return Prefs().volterraTexts[slot]; }
  static void SetKnown(const KnownValues& k) {
    SetText(kVolterraB1, k.b1);
    SetText(kVolterraB2, k.b2);
    SetText(kVolterraK1, k.k1);
    SetText(kVolterraK2, k.k2);
    SetText(kVolterraL1, k.l1);
    SetText(kVolterraL2, k.l2);
  }
  // The measured F2 and F3 that the model with the texts' values gives, by the inverse of the
  // target rule: level 10 log10(p + c) + offset, the slope correction taken off, C added.
  static void MakeMeasuredFromModel() {
    const VolterraModel model = VolterraModelFromTexts(Prefs().volterraTexts);
    const float* grid = VolterraFrequencyGrid();
    for (int32_t i = 0; i < kVolterraGridPoints; ++i) {
      const VolterraHarmonicPowers p = VolterraHarmonicPowersAt(model.values, model.eg, grid[i]);
      const float correction = VolterraSlopeCorrectionDb(grid, i, 1e-11f);
      CurrentDriverRecord->volterra_curves[1][i] =
          10.0f * std::log10(p.p2 + 1e-8f) - correction + 116.333333f;
      CurrentDriverRecord->volterra_curves[2][i] =
          10.0f * std::log10(p.p3 + 1e-10f) - correction + 116.333333f;
    }
  }
  // A text holds `value` in `format` exactly.
  static bool InFormat(const std::string& text, const char* format) {
    char again[32];
    std::snprintf(again, sizeof again, format, std::atof(text.c_str()));
    return text == again;
  }
  double LargestLevelMiss() const {
    double worst = 0.0;
    for (int32_t i = from_; i < to_; ++i)
      worst = std::max(worst, double(std::fabs(VolterraModelLevels[i] - VolterraFitTarget[i])));
    return worst;
  }
  double RmsLevelMiss() const {
    double sum = 0.0;
    for (int32_t i = from_; i < to_; ++i)
      sum += std::pow(double(VolterraModelLevels[i] - VolterraFitTarget[i]), 2);
    return std::sqrt(sum / std::max(1, to_ - from_));
  }
  // Within each run of the command (a run's evaluations count from 1).
  bool BestNeverRises() const {
    for (size_t k = 1; k < bests_.size(); ++k)
      if (counters_[k] > 1 && bests_[k] > bests_[k - 1]) return false;
    return true;
  }

  plat::Hwnd dialog_ = nullptr, plot_ = nullptr;
  int32_t from_ = 0, to_ = 0;
  std::vector<double> bests_;
  std::vector<int32_t> counters_;
  std::vector<std::array<float, 3>> evaluated_;
  std::function<void(const VolterraFitState&)> onEvaluation_;
};

// "Fit F2" from b1, l1, k1 30 % high: the fitted second harmonic meets the measured one within
// 0.1 dB rms over 20..200 Hz, b1 ends within 5 %, the best error never rises, and the texts and
// edits hold the values in "%.2f", "%.4f", "%.1f".
TEST_F(VolterraFitsTest, FitF2FindsTheValuesTheMeasuredCurveWasMadeWith) {
  SetKnown(KnownValues{});
  MakeMeasuredFromModel();
  SetText(kVolterraB1, "106.6");   // 82 x 1.3
  SetText(kVolterraL1, "0.11349");  // 0.0873 x 1.3
  SetText(kVolterraK1, "-7887.1");  // -6067 x 1.3
  EXPECT_EQ(RunVolterraFitCommand(VolterraFitKind::Second, dialog_, plot_, from_, to_), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The fit stops once the summed squares over the ~280 points fall below 0.01.
  EXPECT_LT(RmsLevelMiss(), 0.1);
  EXPECT_LT(LargestLevelMiss(), 0.1);
  const double b1 = std::atof(Text(kVolterraB1).c_str());
  EXPECT_NEAR(b1, 82.0, 0.05 * 82.0);
  EXPECT_TRUE(BestNeverRises());
  std::printf("Fit F2: b1 %s (82), l1 %s (0.0873), k1 %s (-6067), %zu evaluations, %.3f dB rms, "
              "%.3f dB largest\n",
              Text(kVolterraB1).c_str(), Text(kVolterraL1).c_str(), Text(kVolterraK1).c_str(),
              bests_.size(), RmsLevelMiss(), LargestLevelMiss());
  EXPECT_TRUE(InFormat(Text(kVolterraB1), "%.2f")) << Text(kVolterraB1);
  EXPECT_TRUE(InFormat(Text(kVolterraL1), "%.4f")) << Text(kVolterraL1);
  EXPECT_TRUE(InFormat(Text(kVolterraK1), "%.1f")) << Text(kVolterraK1);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, 10181), Text(kVolterraB1));
  EXPECT_EQ(plat::GetDlgItemText(dialog_, 10187), Text(kVolterraL1));
  EXPECT_EQ(plat::GetDlgItemText(dialog_, 10184), Text(kVolterraK1));
  EXPECT_FALSE(VolterraFitRunning());
}

// "Fit F3" from k2 and l2 30 % high and b2 30 % low: within 0.1 dB, k2 within 5 %, formats "%.1f", "%.2f",
// "%.2f"; no evaluated k2 is negative and no evaluated b2 positive.
TEST_F(VolterraFitsTest, FitF3FindsTheValuesTheMeasuredCurveWasMadeWith) {
  SetKnown(KnownValues{});
  MakeMeasuredFromModel();
  SetText(kVolterraK2, "11700000.0");  // 9e6 x 1.3
  SetText(kVolterraB2, "-14000.0");    // -20000 x 0.7
  SetText(kVolterraL2, "13.0");        // 10 x 1.3
  EXPECT_EQ(RunVolterraFitCommand(VolterraFitKind::Third, dialog_, plot_, from_, to_), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_LT(RmsLevelMiss(), 0.1);
  EXPECT_LT(LargestLevelMiss(), 0.1);
  EXPECT_NEAR(std::atof(Text(kVolterraK2).c_str()), 9e6, 0.05 * 9e6);
  EXPECT_TRUE(BestNeverRises());
  std::printf("Fit F3: k2 %s (9000000), b2 %s (-20000), l2 %s (10), %zu evaluations, %.3f dB rms, "
              "%.3f dB largest\n",
              Text(kVolterraK2).c_str(), Text(kVolterraB2).c_str(), Text(kVolterraL2).c_str(),
              bests_.size(), RmsLevelMiss(), LargestLevelMiss());
  EXPECT_TRUE(InFormat(Text(kVolterraK2), "%.1f")) << Text(kVolterraK2);
  EXPECT_TRUE(InFormat(Text(kVolterraB2), "%.2f")) << Text(kVolterraB2);
  EXPECT_TRUE(InFormat(Text(kVolterraL2), "%.2f")) << Text(kVolterraL2);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, 10185), Text(kVolterraK2));
  for (const auto& x : evaluated_) {
    EXPECT_GE(x[0], 0.0f);
    EXPECT_LE(x[1], 0.0f);
  }
}

// k2 = 10 where the measured curve wants more only a little: the steps that would take it
// below 0 are never evaluated, and the fit ends at a k2 of at least 0 with b2 not above 0.
TEST_F(VolterraFitsTest, FitF3NeverEvaluatesANegativeK2) {
  KnownValues known;
  known.k2 = "10.0";
  SetKnown(known);
  MakeMeasuredFromModel();
  SetText(kVolterraB2, "-26000.0");
  ASSERT_EQ(FitVolterraThirdHarmonic(dialog_, plot_, from_, to_), 0);
  bool wentDown = false;
  for (size_t k = 0; k < evaluated_.size(); ++k) {
    ASSERT_GE(evaluated_[k][0], 0.0f);
    ASSERT_LE(evaluated_[k][1], 0.0f);
    if (k > 0 && evaluated_[k][0] < evaluated_[0][0]) wentDown = true;
  }
  EXPECT_TRUE(wentDown) << "the search tried smaller values of k2 than its start";
  EXPECT_GE(std::atof(Text(kVolterraK2).c_str()), 0.0);
  EXPECT_NEAR(std::atof(Text(kVolterraB2).c_str()), -20000.0, 0.02 * 20000.0);
}

// Every sign pattern of 30 % and 50 % off the known values, for both fits (32 starts): each
// one run of the fit ends within 2 % on b1, l1, k2, b2 and l2, within 10 % on k1 (weakly
// determined), the fitted harmonic within 0.1 dB rms of the measured one, without a message.
TEST_F(VolterraFitsTest, EveryStartOfTheTableEndsAtTheKnownValues) {
  struct Variable {
    VolterraTextSlot slot;
    double known, tolerance;
  };
  const struct {
    VolterraFitKind kind;
    Variable v[3];
  } fits[] = {
      {VolterraFitKind::Second,
       {{kVolterraB1, 82.0, 0.02}, {kVolterraL1, 0.0873, 0.02}, {kVolterraK1, -6067.0, 0.10}}},
      {VolterraFitKind::Third,
       {{kVolterraK2, 9e6, 0.02}, {kVolterraB2, -20000.0, 0.02}, {kVolterraL2, 10.0, 0.02}}},
  };
  // Nothing drawn: each evaluation computes the fit range's points alone.
  SweepStopIndex = 0;
  for (const auto& fit : fits)
    for (const double off : {0.3, 0.5})
      for (int32_t pattern = 0; pattern < 8; ++pattern) {
        SetKnown(KnownValues{});
        MakeMeasuredFromModel();
        std::string start;
        for (int32_t k = 0; k < 3; ++k) {
          const double factor = (pattern >> (2 - k)) & 1 ? 1.0 - off : 1.0 + off;
          char text[32];
          std::snprintf(text, sizeof text, "%.6g", fit.v[k].known * factor);
          SetText(fit.v[k].slot, text);
          start += " x" + std::to_string(factor).substr(0, 4);
        }
        plat::ClearMessageBoxRecord();
        const int32_t result = fit.kind == VolterraFitKind::Second
                                   ? FitVolterraSecondHarmonic(dialog_, plot_, from_, to_)
                                   : FitVolterraThirdHarmonic(dialog_, plot_, from_, to_);
        const std::string name = (fit.kind == VolterraFitKind::Second ? "Fit F2" : "Fit F3") + start;
        ASSERT_EQ(result, 0) << name;
        EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << name;
        for (const Variable& v : fit.v) {
          const double found = std::atof(Text(v.slot).c_str());
          EXPECT_NEAR(found / v.known, 1.0, v.tolerance) << name << ": " << Text(v.slot);
        }
        EXPECT_LT(RmsLevelMiss(), 0.1) << name;
      }
}

// Measured F2 made with a b1 of 1.2e7 T, past its range's end of 1e7: from every start of the
// table (near and far below that end, every sign pattern of k1 and l1) the fit ends there and
// refuses to write it: the message names b1, the value found and the range; the texts and the
// edits stay as they were.
TEST_F(VolterraFitsTest, AnOptimumOutsideItsRangeIsNamedAndNotWritten) {
  SweepStopIndex = 0;
  KnownValues beyond;
  beyond.b1 = "12000000.0";
  const char* const starts[] = {"9000000", "3000000"};
  for (const char* b1 : starts)
    for (int32_t pattern = 0; pattern < 4; ++pattern) {
      SetKnown(beyond);
      MakeMeasuredFromModel();
      SetText(kVolterraB1, b1);
      SetText(kVolterraK1, pattern & 1 ? "-6067.0" : "6067.0");
      SetText(kVolterraL1, pattern & 2 ? "-0.0873" : "0.0873");
      const std::string l1 = Text(kVolterraL1), k1 = Text(kVolterraK1);
      const std::string name = std::string("b1 ") + b1 + " k1 " + k1 + " l1 " + l1;
      plat::ClearMessageBoxRecord();
      EXPECT_EQ(FitVolterraSecondHarmonic(dialog_, plot_, from_, to_), 1) << name;
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << name;
      const std::string text = plat::ShownMessageBoxes()[0].text;
      const std::string head = "Fitted Values NOT Written\n\nb1 ";
      const std::string tail = " Out Of Range (-1e+07-1e+07 T)";
      ASSERT_EQ(text.substr(0, head.size()), head) << name << ": " << text;
      ASSERT_GT(text.size(), head.size() + tail.size()) << text;
      EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << name << ": " << text;
      const double found = std::atof(text.substr(head.size()).c_str());
      EXPECT_NEAR(found / 1.2e7, 1.0, 0.02) << name << ": " << text;
      EXPECT_EQ(Text(kVolterraB1), b1) << name;
      EXPECT_EQ(Text(kVolterraK1), k1) << name;
      EXPECT_EQ(Text(kVolterraL1), l1) << name;
      EXPECT_EQ(plat::GetDlgItemText(dialog_, 10181), "") << name;
      EXPECT_FALSE(VolterraFitRunning());
    }
}

// The stop rules: a start already below the bound finishes at once; errors that never fall end
// a run once its steps have shrunk below the tolerance; the second run of the command takes as
// many trials.
TEST_F(VolterraFitsTest, StopRulesAndAFreshHistoryForEveryRun) {
  SetKnown(KnownValues{});
  MakeMeasuredFromModel();
  ASSERT_EQ(FitVolterraSecondHarmonic(dialog_, plot_, from_, to_), 0);
  EXPECT_EQ(VolterraFit.counter, 2);  // the start and the final drawing
  EXPECT_EQ(Text(kVolterraB1), "82.00");
  EXPECT_EQ(Text(kVolterraK1), "-6067.0");

  // No drive: every level is the floor's, so every error is the same and every trial fails;
  // the steps shrink to the tolerance, and a run from the best point gains nothing.
  SetText(kVolterraEg, "0.0");
  std::vector<size_t> perRun;
  onEvaluation_ = [&](const VolterraFitState& s) {
    if (s.counter == 1) perRun.push_back(0);
    ++perRun.back();
  };
  ASSERT_EQ(RunVolterraFitCommand(VolterraFitKind::Second, dialog_, plot_, from_, to_), 0);
  ASSERT_EQ(perRun.size(), 2u);
  // Each run: two restarts at the start point, each with its trials (0.05 halved below 1e-4
  // takes nine failures per direction), the second gaining nothing.
  EXPECT_EQ(perRun[0], perRun[1]);
  EXPECT_GE(perRun[0], 2u * (1u + 3u * 9u));
  EXPECT_LT(perRun[0], 2u * (1u + 3u * 12u));
  EXPECT_EQ(Text(kVolterraB1), "82.00");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// A fit range without a measured point (To not above From, or a range the sweep did not reach)
// is refused before any evaluation: the message names the harmonic and the range, the texts
// stay as typed.
TEST_F(VolterraFitsTest, ARangeWithoutMeasuredPointsIsRefused) {
  SetKnown(KnownValues{});
  MakeMeasuredFromModel();
  SetText(kVolterraB1, "99.5");
  SetText(kVolterraK2, "123.0");
  // The sweep reached only the points up to 20 Hz.
  for (int32_t k = 1; k < 3; ++k)
    std::fill(CurrentDriverRecord->volterra_curves[k] + from_,
              CurrentDriverRecord->volterra_curves[k] + kVolterraGridPoints, 0.0f);
  const float* grid = VolterraFrequencyGrid();
  const struct {
    VolterraFitKind kind;
    int32_t from, to;
  } cases[] = {{VolterraFitKind::Second, from_, to_},
               {VolterraFitKind::Third, from_, to_},
               {VolterraFitKind::Second, 100, 100},
               {VolterraFitKind::Second, 120, 100}};
  for (const auto& c : cases) {
    plat::ClearMessageBoxRecord();
    bests_.clear();
    EXPECT_EQ(RunVolterraFitCommand(c.kind, dialog_, plot_, c.from, c.to), 1);
    EXPECT_TRUE(bests_.empty()) << "nothing is evaluated";
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    char range[64];
    std::snprintf(range, sizeof range, "(%.1f To %.1f Hz)", double(grid[c.from]),
                  double(grid[c.to]));
    const std::string text = plat::ShownMessageBoxes()[0].text;
    EXPECT_NE(text.find(c.kind == VolterraFitKind::Second ? "F2" : "F3"), std::string::npos)
        << text;
    EXPECT_NE(text.find(range), std::string::npos) << text;
    EXPECT_EQ(Text(kVolterraB1), "99.5");
    EXPECT_EQ(Text(kVolterraK2), "123.0");
    EXPECT_EQ(plat::GetDlgItemText(dialog_, 10181), "");
    EXPECT_FALSE(VolterraFitRunning());
  }
}

// "Abort" pressed after the tenth trial: "Process Aborted", the texts as they were, no second
// run; a paint that arrives during the run is drawn.
TEST_F(VolterraFitsTest, AbortEndsTheCommandAndPaintsStillHappen) {
  SetKnown(KnownValues{});
  MakeMeasuredFromModel();
  SetText(kVolterraB1, "106.6");
  const plat::WindowClass witness{"VolterraFitWitness", FitWitnessProc};
  if (!plat::IsClassRegistered(witness.name)) plat::RegisterClass(witness);
  const plat::Hwnd other =
      plat::CreateWindow("VolterraFitWitness", "witness", plat::kStyleVisible, 0, 0, 50, 50, nullptr);
  int32_t runs = 0;
  onEvaluation_ = [&](const VolterraFitState& s) {
    if (s.counter == 1) ++runs;
    if (s.counter == 5) plat::InvalidateWindow(other);
    if (s.counter == 11) {
      EXPECT_TRUE(plat::PressButton(dialog_, kVolterraAbortId));
    }
  };
  EXPECT_EQ(RunVolterraFitCommand(VolterraFitKind::Second, dialog_, plot_, from_, to_), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kVolterraAbortedText);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(Text(kVolterraB1), "106.6");
  EXPECT_EQ(Text(kVolterraL1), "0.0873");
  EXPECT_EQ(runs, 1);
  EXPECT_LE(VolterraFit.counter, 13);
  EXPECT_GT(g_fitHostPaintsDuringFit, 0);
  EXPECT_FALSE(VolterraFitRunning());
  plat::DestroyWindow(other);
}

// A fit that meets its target draws the fitted harmonic (the final pen, 2 px green) on the
// measured F2 curve (black) of the final values, at the rows the two drawings predict: the
// model's 400 - 6 level, the measurement's 1098 - 6 (level + correction).
TEST_F(VolterraFitsTest, FittedHarmonicLiesOnTheMeasuredCurvesPixels) {
  SetKnown(KnownValues{});
  MakeMeasuredFromModel();
  SetText(kVolterraB1, "90.0");
  ASSERT_EQ(FitVolterraSecondHarmonic(dialog_, plot_, from_, to_), 0);
  const plat::Image image = plat::CaptureClientArea(plot_);
  const float* grid = VolterraFrequencyGrid();
  int32_t checked = 0;
  for (int32_t i = from_ + 5; i < to_; i += 25) {
    const float measured = CurrentDriverRecord->volterra_curves[1][i];
    const int32_t row =
        int32_t(1098.0f - 6.0f * measured - 6.0f * VolterraSlopeCorrectionDb(grid, i, 1e-13f));
    if (row < 12 || row > 428) continue;
    const int32_t x = kVolterraGridColumn0 + i;
    bool green = false, black = false;
    for (int32_t y = row - 1; y <= row + 1; ++y) {
      green |= image.Pixel(x, y) == plat::Rgb(0, 164, 0);
      black |= image.Pixel(x, y) == plat::Rgb(0, 0, 0);
    }
    EXPECT_TRUE(green) << "column " << x << " row " << row;
    // The measured curve lies under the wider fitted one, or beside it.
    EXPECT_TRUE(black || green) << "column " << x;
    ++checked;
  }
  EXPECT_GE(checked, 3);
  // The red range lines at both ends (the final values' panel covers the upper one's middle).
  EXPECT_EQ(image.Pixel(kVolterraGridColumn0 + from_, 200), plat::Rgb(192, 0, 0));
  EXPECT_EQ(image.Pixel(kVolterraGridColumn0 + to_, 428), plat::Rgb(192, 0, 0));
}

// One evaluation's read-outs at x = 680 from row 120 on, 15 apart: the counter, the error and
// the six coefficients as used, the second harmonic's with trailing blanks, the third's without;
// the error is the double sum of squares over [from, to) of target less fitted level.
TEST_F(VolterraFitsTest, EvaluationReadoutsAndError) {
  SetKnown(KnownValues{});
  MakeMeasuredFromModel();
  BuildVolterraFitTarget(VolterraFitKind::Second);
  VolterraFit.counter = 6;
  const float variables[3] = {90.0f, 0.05f, -6000.0f};  // b1, l1, k1
  std::vector<plat::Dc::TracedText> drawn;
  plat::Dc* dc = plat::GetDc(plot_);
  plat::Dc::TraceTexts(&drawn);
  StepVolterraFit(VolterraFitKind::Second, *dc, variables, from_, to_, false);
  plat::Dc::TraceTexts(nullptr);
  double sum = 0.0;
  for (int32_t i = from_; i < to_; ++i)
    sum += std::pow(double(VolterraFitTarget[i]) - double(VolterraModelLevels[i]), 2);
  EXPECT_DOUBLE_EQ(VolterraFit.currentError, sum);
  EXPECT_GT(sum, 1.0);
  char error[32];
  std::snprintf(error, sizeof error, "Error = %.1f  ", sum);
  const std::vector<std::string> second = {"Counter = 7   ", error,           "b1 = 90.00   ",
                                           "b2 = -20000.00   ", "k1 = -6000.00   ",
                                           "k2 = 9000000.0   ", "l1 = 0.0500   ", "l2 = 10.00   "};
  std::vector<std::string> texts;
  for (const auto& t : drawn)
    if (t.cell.left == 680) texts.push_back(t.text);
  EXPECT_EQ(texts, second);
  for (size_t k = 0; k < drawn.size() && k < 8; ++k) EXPECT_EQ(drawn[k].cell.top, 120 + 15 * int32_t(k));

  drawn.clear();
  BuildVolterraFitTarget(VolterraFitKind::Third);
  const float third[3] = {9e6f, -20000.0f, 10.0f};  // k2, b2, l2
  plat::Dc::TraceTexts(&drawn);
  StepVolterraFit(VolterraFitKind::Third, *dc, third, from_, to_, false);
  plat::Dc::TraceTexts(nullptr);
  plat::ReleaseDc(plot_, dc);
  texts.clear();
  for (const auto& t : drawn)
    if (t.cell.left == 680) texts.push_back(t.text);
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts[0], "Counter = 8");
  EXPECT_EQ(texts[2], "b1 = 82.00");
  EXPECT_EQ(texts[5], "k2 = 9000000.0");
  EXPECT_EQ(texts[7], "l2 = 10.00");
  EXPECT_LT(VolterraFit.currentError, 1e-3);  // the known values meet their own curve
}

// Read-outs that shorten from one evaluation to the next leave nothing of the longer text: a
// "Fit F3" trial with a six-digit counter and k2 = 9000000.0, then one with counter 1 and
// k2 = 5.0, on the painted picture; the cells of the long texts right of the short ones hold only
// the white text background. The finish's drawing, on a freshly painted picture, clears nothing.
TEST_F(VolterraFitsTest, ShorterReadoutLeavesNothingOfTheLongerOne) {
  SetKnown(KnownValues{});
  MakeMeasuredFromModel();
  BuildVolterraFitTarget(VolterraFitKind::Third);
  PaintVolterraPlots(plot_, 1);
  std::vector<plat::Dc::TracedText> longTexts, shortTexts;
  plat::Dc* dc = plat::GetDc(plot_);
  VolterraFit.counter = 123455;
  const float wide[3] = {9e6f, -20000.0f, 10.0f};  // k2, b2, l2
  plat::Dc::TraceTexts(&longTexts);
  StepVolterraFit(VolterraFitKind::Third, *dc, wide, from_, to_, false);
  VolterraFit.counter = 0;
  const float narrow[3] = {5.0f, -20000.0f, 10.0f};
  plat::Dc::TraceTexts(&shortTexts);
  StepVolterraFit(VolterraFitKind::Third, *dc, narrow, from_, to_, false);
  plat::Dc::TraceTexts(nullptr);
  plat::ReleaseDc(plot_, dc);
  const plat::Image image = plat::CaptureClientArea(plot_);
  const auto readout = [](const std::vector<plat::Dc::TracedText>& texts, const char* start) {
    for (const auto& t : texts)
      if (t.cell.left == 680 && t.text.rfind(start, 0) == 0) return t;
    return plat::Dc::TracedText{};
  };
  for (const char* start : {"Counter = ", "k2 = "}) {
    const plat::Dc::TracedText before = readout(longTexts, start);
    const plat::Dc::TracedText after = readout(shortTexts, start);
    ASSERT_FALSE(after.text.empty()) << start;
    EXPECT_LT(after.cell.right + 20, before.cell.right) << before.text << " / " << after.text;
    int32_t left = 0;
    for (int32_t y = before.cell.top; y < before.cell.bottom; ++y)
      for (int32_t x = after.cell.right; x < before.cell.right; ++x)
        left += image.Pixel(x, y) != plat::Rgb(255, 255, 255);
    EXPECT_EQ(left, 0) << "pixels of \"" << before.text << "\" left beside \"" << after.text
                       << "\"";
    // The short text itself is there: dark pixels inside its own cell.
    int32_t ink = 0;
    for (int32_t y = after.cell.top; y < after.cell.bottom; ++y)
      for (int32_t x = after.cell.left; x < after.cell.right; ++x)
        ink += image.Pixel(x, y) == plat::Rgb(0, 0, 0);
    EXPECT_GT(ink, 10) << after.text;
  }
  EXPECT_EQ(readout(shortTexts, "Counter = ").text, "Counter = 1");
  EXPECT_EQ(readout(shortTexts, "k2 = ").text, "k2 = 5.0");

  // A long trial, the repaint of the finish, and the finish's drawing of the short values: it
  // keeps the grid beside its shorter texts, where nothing of the long ones is left.
  dc = plat::GetDc(plot_);
  StepVolterraFit(VolterraFitKind::Third, *dc, wide, from_, to_, false);
  plat::ReleaseDc(plot_, dc);
  PaintVolterraPlots(plot_, 1);
  const plat::Image painted = plat::CaptureClientArea(plot_);
  dc = plat::GetDc(plot_);
  StepVolterraFit(VolterraFitKind::Third, *dc, narrow, from_, to_, true);
  plat::ReleaseDc(plot_, dc);
  const plat::Image final = plat::CaptureClientArea(plot_);
  const plat::Dc::TracedText k2 = readout(shortTexts, "k2 = ");
  const plat::Dc::TracedText wideK2 = readout(longTexts, "k2 = ");
  // Its own rows: the cells of the read-outs above and below overlap it by a row.
  const int32_t top = std::max(k2.cell.top, readout(shortTexts, "k1 = ").cell.bottom);
  const int32_t bottom = std::min(k2.cell.bottom, readout(shortTexts, "l1 = ").cell.top);
  ASSERT_GT(bottom - top, 10);
  int32_t whitened = 0, gridded = 0;  // the model curves may cross there; nothing is cleared
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = k2.cell.right; x < wideK2.cell.right; ++x)
      if (painted.Pixel(x, y) != plat::Rgb(255, 255, 255)) {
        ++gridded;
        whitened += final.Pixel(x, y) == plat::Rgb(255, 255, 255);
      }
  EXPECT_GT(gridded, 0) << "the painted picture has its grid there";
  EXPECT_EQ(whitened, 0);
}

}  // namespace
}  // namespace kv
