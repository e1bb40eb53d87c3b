// The special generators end to end over the shipped templates: each network is generated
// from the selector's inputs (or its own dialog), read into the paste buffer, dropped into the
// schematic, solved by the crossover solver and compared with the closed-form response its
// name promises: Linkwitz-Riley (squared Butterworth) magnitudes and flat sums, Bullock's
// polynomials, second-order sections of a given Q, the boost and shelving curves, the biquads,
// the notch, and the all-passes (magnitude 1, phase of the ideal section).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/filter_generators.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/filter_templates.h"
#include "crossover/networks/tests/template_test_support.h"
#include "crossover/schematic/cad_group_ops.h"
#include "crossover/schematic/network_calculators.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/circuit_transfer.h"
#include "numerics/constants.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/testing/param_names.h"
#include "resources/dialog_filter_blocks.h"

namespace kv::solver_test {
namespace {

constexpr double kW = kv::kExactTwoPi;  // the solver's and the generators' 2 pi
const Cd kJ(0, 1);

// ---- Ideal responses, s normalised to the cut-off -----------------------------------------
Cd Butterworth(int n, Cd s) {
  switch (n) {
    case 1:
      return 1.0 / (1.0 + s);
    case 2:
      return 1.0 / (s * s + std::sqrt(2.0) * s + 1.0);
    default:
      return 1.0 / ((s + 1.0) * (s * s + s + 1.0));
  }
}
// Linkwitz-Riley of order 2n: the Butterworth of order n squared.
Cd LrLow(int order, double f, double fc) {
  const Cd b = Butterworth(order / 2, kJ * f / fc);
  return b * b;
}
Cd LrHigh(int order, double f, double fc) {
  const Cd b = Butterworth(order / 2, fc / (kJ * f));
  return b * b;
}
// Second order of quality q at f0: low-pass, high-pass, band-pass (0 dB at f0).
Cd Section(char kind, double f, double f0, double q) {
  const Cd x = kJ * f / f0;
  const Cd d = x * x + x / q + 1.0;
  return kind == 'l' ? 1.0 / d : kind == 'h' ? x * x / d : (x / q) / d;
}
// Bullock at r = 1000: denominators 1 + x, 1 + 2x + x^2, 1 + 2x + 2x^2 + x^3 and the
// fourth-order Linkwitz-Riley.
Cd BullockLow(int order, double f, double fc) {
  const Cd x = kJ * f / fc;
  switch (order) {
    case 1:
      return 1.0 / (1.0 + x);
    case 2:
      return 1.0 / ((1.0 + x) * (1.0 + x));
    case 3:
      return 1.0 / (1.0 + 2.0 * x + 2.0 * x * x + x * x * x);
    default:
      return LrLow(4, f, fc);
  }
}
Cd BullockHigh(int order, double f, double fc) {
  return BullockLow(order, fc * fc / f, fc);
}

// An inverting stage of open-loop gain a whose feedback and input impedances have the ratio z.
Cd InvertingStage(Cd z, double a) {
  return -z / (1.0 + (1.0 + z) / a);
}

struct Case {
  const char* name;
  std::function<void()> setup;      // inputs and FilterType
  std::function<int32_t()> build;   // the generator as the dispatch runs it
  std::function<Cd(double)> ideal;  // closed form at f
  std::vector<double> probes;
  double tolerance_db;
  double tolerance_deg = -1;  // < 0: magnitude only
};

void Texts(const char* low, const char* high, float r = 8) {
  CopyFieldText(FilterLowPassText, low);
  CopyFieldText(FilterHighPassText, high);
  FilterDesignInputs.r_load = r;
}

std::vector<double> Around(double f) {
  return {f / 8, f / 4, f / 2, f / 1.25, f, f * 1.25, f * 2, f * 4, f * 8};
}
std::vector<double> Band(double fh, double fl) {
  return {fh / 4, fh / 2, fh, std::sqrt(fh * fl), fl, fl * 2, fl * 4};
}

class SpecialNetworks : public GeneratorTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    GeneratorTest::SetUp();
    SetDefaultTpCrossoverParameters();
  }
};

