// The network calculators: each design against the textbook values of its example and against
// the circuit it dimensions (the L-pad's input impedance and attenuation, the flat impedance of
// a compensated driver model, the tank's levels at Fl, Fo and Fh, the all-pass delays); then
// the dialogs through the menu commands and the value dialogs' calculator buttons, and the
// sketches and the amplifier preview as pictures.
#include "crossover/schematic/network_calculators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "crossover/schematic/cad_edit_ops.h"
#include "store/cad_store.h"
#include "crossover/schematic/calculator_sketches.h"
#include "crossover/schematic/component_value_dialogs.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "records/record_text.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_calculators.h"
#include "resources/dialog_component_values.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

using Cd = std::complex<double>;
constexpr double kW = kCalculatorTwoPi;  // the calculators' 2 pi

Cd Parallel(Cd a, Cd b) {
  return a * b / (a + b);
}

// ---- The designs --------------------------------------------------------------------------

TEST(LPadDesign, KeepsTheInputImpedanceAndGivesTheAttenuation) {
  LPadDesign d;
  ASSERT_EQ(DesignLPad(8.0, 3.0, &d), kCalcDesigned);
  EXPECT_NEAR(d.rp, 19.392, 0.001);  // 8 / (10^0.15 - 1)
  EXPECT_NEAR(d.rs, 2.3364, 0.0001);
  for (const auto& [re, att] : {std::pair{8.0, 3.0}, {4.0, 10.0}, {16.0, 0.5}, {6.0, 24.0}}) {
    ASSERT_EQ(DesignLPad(re, att, &d), kCalcDesigned);
    const double load = d.rp * re / (d.rp + re);
    EXPECT_NEAR(d.rs + load, re, 1e-9 * re) << re << " ohm, " << att << " dB";
    EXPECT_NEAR(20.0 * std::log10(load / (d.rs + load)), -att, 1e-9) << att;
  }
}

// The driver model of the sketch below 1 kHz: Re in series with Le parallel Rel. The Zobel
// makes the pair Re at both ends of the band (the capacitor open at DC, a short far above).
TEST(ZobelDesign, CompensatedVoiceCoilIsReAtBothEnds) {
  ZobelDesign d;
  ASSERT_EQ(DesignZobel(8.0, 1.5, 65.0, &d), kCalcDesigned);
  EXPECT_NEAR(d.rz, 8.9846, 0.0001);    // 8 x 73 / 65
  EXPECT_NEAR(d.cz_uf, 18.582, 0.001);  // 1500 / 80.72
  auto z = [&](double f) {
    const Cd coil = 8.0 + Parallel(Cd(0, kW * f * 1.5e-3), 65.0);
    const Cd zobel = d.rz + 1.0 / Cd(0, kW * f * d.cz_uf * 1e-6);
    return Parallel(coil, zobel);
  };
  EXPECT_NEAR(std::abs(z(0.01)), 8.0, 1e-3);
  EXPECT_NEAR(std::abs(z(1e8)), 8.0, 1e-3);
  // Without the eddy resistance the textbook Zobel (Re, Le / Re^2) is flat everywhere.
  ASSERT_EQ(DesignZobel(8.0, 1.5, 1e9, &d), kCalcDesigned);
  EXPECT_NEAR(d.cz_uf, 1500.0 / 64.0, 1e-6);
  for (double f : {20.0, 1000.0, 20000.0}) {
    const Cd coil = 8.0 + Cd(0, kW * f * 1.5e-3);
    const Cd zobel = d.rz + 1.0 / Cd(0, kW * f * d.cz_uf * 1e-6);
    EXPECT_NEAR(std::abs(Parallel(coil, zobel)), 8.0, 1e-6) << f;
  }
}