// Generates the case and solves the pasted network at the probe frequencies.
std::vector<Cd> GenerateAndSolve(const Case& c) {
  c.setup();
  EXPECT_EQ(c.build(), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty())
      << (plat::ShownMessageBoxes().empty() ? "" : plat::ShownMessageBoxes()[0].text);
  return PasteAndSolve(c.probes);
}

double PhaseDiffDeg(Cd a, Cd b) {
  return std::arg(a / b) * 180 / kPi;
}

TEST_P(SpecialNetworks, SolvedTemplateMatchesItsIdeal) {
  const Case& c = GetParam();
  const std::vector<Cd> h = GenerateAndSolve(c);
  for (size_t i = 0; i < c.probes.size(); ++i) {
    const Cd ideal = c.ideal(c.probes[i]);
    if (Db(ideal) < -60) continue;  // below the single-precision solver's floor
    EXPECT_NEAR(Db(h[i]), Db(ideal), c.tolerance_db) << "f = " << c.probes[i];
    if (c.tolerance_deg >= 0) {
      EXPECT_NEAR(PhaseDiffDeg(h[i], ideal), 0.0, c.tolerance_deg) << "f = " << c.probes[i];
    }
  }
}

std::function<void()> Type(int32_t type, const char* low, const char* high) {
  return [=] {
    Texts(low, high);
    FilterType = type;
  };
}

std::vector<Case> LinkwitzCases() {
  const auto lp = [](int n) { return [n](double f) { return LrLow(n, f, 5000); }; };
  const auto hp = [](int n) { return [n](double f) { return LrHigh(n, f, 500); }; };
  const auto bp = [](int nh, int nl) {
    return [nh, nl](double f) { return LrHigh(nh, f, 500) * LrLow(nl, f, 5000); };
  };
  const auto coupled = [](int n) {
    return [n](double f) {
      // The band-pass transform of the low-pass prototype: x = (f^2 - fc^2) / (f B).
      const double fc2 = 500.0 * 5000.0;
      const Cd b = Butterworth(n / 2, kJ * (f * f - fc2) / (f * 4500.0));
      return b * b;
    };
  };
  return {
      {"LP12", Type(1, "5000", "500"), BuildLinkwitzFilter, lp(2), Around(5000), 0.03},
      {"LP24", Type(3, "5000", "500"), BuildLinkwitzFilter, lp(4), Around(5000), 0.05},
      {"LP36", Type(22, "5000", "500"), BuildLinkwitzFilter, lp(6), Around(5000), 0.1},
      {"HP12", Type(5, "5000", "500"), BuildLinkwitzFilter, hp(2), Around(500), 0.03},
      // The last coil of the fourth-order high-pass keeps 0.1 ohm of series resistance.
      {"HP24", Type(7, "5000", "500"), BuildLinkwitzFilter, hp(4), Around(500), 0.1},
      {"HP36", Type(24, "5000", "500"), BuildLinkwitzFilter, hp(6), Around(500), 0.1},
      {"BP12c", Type(9, "5000", "500"), BuildLinkwitzFilter, coupled(2), Band(500, 5000), 0.1},
      {"BP24c", Type(11, "5000", "500"), BuildLinkwitzFilter, coupled(4), Band(500, 5000), 0.3},
      // The sixth order's tuned constants hold the band within 0.3 dB; two octaves out, at
      // -40 dB, the skirt lies 0.6 dB below the ideal.
      {"BP36c", Type(26, "5000", "500"), BuildLinkwitzFilter, coupled(6), Band(500, 5000), 0.7},
      {"LPA12", Type(12, "5000", "500"), BuildLinkwitzFilter, lp(2), Around(5000), 0.02},
      {"LPA24", Type(14, "5000", "500"), BuildLinkwitzFilter, lp(4), Around(5000), 0.02},
      {"HPA12", Type(15, "5000", "500"), BuildLinkwitzFilter, hp(2), Around(500), 0.02},
      {"HPA24", Type(17, "5000", "500"), BuildLinkwitzFilter, hp(4), Around(500), 0.02},
      {"BPA12", Type(18, "5000", "500"), BuildLinkwitzFilter, bp(2, 2), Band(500, 5000), 0.02},
      {"BPA24", Type(20, "5000", "500"), BuildLinkwitzFilter, bp(4, 4), Band(500, 5000), 0.02},
      {"BPA24_12", Type(43, "5000", "500"), BuildLinkwitzFilter, bp(4, 2), Band(500, 5000), 0.02},
      {"BPA12_24", Type(44, "5000", "500"), BuildLinkwitzFilter, bp(2, 4), Band(500, 5000), 0.02},
  };
}
INSTANTIATE_TEST_SUITE_P(Linkwitz, SpecialNetworks, ::testing::ValuesIn(LinkwitzCases()),
                         [](const auto& i) { return plat::testing::CaseNameOf(i.param.name); });

std::vector<Case> OtherPassiveCases() {
  std::vector<Case> cases = {
      // The all-pass alignment's second-order pair is a Linkwitz-Riley pair; its constants
      // give Q 0.497 instead of 0.5, 0.05 dB off at the cut-off.
      {"AllPassLP12", Type(1, "5000", "500"), BuildAllPassFilter,
       [](double f) { return LrLow(2, f, 5000); }, Around(5000), 0.1},
      {"AllPassHP12", Type(5, "5000", "500"), BuildAllPassFilter,
       [](double f) { return LrHigh(2, f, 500); }, Around(500), 0.1},
  };
  for (int order = 1; order <= 4; ++order) {
    cases.push_back({"Bullock", Type(order - 1, "5000", "x"), BuildBullockFilter,
                     [order](double f) { return BullockLow(order, f, 5000); }, Around(5000), 0.02});
    cases.push_back({"Bullock", Type(order + 3, "x", "500"), BuildBullockFilter,
                     [order](double f) { return BullockHigh(order, f, 500); }, Around(500), 0.02});
  }
  const char* names[] = {"BullockLP6",  "BullockHP6",  "BullockLP12", "BullockHP12",
                         "BullockLP18", "BullockHP18", "BullockLP24", "BullockHP24"};
  for (int i = 0; i < 8; ++i) cases[2 + i].name = names[i];
  // Qo/Fo: second-order sections of the entered Q at the cut-off (the band-pass at fL).
  const auto qofo = [](int32_t type, float qo) {
    return [=] {
      Texts("5000", "500");
      FilterType = type;
      FilterDesignInputs.qo = qo;
    };
  };
  cases.push_back({"QoFoLP12", qofo(1, 1.2f), BuildButterworthQoFoFilter,
                   [](double f) { return Section('l', f, 5000, 1.2); }, Around(5000), 0.02});
  cases.push_back({"QoFoHP12", qofo(5, 0.6f), BuildButterworthQoFoFilter,
                   [](double f) { return Section('h', f, 500, 0.6); }, Around(500), 0.02});
  cases.push_back({"QoFoBP6", qofo(8, 2.0f), BuildButterworthQoFoFilter,
                   [](double f) { return Section('b', f, 5000, 2.0); }, Around(5000), 0.05});
  cases.push_back({"QoFoLPA12", qofo(12, 0.7071f), BuildButterworthQoFoFilter,
                   [](double f) { return Section('l', f, 5000, 0.7071); }, Around(5000), 0.02});
  cases.push_back({"QoFoHPA12", qofo(15, 1.5f), BuildButterworthQoFoFilter,
                   [](double f) { return Section('h', f, 500, 1.5); }, Around(500), 0.02});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Passive, SpecialNetworks, ::testing::ValuesIn(OtherPassiveCases()),
                         [](const auto& i) { return plat::testing::CaseNameOf(i.param.name); });