// The driver's resonance is Re plus Res = Re Qm / Qe parallel Lces = Re / (w Qe) and Cmes =
// Qe / (w Re); with the notch across it the impedance at Fs is Re again.
TEST(NotchDesign, CancelsTheResonancePeak) {
  NotchDesign d;
  ASSERT_EQ(DesignNotch(49.0, 4.5, 0.44, 8.0, &d), kCalcDesigned);
  EXPECT_NEAR(d.rs, 8.7822, 0.0001);
  EXPECT_NEAR(d.ls_mh, 11.4332, 0.001);
  EXPECT_NEAR(d.cs_uf, 922.744, 0.01);
  const double ws = kW * 49.0;
  const double res = 8.0 * 4.5 / 0.44;
  auto driver = [&](double w) {
    const Cd y = 1.0 / res + 1.0 / Cd(0, w * 8.0 / (ws * 0.44)) + Cd(0, w * 0.44 / (ws * 8.0));
    return 8.0 + 1.0 / y;
  };
  auto notch = [&](double w) {
    return d.rs + Cd(0, w * d.ls_mh * 1e-3) + 1.0 / Cd(0, w * d.cs_uf * 1e-6);
  };
  EXPECT_NEAR(std::abs(driver(ws)), 8.0 + res, 1e-6);
  EXPECT_NEAR(std::abs(Parallel(driver(ws), notch(ws))), 8.0, 1e-6);
}

// The tank Rp || Lp || Cp in series with Re: Ao dB down at Fo = sqrt(Fl Fh), Al,h dB down at
// Fl and Fh.
TEST(BumpDesign, TankGivesItsLevelsAtFlFoFh) {
  BumpDesign d;
  ASSERT_EQ(DesignBump(8.0, 3.0, 1000.0, 4000.0, 1.0, &d), kCalcDesigned);
  EXPECT_NEAR(d.rp, 3.3003, 0.0001);
  EXPECT_NEAR(d.lp_mh, 0.23361, 0.00001);
  EXPECT_NEAR(d.cp_uf, 27.1075, 0.001);
  auto level = [&](double f) {
    const double w = kW * f;
    const Cd y = 1.0 / d.rp + 1.0 / Cd(0, w * d.lp_mh * 1e-3) + Cd(0, w * d.cp_uf * 1e-6);
    return 20.0 * std::log10(std::abs(8.0 / (8.0 + 1.0 / y)));
  };
  EXPECT_NEAR(level(2000.0), -3.0, 1e-4);
  EXPECT_NEAR(level(1000.0), -1.0, 1e-4);
  EXPECT_NEAR(level(4000.0), -1.0, 1e-4);
}

TEST(BumpDesign, RefusesWhatItCannotDesign) {
  BumpDesign d;
  EXPECT_EQ(DesignBump(8.0, 3.0, 1000.0, 4000.0, 3.0, &d), kCalcNoSolution);  // Al = Ao
  EXPECT_EQ(DesignBump(8.0, 3.0, 1000.0, 4000.0, 6.0, &d), kCalcNoSolution);  // Al > Ao
  EXPECT_EQ(DesignBump(8.0, 0.0, 1000.0, 4000.0, 1.0, &d), kCalcDataError);
}

// First order: T(0) = 2 / w, T(Fo) = 1 / w; second order: T(0) = 2 / (Q w), T(Fo) = 4 Q / w,
// the all-pass group delays; the arms resonate at Fo.
TEST(LatticeDesign, DelaysAndArmsOfTheExample) {
  LatticeDesign d;
  ASSERT_EQ(DesignLattice(8.0, 1000.0, 0.708, &d), kCalcDesigned);
  const double want_first[] = {0.3183, 0.1592, 10.9499, 5.4749, 1.2732, 19.8944};
  const double got_first[] = {d.delay0_ms[0],      d.delay_fo_ms[0], d.distance0_cm[0],
                              d.distance_fo_cm[0], d.l1_mh[0],       d.c1_uf[0]};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(got_first[k], want_first[k], 6e-5) << k;
  const double want_second[] = {0.4496, 0.4507, 15.4659, 15.5050, 1.7984, 14.0852, 0.9015, 28.0994};
  const double got_second[] = {
      d.delay0_ms[1], d.delay_fo_ms[1], d.distance0_cm[1], d.distance_fo_cm[1],
      d.l1_mh[1],     d.c1_uf[1],       d.l2_mh,           d.c2_uf};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(got_second[k], want_second[k], 6e-5) << k;
  const double w = kW * 1000.0;
  EXPECT_NEAR(d.l1_mh[1] * 1e-3 * d.c1_uf[1] * 1e-6 * w * w, 1.0, 1e-12);
  EXPECT_NEAR(d.l2_mh * 1e-3 * d.c2_uf * 1e-6 * w * w, 1.0, 1e-12);
}