std::vector<Case> ActiveCases() {
  const auto seeds = [](const char* low, const char* high, float ro, float co, float qo, float go) {
    return [=] {
      Texts(low, high);
      FilterDesignInputs.ro_active = ro;
      FilterDesignInputs.co_active = co;
      FilterDesignInputs.qo = qo;
      FilterGo = go;
    };
  };
  return {
      // Q-Boost: 1 + (Go - 1) x band-pass of Q Qo at the centre.
      {"QBoost", seeds("1000", "x", 20000, 0.02f, 2.0f, 3.0f), BuildQBoostActive,
       [](double f) { return 1.0 + 2.0 * Section('b', f, 1000, 2.0); }, Around(1000), 0.05, 0.5},
      // Biquads: band-pass of gain -Go at fL, low-pass of gain Go.
      {"BiquadBP", seeds("2000", "x", 10000, 0.01f, 3.0f, 2.0f), BuildBiquadBandPass,
       [](double f) { return -2.0 * Section('b', f, 2000, 3.0); }, Around(2000), 0.05, 0.5},
      {"BiquadLP", seeds("2000", "x", 10000, 0.01f, 0.9f, 1.5f), BuildBiquadLowPass,
       [](double f) { return 1.5 * Section('l', f, 2000, 0.9); }, Around(2000), 0.05, 0.5},
      // High-pass of gain -Go at fH (the high-pass text), whatever Ro sets the impedances.
      {"BiquadHP", seeds("5000", "500", 10000, 0, 0.7071f, 2.0f), BuildBiquadHighPass,
       [](double f) { return -2.0 * Section('h', f, 500, 0.7071); }, Around(500), 0.05, 0.5},
      {"BiquadHPHighQ", seeds("x", "2000", 4700, 0, 3.0f, 0.5f), BuildBiquadHighPass,
       [](double f) { return -0.5 * Section('h', f, 2000, 3.0); }, Around(2000), 0.05, 0.5},
      {"BiquadHPLowQ", seeds("x", "80", 22000, 0, 0.3f, 1.0f), BuildBiquadHighPass,
       [](double f) { return -1.0 * Section('h', f, 80, 0.3); }, Around(80), 0.05, 0.5},
      // Shelving: an inverting stage of open-loop gain 1000 whose feedback-to-input ratio is
      // Z = K (1 + s/wH) / (1 + s/wL), K = (R0 + R1) / 10 k (low-pass) or 10 k / R2
      // (high-pass); the stage gives -Z / (1 + (1 + Z) / 1000).
      {"ShelvingLP", seeds("100", "1000", 0, 0.1f, 0, 0), BuildShelvingLowPass,
       [](double f) {
         const double r1 = 1 / (kW * 100 * 0.1e-6), k = r1 * 1000 / (1000 - 100) / 1e4;
         return InvertingStage(k * (1.0 + kJ * f / 1000.0) / (1.0 + kJ * f / 100.0), 1000);
       },
       Around(300), 0.02, 0.2},
      {"ShelvingHP", seeds("5000", "500", 0, 0.1f, 0, 0), BuildShelvingHighPass,
       [](double f) {
         const double r2 = 1 / (kW * 500 * 0.1e-6) - 1 / (kW * 5000 * 0.1e-6);
         return InvertingStage((1e4 / r2) * (1.0 + kJ * f / 500.0) / (1.0 + kJ * f / 5000.0), 1000);
       },
       Around(1500), 0.02, 0.2},
      // First-order all-pass: (1 - s R C) / (1 + s R C), delay 2 R C at low frequencies.
      {"ActiveTimeDelay", seeds("x", "x", 20000, 0.02f, 0, 0),
       [] { return BuildActiveTimeDelay(nullptr); },
       [](double f) {
         const Cd x = kJ * (kW * f * 20000 * 0.02e-6);
         return (1.0 - x) / (1.0 + x);
       },
       Around(400), 0.05, 0.5},
  };
}
INSTANTIATE_TEST_SUITE_P(Active, SpecialNetworks, ::testing::ValuesIn(ActiveCases()),
                         [](const auto& i) { return plat::testing::CaseNameOf(i.param.name); });

// ---- Networks built through their own dialogs and checks beyond one response -------------

Cd NonInvertingStage(Cd gain, double a) {
  return gain / (1.0 + gain / a);
}

class SpecialPaths : public GeneratorTest {
 protected:
  void SetUp() override {
    GeneratorTest::SetUp();
    SetDefaultTpCrossoverParameters();
    LinkwitzTransformerFigures = {};
  }
  void Check(const Case& c) {
    const std::vector<Cd> h = GenerateAndSolve(c);
    for (size_t i = 0; i < c.probes.size(); ++i) {
      const Cd ideal = c.ideal(c.probes[i]);
      EXPECT_NEAR(Db(h[i]), Db(ideal), c.tolerance_db) << "f = " << c.probes[i];
      EXPECT_NEAR(PhaseDiffDeg(h[i], ideal), 0.0, c.tolerance_deg) << "f = " << c.probes[i];
    }
  }
};