TEST(CalculatorDesigns, ZeroNegativeAndNonNumbersAreDataErrors) {
  LPadDesign l;
  ZobelDesign z;
  NotchDesign n;
  LatticeDesign t;
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    EXPECT_EQ(DesignLPad(bad, 3, &l), kCalcDataError) << bad;
    EXPECT_EQ(DesignLPad(8, bad, &l), kCalcDataError) << bad;
    EXPECT_EQ(DesignZobel(8, 1.5, bad, &z), kCalcDataError) << bad;
    EXPECT_EQ(DesignNotch(49, 4.5, bad, 8, &n), kCalcDataError) << bad;
    EXPECT_EQ(DesignLattice(8, 1000, bad, &t), kCalcDataError) << bad;
  }
}

// ---- The dialogs --------------------------------------------------------------------------

class CalculatorDialogs : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    ResetCalculatorInputTexts();
    plat::ClearMessageBoxRecord();
  }
  // Chooses menu command `command` with `action` as the dialog's user; the caption it had.
  std::string Run(int32_t command, std::function<void(plat::Hwnd)> action) {
    std::string caption = "(none)";
    plat::QueueDialogAction([&caption, action](plat::Hwnd d) {
      caption = plat::GetWindowText(d);
      action(d);
    });
    Choose(command);
    return caption;
  }
  std::vector<std::string> Messages() const {
    return plat::ShownMessageTexts();
  }
};