// The block accepted by "Done" with the start-up figures: the sum of both outputs is the
// equalizer (gain G, Q Qe at Fc, a non-inverting stage of open-loop gain 1000) times the sum of
// the low-pass at Flp and the high-pass at Fhp.
TEST_F(SpecialPaths, TransientPerfectBlockSumsToItsEqualizedSections) {
  const TpBlockParameters p = TpCrossoverParameters;
  Check({"TP", [] {},
         [] {
           plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kTpDone); });
           return ShowTPCrossover(nullptr);
         },
         [p](double f) {
           const Cd eq = 1.0 + (p.gain - 1.0) * Section('b', f, p.fc, p.qe);
           return NonInvertingStage(eq, 1000) *
                  (Section('l', f, p.f_low, p.qf) + Section('h', f, p.f_high, p.qf));
         },
         Around(1000), 0.02, 0.2});
}

// Lattices from the calculator's figures (its "Done" reads them back): constant-resistance
// all-passes of first and second order at Fo, read across the load. The 0.01-ohm arms and the
// 1000-ohm parallel resistors of the second order cost up to 0.04 dB.
TEST_F(SpecialPaths, LatticesAreAllPassesAtTheCalculatorsFrequency) {
  CopyFieldText(CalculatorInputTexts.re, "8.00");
  CopyFieldText(CalculatorInputTexts.fo, "1000.0");
  CopyFieldText(CalculatorInputTexts.q, "0.708");
  Check({"Lattice1", [] {}, [] { return BuildPassiveLattice1(nullptr); },
         [](double f) {
           const Cd x = kJ * f / 1000.0;
           return (1.0 - x) / (1.0 + x);
         },
         Around(1000), 0.05, 0.3});
  ClearCad();
  Check({"Lattice2", [] {}, [] { return BuildPassiveLattice2(nullptr); },
         [](double f) {
           const Cd x = kJ * f / 1000.0;
           return (x * x - x / 0.708 + 1.0) / (x * x + x / 0.708 + 1.0);
         },
         Around(1000), 0.05, 0.3});
}

// The lattices read the calculator's figures whole in their ranges: a figure out of its range
// (refused again by the dialog's "Done", which keeps it as no key replaced it) is named and
// nothing is built; before, "1000x" was built at 1000 Hz.
TEST_F(SpecialPaths, LatticeFiguresOutOfRangeBuildNothing) {
  struct Case {
    const char* rload;
    const char* fo;
    const char* q;
    int32_t (*build)(plat::Hwnd);
    const char* message;
  };
  const Case cases[] = {
      {"8.00", "1000x", "0.708", BuildPassiveLattice1, "Fo 1000x Out Of Range (0.01-98686.91 Hz)"},
      {"1e4", "1000.0", "0.708", BuildPassiveLattice1, "Rload 10000 Out Of Range (0.001-1000 ohm)"},
      {"8.00", "1000.0", "nan", BuildPassiveLattice2, "Q nan Out Of Range (0.01-100)"},
      {"8.00", "1e300", "0.708", BuildPassiveLattice2, "Fo 1e+300 Out Of Range (0.01-98686.91 Hz)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CopyFieldText(CalculatorInputTexts.re, c.rload);
    CopyFieldText(CalculatorInputTexts.fo, c.fo);
    CopyFieldText(CalculatorInputTexts.q, c.q);
    const int32_t elements = CadPasteBuffer.element_count;
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(c.build(nullptr), 1);
    ASSERT_FALSE(plat::ShownMessageBoxes().empty());
    for (const auto& box : plat::ShownMessageBoxes()) EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(CadPasteBuffer.element_count, elements);
    EXPECT_STREQ(CalculatorInputTexts.fo, c.fo);
  }
  // The same figures in range build the section.
  CopyFieldText(CalculatorInputTexts.re, "1000");
  CopyFieldText(CalculatorInputTexts.fo, "98686.91");
  CopyFieldText(CalculatorInputTexts.q, "100");
  CadPasteBuffer.element_count = 0;
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(BuildPassiveLattice2(nullptr), 0);
  EXPECT_GT(CadPasteBuffer.element_count, 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// The transformer through its dialog: "Example" then "Load Filter". It moves the closed
// box's second order (70 Hz, Q 2) to (20 Hz, Q 2): H = -(s^2 + s wo/Qo + wo^2) /
// (s^2 + s wp/Qp + wp^2), through an inverting stage of gain 10000. Near Fp the bridged T
// networks load the summing node far more than the signal gain shows, so the finite gain
// costs up to 0.13 dB there.
TEST_F(SpecialPaths, LinkwitzTransformerMovesTheResonance) {
  plat::QueueDialogAction([](plat::Hwnd d) {
    EXPECT_TRUE(plat::PressButton(d, kLrExample));
    EXPECT_TRUE(plat::PressButton(d, kLrLoadFilter));
  });
  Check({"Transformer",
         [] {},
         [] { return ShowLinkwitzRiley(nullptr); },
         [](double f) {
           const Cd so = kJ * f / 70.0, sp = kJ * f / 20.0;
           // In s: (s^2 + s wo/Qo + wo^2) / (s^2 + s wp/Qp + wp^2), so and sp normalised.
           const Cd z = (so * so + so / 2.0 + 1.0) / (sp * sp + sp / 2.0 + 1.0);
           return InvertingStage(z * (70.0 * 70.0) / (20.0 * 20.0), 10000);
         },
         {5, 10, 20, 40, 70, 140, 400, 2000},
         0.15,
         1.0});
}

// Notched fourth-order ladders with k = 0.1: a null at fL / k (low-pass) or fH x k
// (high-pass), and the fourth-order Linkwitz-Riley level at the cut-off.
TEST_F(SpecialPaths, NotchedLaddersNullAtTheKRatioAndCrossAtMinusSix) {
  const struct {
    int32_t type;
    double cutoff, notch;
  } cases[] = {{3, 5000, 50000}, {7, 500, 50}};
  for (const auto& n : cases) {
    ClearCad();
    plat::ClearMessageBoxRecord();
    const std::vector<double> probes = {n.cutoff, n.notch, n.notch * 0.9, n.notch * 1.1};
    Case c{"Notched",
           [&] {
             Texts("5000", "500");
             FilterType = n.type;
             FilterDesignInputs.qo = 0.1f;
           },
           BuildNotchedFilter,
           nullptr,
           probes,
           0};
    const std::vector<Cd> h = GenerateAndSolve(c);
    EXPECT_NEAR(Db(h[0]), -6.02, 0.3) << n.type;
    EXPECT_LT(Db(h[1]), -70) << n.type;
    EXPECT_GT(Db(h[2]), Db(h[1]) + 20) << n.type;
    EXPECT_GT(Db(h[3]), Db(h[1]) + 20) << n.type;
  }
}

// Linkwitz-Riley pairs: each side -6.02 dB at the cut-off, the two summed flat (the fourth
// order in phase), passive and active.
TEST_F(SpecialPaths, LinkwitzPairsSumFlat) {
  const std::vector<double> probes = {250, 500, 707, 1000, 1414, 2000, 4000};
  // The all-pass alignment's fourth-order pair is one too.
  const struct {
    int32_t low, high;
    int32_t (*build)();
    double tol;
  } pairs[] = {{3, 7, BuildLinkwitzFilter, 0.25},
               {14, 17, BuildLinkwitzFilter, 0.02},
               {3, 7, BuildAllPassFilter, 0.2}};
  for (const auto& [low, high, build, tol] : pairs) {
    std::vector<Cd> sides[2];
    int32_t k = 0;
    for (int32_t type : {low, high}) {
      ClearCad();
      sides[k++] =
          GenerateAndSolve({"side", Type(type, "1000", "1000"), build, nullptr, probes, 0});
    }
    EXPECT_NEAR(Db(sides[0][3]), -6.02, 0.2);  // each side at the cut-off
    EXPECT_NEAR(Db(sides[1][3]), -6.02, 0.2);
    for (size_t i = 0; i < probes.size(); ++i)
      EXPECT_NEAR(Db(sides[0][i] + sides[1][i]), 0.0, tol) << "f = " << probes[i];
  }
}

// ---- The two dialogs, driven as the user drives them --------------------------------------

std::string Text(plat::Hwnd d, int32_t id) {
  return plat::GetDlgItemText(d, id);
}

TEST_F(SpecialPaths, TpDialogDerivesRefusesAndBuildsNothingWhenClosed) {
  plat::QueueDialogAction([](plat::Hwnd d) {
    EXPECT_EQ(Text(d, kTpFc), "1000.0");
    EXPECT_EQ(Text(d, kTpOverlap), "2.00");
    EXPECT_EQ(Text(d, kTpGain), "1.417");
    // Typing Fc and the overlap derives the other five figures.
    EXPECT_TRUE(plat::ReplaceText(d, kTpFc, "800"));
    EXPECT_TRUE(plat::ReplaceText(d, kTpOverlap, "1.5"));
    EXPECT_EQ(Text(d, kTpLowPass), "1200.0");
    EXPECT_EQ(Text(d, kTpHighPass), "533.3");
    EXPECT_EQ(Text(d, kTpQf), "0.4615");    // 1.5 / 3.25
    EXPECT_EQ(Text(d, kTpQe), "0.8000");    // 1 / 1.25
    EXPECT_EQ(Text(d, kTpGain), "2.1556");  // 1/2.25 + 1 + 2 / (2.25 x 1.25)
    // An overlap of 1.2 or less changes nothing, and "Done" refuses it.
    EXPECT_TRUE(plat::ReplaceText(d, kTpOverlap, "1.2"));
    EXPECT_EQ(Text(d, kTpLowPass), "1200.0");
    EXPECT_TRUE(plat::PressButton(d, kTpDone));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "TP Crossover Parameter Error");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  });
  const uint32_t reads = FilterTemplateReadCount;
  const int32_t elements = CadPasteBuffer.element_count;
  EXPECT_EQ(ShowTPCrossover(nullptr), 1);
  // The dialog was left without "Done": nothing is read or built.
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(FilterTemplateReadCount, reads);
  EXPECT_EQ(CadPasteBuffer.element_count, elements);
  // The next opening shows the texts "Done" read back.
  plat::QueueDialogAction([](plat::Hwnd d) {
    EXPECT_EQ(Text(d, kTpFc), "800");
    EXPECT_EQ(Text(d, kTpOverlap), "1.2");
    EXPECT_EQ(Text(d, kTpLowPass), "1200.0");
    // "Example" writes its own texts, the overlap as "2.0".
    EXPECT_TRUE(plat::PressButton(d, kTpExample));
    EXPECT_EQ(Text(d, kTpOverlap), "2.0");
    EXPECT_EQ(Text(d, kTpLowPass), "2000.0");
    EXPECT_EQ(Text(d, kTpQf), "0.40");
    EXPECT_TRUE(plat::PressButton(d, kTpDone));
  });
  EXPECT_EQ(ShowTPCrossover(nullptr), 0);
  // "Done" with the example figures (Flp 2000, Qf 0.40) builds the block.
  EXPECT_EQ(CadPasteBuffer.element_count, 17);
  const double w = kW * 2000, cs = (250000 / w) / 10000, n = 1 / (w * 10000e-6 * cs * 0.40) - 1;
  EXPECT_NEAR(CadPasteBuffer.values[4].parameters[0], 10000 * n, 10000 * n * 1e-3);
  EXPECT_NEAR(CadPasteBuffer.values[8].parameters[2], cs, cs * 1e-5);
}

// Block figures a file can bring (each in its range, above 0, as the block asks) that give a
// part past a float: Cs = 250000 / (w Rs) uF at Flp 1e-40 Hz is 4e40 uF, Rs = 1 / (4 w Cs) at
// Fhp 1e-40 Hz is 2e46 ohm, n = 4 / Qf - 1 at Qf 1e-40 is 4e40, and Cq = 1 / (w^2 Lq) grows as
// 1 / Qe. Each is refused with "Data Error" and nothing is left to paste, never an inf part;
// the start-up figures still build.
TEST_F(SpecialPaths, TransientPerfectBlockRefusesFiguresThatGiveAPartPastAFloat) {
  const struct {
    const char* name;
    float TpBlockParameters::*figure;
    float value;
  } cases[] = {{"Flp", &TpBlockParameters::f_low, 1e-40f},
               {"Fhp", &TpBlockParameters::f_high, 1e-40f},
               {"Qf", &TpBlockParameters::qf, 1e-40f},
               {"Qe", &TpBlockParameters::qe, 1e-44f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetDefaultTpCrossoverParameters();
    TpCrossoverParameters.*c.figure = c.value;
    CadPasteBuffer.element_count = 5;  // what a refusal must not leave behind
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(BuildTpActiveFilter(), 1);
    EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{"Data Error"});
    EXPECT_EQ(CadPasteBuffer.element_count, 0);
  }
  SetDefaultTpCrossoverParameters();
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(BuildTpActiveFilter(), 0);
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  EXPECT_EQ(CadPasteBuffer.element_count, 17);
}

TEST_F(SpecialPaths, LinkwitzDialogShowsResultsAndCancels) {
  plat::QueueDialogAction([](plat::Hwnd d) {
    // The figures start at 0.
    EXPECT_EQ(Text(d, kLrFo), "0.00");
    EXPECT_EQ(Text(d, kLrQo), "0.0000");
    EXPECT_EQ(Text(d, kLrC1), "0.000000");
    EXPECT_TRUE(plat::PressButton(d, kLrCalculate));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Data Error");
    EXPECT_TRUE(plat::PressButton(d, kLrExample));
    EXPECT_EQ(Text(d, kLrR05), "88419.41");
    EXPECT_EQ(Text(d, kLrR23), "12631.34");
    EXPECT_EQ(Text(d, kLrR89), "154733.97");
    EXPECT_EQ(Text(d, kLrC1Out), "0.010000");
    EXPECT_EQ(Text(d, kLrC4), "3.240000");
    EXPECT_EQ(Text(d, kLrC10), "0.264490");
    // Qo / Qp = Fp / Fo: k has no value; refused instead of showing NaN parts.
    EXPECT_TRUE(plat::ReplaceText(d, kLrFp, "35"));
    EXPECT_TRUE(plat::ReplaceText(d, kLrQp, "4"));
    EXPECT_TRUE(plat::PressButton(d, kLrCalculate));
    EXPECT_EQ(plat::ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(Text(d, kLrR23), "12631.34");
  });
  EXPECT_EQ(ShowLinkwitzRiley(nullptr), 0);  // closed without "Load Filter": nothing built
  EXPECT_EQ(CadPasteBuffer.element_count, 0);
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(LinkwitzTransformerFigures.fp, 35.0f);  // as "Calculate" read them

  // "Load Filter" with a zero figure ends the dialog; the generator refuses and builds nothing.
  plat::QueueDialogAction([](plat::Hwnd d) {
    EXPECT_EQ(Text(d, kLrFp), "35.00");
    EXPECT_TRUE(plat::ReplaceText(d, kLrFp, "0"));
    EXPECT_TRUE(plat::PressButton(d, kLrLoadFilter));
  });
  EXPECT_EQ(ShowLinkwitzRiley(nullptr), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 3u);
  EXPECT_EQ(plat::ShownMessageBoxes()[2].text, "Data Error");
  EXPECT_EQ(CadPasteBuffer.element_count, 0);
}

// "Reduce Qo" comes after the template read: the paste buffer holds the template with its
// stored values, and the replaced Co stays in the shared float.
TEST_F(SpecialPaths, ReduceQoLeavesTheTemplateAndTheReplacedSeed) {
  Texts("5000", "500");
  FilterType = 12;
  FilterDesignInputs.qo = 3.95f;
  EXPECT_EQ(BuildButterworthQoFoFilter(), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Reduce Qo");
  EXPECT_GT(CadPasteBuffer.element_count, 0);
  EXPECT_FLOAT_EQ(CadPasteBuffer.values[1].parameters[0], 1.0f);  // the stored default
  EXPECT_NEAR(FilterDesignInputs.co_active, 250000 / (kW * 5000) / 20000, 1e-9);
}

}  // namespace
}  // namespace kv::solver_test