TEST_F(CalculatorDialogs, ExamplesShowTheirResultsCutToSevenCharacters) {
  struct Case {
    int32_t command;
    const char* caption;
    int32_t example;
    std::vector<std::pair<int32_t, const char*>> results;
  };
  const Case cases[] = {
      {cmd::kResistiveLPad,
       "L - Pad Calculator",
       kLPadExample,
       {{kLPadRp, "L-Pad Rp = 19.3921 ohm"}, {kLPadRs, "L-Pad Rs = 2.33643 ohm"}}},
      {cmd::kZobelNetwork,
       "Zobel Calculator",
       kZobelExample,
       {{kZobelRz, "Zobel Rz = 8.98461 ohm"}, {kZobelCz, "Zobel Cz = 18.5819 uF"}}},
      {cmd::kParallelNotch,
       "Impedance Peak Equaliser",
       kNotchExample,
       {{kNotchRs, "Notch Rs = 8.78222 ohm"},
        {kNotchLs, "Notch Ls = 11.4331 mH"},
        {kNotchCs, "Notch Cs = 922.744 uF"}}},
      {cmd::kBumpCompensation,
       "Amplitude Peak Equaliser",
       kBumpExample,
       {{kBumpRp, "Tank Rp = 3.30030 ohm"},
        {kBumpLp, "Tank Lp = 0.23360 mH"},
        {kBumpCp, "Tank Cp = 27.1079 uF"}}},
      {cmd::kLatticeNetwork,
       "Lattice Network Calculator",
       kLatticeExample,
       {{6007, "0.3183"},
        {6013, "5.4749"},
        {6017, "19.8944"},
        {6010, "0.4507"},
        {6016, "1.7984"},
        {6019, "0.9015"},
        {6020, "28.0994"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::vector<std::string> shown;
    const std::string caption = Run(c.command, [&](plat::Hwnd d) {
      ASSERT_TRUE(plat::PressButton(d, c.example));
      for (const auto& [id, text] : c.results) shown.push_back(plat::GetDlgItemText(d, id));
      plat::PressButton(d, plat::kIdCancel);
    });
    EXPECT_EQ(caption, c.caption);
    ASSERT_EQ(shown.size(), c.results.size());
    for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], c.results[k].second);
    EXPECT_TRUE(Messages().empty());
  }
}

// A figure out of its range is named and keeps the old results and the dialog open; a figure
// of 0 is a "Data Error"; an unsolvable bump says so.
TEST_F(CalculatorDialogs, RefusedInputsKeepTheOldResults) {
  Run(cmd::kResistiveLPad, [&](plat::Hwnd d) {
    plat::PressButton(d, kLPadExample);
    plat::ReplaceText(d, kLPadAtt, "-3");
    plat::PressButton(d, plat::kIdOk);
    EXPECT_TRUE(plat::IsWindow(d));
    EXPECT_EQ(plat::GetDlgItemText(d, kLPadRp), "L-Pad Rp = 19.3921 ohm");
    EXPECT_EQ(plat::GetDlgItemText(d, kLPadAtt), "3.00");
    plat::ReplaceText(d, kLPadAtt, "0");
    plat::PressButton(d, plat::kIdOk);
    EXPECT_EQ(plat::GetDlgItemText(d, kLPadRp), "L-Pad Rp = 19.3921 ohm");
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Att -3 Out Of Range (0.01-200 dB)", "Data Error"}));
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  plat::ClearMessageBoxRecord();
  Run(cmd::kBumpCompensation, [&](plat::Hwnd d) {
    plat::PressButton(d, kBumpExample);
    plat::ReplaceText(d, kBumpAlh, "3.5");
    plat::PressButton(d, plat::kIdOk);
    EXPECT_EQ(plat::GetDlgItemText(d, kBumpLp), "Tank Lp = 0.23360 mH");
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Unable To Calculate For This Data"}));
}

// Every figure's edit, as a user types into it key by key: each text that is not one number in
// the figure's range (0, or from the least a positive figure takes, the drive unit's as its
// record ranges it: a vanishing 1e-320 is none) is named when the edit is left (the Example's text back in it) and again
// on "Calculate" (the Example's results standing); the input texts keep the Example's.
TEST_F(CalculatorDialogs, EachFigureRefusesBadTextsWhenLeftAndOnCalculate) {
  struct Figure {
    int32_t id;
    const char* name;
    const char* range;
    const char* above;
    const char* below;  // just below the least a positive figure takes (Le: below 0)
  };
  struct Calculator {
    int32_t command, example, result;
    std::vector<Figure> figures;
  };
  const Calculator calculators[] = {
      {cmd::kResistiveLPad,
       kLPadExample,
       kLPadRp,
       {{kLPadRe, "Re", "(0.001-1000 ohm)", "1000.01", "0.0009"},
        {kLPadAtt, "Att", "(0.01-200 dB)", "200.5", "0.009"}}},
      {cmd::kZobelNetwork,
       kZobelExample,
       kZobelCz,
       {{kZobelRe, "Re", "(0.001-1000 ohm)", "1001", "0.0009"},
        {kZobelLe, "Le", "(0-1000 mH)", "1000.1", "-0.0009"},
        {kZobelRel, "Rel", "(0.001-100000 ohm)", "100001", "0.0009"}}},
      {cmd::kParallelNotch,
       kNotchExample,
       kNotchCs,
       {{kNotchFs, "Fs", "(0.001-20000 Hz)", "20000.1", "0.0009"},
        {kNotchQm, "Qm", "(0.0001-1000)", "1000.1", "0.00009"},
        {kNotchQe, "Qe", "(0.0001-1000)", "1001", "0.00009"},
        {kNotchRe, "Re", "(0.001-1000 ohm)", "1e4", "0.0009"}}},
      {cmd::kBumpCompensation,
       kBumpExample,
       kBumpLp,
       {{kBumpRe, "Re", "(0.001-1000 ohm)", "1000.5", "0.0009"},
        {kBumpAo, "Ao", "(0.01-200 dB)", "201", "0.009"},
        {kBumpFl, "Fl", "(0.01-98686.91 Hz)", "98686.92", "0.009"},
        {kBumpFh, "Fh", "(0.01-98686.91 Hz)", "98687", "0.009"},
        {kBumpAlh, "Al,h", "(0.01-200 dB)", "200.01", "0.009"}}},
      {cmd::kLatticeNetwork,
       kLatticeExample,
       6020,
       {{kLatticeRload, "Rload", "(0.001-1000 ohm)", "1000.01", "0.0009"},
        {kLatticeFo, "Fo", "(0.01-98686.91 Hz)", "98686.92", "0.009"},
        {kLatticeQ, "Q", "(0.01-100)", "100.01", "0.009"}}},
  };
  const auto shown = [](const std::string& t) {
    return t == "1e300" ? "1e+300" : t == "1e4" ? "10000" : t == "0.00009" ? "9e-05" : t;
  };
  const auto last = [](const std::vector<std::string>& said) {
    return said.empty() ? std::string("(none)") : said.back();
  };
  for (const Calculator& c : calculators) {
    std::vector<std::string> left, calculated, after_left, after_calculate, results, expected;
    std::vector<std::string> examples, result_before;
    std::string texts_before, texts_after;
    Run(c.command, [&](plat::Hwnd d) {
      plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
      plat::PumpMessages();
      plat::PressButton(d, c.example);
      result_before.push_back(plat::GetDlgItemText(d, c.result));
      texts_before = std::string(reinterpret_cast<const char*>(&CalculatorInputTexts),
                                 sizeof CalculatorInputTexts);
      for (const Figure& f : c.figures) {
        const std::string example = plat::GetDlgItemText(d, f.id);
        for (const std::string t :
             {"nan", "inf", "1e300", "", "abc", "5x", "7 7", "-1", f.above, f.below,
              *f.below == '-' ? "-1e-320" : "1e-320"}) {
          expected.push_back(std::string(f.name) + " " + shown(t) + " Out Of Range " + f.range);
          examples.push_back(example);
          plat::ClearMessageBoxRecord();
          const auto typed = plat::uitest::TypeLeaveThenCommand(d, f.id, t, plat::kIdOk);
          left.push_back(last(typed.saidOnLeaving));
          after_left.push_back(typed.afterLeaving);
          calculated.push_back(last(typed.saidOnCommand));
          after_calculate.push_back(typed.afterCommand);
          results.push_back(plat::GetDlgItemText(d, c.result));
        }
      }
      texts_after = std::string(reinterpret_cast<const char*>(&CalculatorInputTexts),
                                sizeof CalculatorInputTexts);
      plat::ClearMessageBoxRecord();
      plat::PressButton(d, plat::kIdCancel);
    });
    ASSERT_EQ(left.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
      SCOPED_TRACE(expected[k]);
      EXPECT_EQ(left[k], expected[k]);
      EXPECT_EQ(calculated[k], expected[k]);
      EXPECT_EQ(after_left[k], examples[k]);
      EXPECT_EQ(after_calculate[k], examples[k]);
      EXPECT_EQ(results[k], result_before[0]);
    }
    EXPECT_TRUE(texts_after == texts_before);
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  }
}

// The lattice's "Done" takes its figures: a refused one is named and keeps the dialog open and
// the input texts as they were. At the top of the Rload and Q ranges the components are the
// closed forms L1 = R / w, C1 = 1 / (R w) (first order), C1 = Q / (R w), L1 = 1 / (w^2 C1),
// C2 = 1 / (Q R w), L2 = Q R / w (second order), w = 2 pi 1000: by hand 159.1549 mH,
// 0.1592 uF, 15.9155 uF, 1.5915 mH, 0.0016 uF and 15915.4943 mH.
TEST_F(CalculatorDialogs, LatticeDoneRefusesAndTheRangeTopIsDesigned) {
  bool open_after_refusal = false;
  std::vector<std::string> values;
  Run(cmd::kLatticeNetwork, [&](plat::Hwnd d) {
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    plat::ReplaceText(d, kLatticeRload, "1000");
    plat::ReplaceText(d, kLatticeFo, "1000");
    plat::ReplaceText(d, kLatticeQ, "100");
    plat::PressButton(d, plat::kIdOk);
    for (int32_t id : {6015, 6017, 6018, 6016, 6020, 6019})
      values.push_back(plat::GetDlgItemText(d, id));
    plat::ReplaceText(d, kLatticeFo, "5x");
    plat::PressButton(d, plat::kIdCancel);
    open_after_refusal = plat::IsWindow(d);
    EXPECT_EQ(plat::GetDlgItemText(d, kLatticeFo), "1000");
    plat::ReplaceText(d, kLatticeFo, "500");
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_TRUE(open_after_refusal);
  EXPECT_EQ(values, (std::vector<std::string>{"159.1549", "0.1592", "15.9155", "1.5915", "0.0016",
                                              "15915.4943"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Fo 5x Out Of Range (0.01-98686.91 Hz)"});
  EXPECT_STREQ(CalculatorInputTexts.re, "1000");
  EXPECT_STREQ(CalculatorInputTexts.fo, "500");
  EXPECT_STREQ(CalculatorInputTexts.q, "100");
}

// One Re text for all: confirmed in the L-pad, shown by the Zobel calculator. "Done" without
// "Calculate" drops typed figures, except in the lattice calculator.
TEST_F(CalculatorDialogs, InputTextsAreSharedAndTakenOverByCalculate) {
  Run(cmd::kResistiveLPad, [](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kLPadRe), "0.00");
    plat::TypeText(d, kLPadRe, "6.2");
    plat::TypeText(d, kLPadAtt, "2");
    plat::PressButton(d, plat::kIdOk);
    plat::PressButton(d, plat::kIdCancel);
  });
  Run(cmd::kZobelNetwork, [](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kZobelRe), "6.2");
    plat::TypeText(d, kZobelRe, "4");
    plat::TypeText(d, kZobelLe, "0.9");
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_STREQ(CalculatorInputTexts.re, "6.2");
  EXPECT_STREQ(CalculatorInputTexts.le, "0.00");
  Run(cmd::kLatticeNetwork, [](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kLatticeRload), "6.2");
    // Nine characters are taken; a longer text is refused whole by "Done", which stays.
    plat::TypeText(d, kLatticeRload, "8.0000000012");
    plat::TypeText(d, kLatticeFo, "500");
    plat::ClearMessageBoxRecord();
    plat::PressButton(d, plat::kIdCancel);
    EXPECT_EQ(plat::ShownMessageTexts(),
              std::vector<std::string>{"Rload 8.0000000012 Too Long (At Most 9 Characters)"});
    EXPECT_EQ(plat::GetDlgItemText(d, kLatticeRload), "6.2");
    EXPECT_STREQ(CalculatorInputTexts.re, "6.2");
    plat::ClearMessageBoxRecord();
    plat::TypeText(d, kLatticeRload, "8.0000000");
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_STREQ(CalculatorInputTexts.re, "8.0000000");
  EXPECT_STREQ(CalculatorInputTexts.fo, "500");
}

// The sketch frames: the background colour everywhere the drawing leaves it, black symbols
// and wires where the sketch puts them, green dotted guides in the bump curve.
TEST_F(CalculatorDialogs, SketchesAreDrawnIntoTheirFrames) {
  Run(cmd::kResistiveLPad, [](plat::Hwnd d) {
    const plat::Hwnd place = plat::GetDlgItem(d, kLPadSketch);
    ASSERT_NE(place, nullptr);
    plat::PumpMessages();
    const plat::Rect r = plat::GetWindowRect(place);
    const plat::Image shot = plat::CaptureClientArea(d, r);
    EXPECT_EQ(shot.Pixel(5, 70), kSketchFill);
    // The wire from the input to the series resistor, (21, 20)-(60, 20), and the shunt wire.
    EXPECT_EQ(shot.Pixel(40, 20), cad_test::kBlack);
    EXPECT_EQ(shot.Pixel(140, 20), cad_test::kBlack);
    plat::PressButton(d, plat::kIdCancel);
  });
  Run(cmd::kBumpCompensation, [](plat::Hwnd d) {
    plat::PumpMessages();
    const plat::Image curve =
        plat::CaptureClientArea(d, plat::GetWindowRect(plat::GetDlgItem(d, kBumpCurveSketch)));
    EXPECT_EQ(curve.Pixel(10, 60), cad_test::kBlack);   // the level axis
    EXPECT_EQ(curve.Pixel(150, 50), cad_test::kBlack);  // the flat part after the bump
    int green = 0;
    for (int y = 20; y < 105; ++y) green += curve.Pixel(89, y) == plat::Rgb(0, 128, 0);
    EXPECT_GT(green, 20) << "the dotted Fl guide";
    plat::PressButton(d, plat::kIdCancel);
  });
}

// A covered sketch comes back whole, background first, when the dialog repaints.
TEST_F(CalculatorDialogs, RepaintRedrawsTheWholeSketch) {
  Run(cmd::kZobelNetwork, [](plat::Hwnd d) {
    plat::PumpMessages();
    const plat::Hwnd frame = plat::FindWindow("CalculatorSketch");
    ASSERT_NE(frame, nullptr);
    const plat::Image before = plat::CaptureClientArea(frame);
    plat::Dc* dc = plat::GetDc(frame);
    ASSERT_NE(dc, nullptr);
    dc->FillRect(plat::GetClientRect(frame), plat::SolidBrush(plat::Rgb(255, 0, 255)));
    plat::ReleaseDc(frame, dc);
    ASSERT_NE(plat::CaptureClientArea(frame).Pixel(3, 3), kSketchFill);
    plat::SendMessage(d, plat::Msg::Paint, 0, 0);
    EXPECT_TRUE(plat::CaptureClientArea(frame) == before);
    plat::PressButton(d, plat::kIdCancel);
  });
}

// "Print" runs the frame's print capture (its "Printout Control" dialog first); a right click
// copies the frame's picture to the clipboard.
TEST_F(CalculatorDialogs, PrintAndRightClickUseTheFramesCaptures) {
  std::string printCaption;
  Run(cmd::kLatticeNetwork, [&](plat::Hwnd d) {
    plat::QueueDialogAction([&](plat::Hwnd p) { printCaption = plat::GetWindowText(p); });
    plat::PressButton(d, kLatticePrint);
    plat::SendMessage(d, plat::Msg::RButtonDown, 0, plat::MakeLParam(5, 5));
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(printCaption, "Printout Control");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Screen Copied"}));
}

// ---- The value dialogs' calculator buttons ---------------------------------------------------

class CalculatorButtons : public CalculatorDialogs {
 protected:
  int32_t Put(int32_t type) {
    const int32_t e = CadElementCount++;
    CadElements[e]->type = type;
    LayCadElement(e, 60, 80);
    return e;
  }
  // Opens element e's dialog, presses `button` with `calculator` as the calculator's user and
  // then "Done" when the value dialog is still open; the value dialog's result.
  void Press(int32_t e, int32_t button, std::function<void(plat::Hwnd)> calculator,
             std::vector<std::string>* edits = nullptr) {
    plat::QueueDialogAction([=](plat::Hwnd d) {
      plat::QueueDialogAction(calculator);
      plat::PressButton(d, button);
      if (!plat::IsWindow(d)) return;
      if (edits != nullptr)
        for (int32_t id : {kValueEditParam0, kValueEditParam1, kValueEditParam2})
          edits->push_back(plat::GetDlgItem(d, id) ? plat::GetDlgItemText(d, id) : "");
      plat::PressButton(d, plat::kIdOk);
    });
    EditComponentValue(e);
  }
  float P(int32_t e, int32_t k) const { return CadValueRecords[e]->parameters[k]; }
};

TEST_F(CalculatorButtons, ZobelNotchAndBumpFillTheElement) {
  const int32_t rc = Put(kCadSeriesRCV);
  std::vector<std::string> edits;
  Press(
      rc, kValueZobel,
      [](plat::Hwnd z) {
        plat::PressButton(z, kZobelExample);
        plat::PressButton(z, plat::kIdCancel);
      },
      &edits);
  EXPECT_NEAR(P(rc, 0), 8.9846f, 1e-4);
  EXPECT_NEAR(P(rc, 2), 18.582f, 1e-3);
  EXPECT_EQ(edits[0], "8.984615");
  const int32_t rlc = Put(kCadSeriesLRCH);
  Press(rlc, kValueNotch, [](plat::Hwnd n) {
    plat::PressButton(n, kNotchExample);
    plat::PressButton(n, plat::kIdCancel);
  });
  EXPECT_NEAR(P(rlc, 0), 8.782f, 1e-3);
  EXPECT_NEAR(P(rlc, 1), 11.43f, 1e-2);
  EXPECT_NEAR(P(rlc, 2), 922.74f, 0.1);
  Press(rlc, kValueBump, [](plat::Hwnd b) {
    plat::PressButton(b, kBumpExample);
    plat::PressButton(b, plat::kIdCancel);
  });
  EXPECT_NEAR(P(rlc, 0), 3.300f, 1e-3);
  EXPECT_NEAR(P(rlc, 1), 0.2336f, 1e-4);
  EXPECT_NEAR(P(rlc, 2), 27.10f, 1e-2);
  EXPECT_TRUE(Messages().empty());
}

// Figures never confirmed (all "0.00") are a "Data Error" and change nothing; a bump without a
// real root closes the value dialog silently, values kept.
TEST_F(CalculatorButtons, RefusedDesignsChangeNothing) {
  const int32_t rc = Put(kCadSeriesRCV);
  Press(rc, kValueZobel, [](plat::Hwnd z) { plat::PressButton(z, plat::kIdCancel); });
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Data Error"}));
  EXPECT_FLOAT_EQ(P(rc, 0), 1.0f);
  EXPECT_FLOAT_EQ(P(rc, 2), 0.1f);
  plat::ClearMessageBoxRecord();
  const int32_t rlc = Put(kCadParallelRLCH);
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::QueueDialogAction([](plat::Hwnd b) {
      plat::PressButton(b, kBumpExample);
      plat::TypeText(b, kBumpAlh, "4");
      plat::PressButton(b, plat::kIdOk);  // "Unable To Calculate For This Data"
      plat::PressButton(b, plat::kIdCancel);
    });
    plat::PressButton(d, kValueBump);
  });
  EditComponentValue(rlc);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Unable To Calculate For This Data"}));
  EXPECT_FLOAT_EQ(P(rlc, 0), 1.0f);
  EXPECT_FLOAT_EQ(P(rlc, 1), 10.0f);
}

// The figures a calculator left are read whole in their ranges before the design: a text no
// dialog would have taken is named and the element keeps its values (it was read as the number
// it starts with).
TEST_F(CalculatorButtons, StoredFiguresAreCheckedBeforeTheDesign) {
  struct Case {
    int32_t type, button;
    char* text;
    const char* stored;
    const char* message;
  };
  CalculatorInputTextsRecord& t = CalculatorInputTexts;
  const Case cases[] = {
      {kCadSeriesRCV, kValueZobel, t.le, "1.5x", "Le 1.5x Out Of Range (0-1000 mH)"},
      {kCadSeriesLRCH, kValueNotch, t.qe, "nan", "Qe nan Out Of Range (0.0001-1000)"},
      {kCadParallelRLCH, kValueBump, t.fh, "1e300", "Fh 1e+300 Out Of Range (0.01-98686.91 Hz)"},
  };
  const std::pair<char*, const char*> examples[] = {
      {t.re, "8.00"}, {t.le, "1.50"}, {t.rel, "65.00"}, {t.fs, "49.00"},  {t.qm, "4.50"},
      {t.qe, "0.44"}, {t.ao, "3.00"}, {t.fl, "1000.0"}, {t.fh, "4000.0"}, {t.alh, "1.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    for (const auto& [text, example] : examples) CopyFieldText(text, 11, example);
    CopyFieldText(c.text, 11, c.stored);
    const int32_t e = Put(c.type);
    const CadValueRecord before = *CadValueRecords[e];
    plat::ClearMessageBoxRecord();
    Press(e, c.button,
          [](plat::Hwnd calculator) { plat::PressButton(calculator, plat::kIdCancel); });
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(
        std::memcmp(CadValueRecords[e]->parameters, before.parameters, sizeof before.parameters),
        0);
  }
}

// The amplifier preview: the frame's fill and, at pixels the diagrams' geometry predicts, the
// input line (70, 65)-(150, 65) and the triangle's base x = 150 from y = 45 to 105 of the
// inverting and non-inverting diagrams, against the differential symbol drawn at (140, 70),
// whose base at x = 150 runs from y = 65 to 95 and which has no input line.
TEST_F(CalculatorButtons, AmplifierPreviewDrawsTheTypesDiagram) {
  struct Case {
    int32_t type;
    plat::Colour at_100_65, at_150_90, at_150_100;
  };
  const plat::Colour black = cad_test::kBlack;
  for (const Case c : {Case{kCadInvertingAmpRight, black, black, black},
                       Case{kCadNonInvertingAmpLeft, black, black, black},
                       Case{kCadDifferentialAmpRight, kSketchFill, black, kSketchFill}}) {
    SCOPED_TRACE(c.type);
    ClearCad();
    const int32_t a = Put(c.type);
    plat::Image shot;
    plat::QueueDialogAction([&](plat::Hwnd d) {
      plat::PumpMessages();
      shot = plat::CaptureClientArea(d, plat::GetWindowRect(plat::GetDlgItem(d, kAmpPreviewFrame)));
      plat::PressButton(d, plat::kIdOk);
    });
    EditComponentValue(a);
    ASSERT_FALSE(shot.IsNull());
    EXPECT_EQ(shot.Pixel(3, 3), kSketchFill);
    EXPECT_EQ(shot.Pixel(100, 65), c.at_100_65);
    EXPECT_EQ(shot.Pixel(150, 90), c.at_150_90);
    EXPECT_EQ(shot.Pixel(150, 100), c.at_150_100);
  }
}

}  // namespace
}  // namespace kv
