// The driver's minimum phase from its SPL or impedance: the phase of known
// minimum-phase filters recovered from their magnitude, the checks that
// refuse an operation without touching anything, the tails, the distance
// options and what each operation stores.
#include "dsp/solver/hilbert_bode.h"

#include <cstring>
#include <vector>

#include "dsp/solver/tests/hbt_fixture.h"
#include "numerics/constants.h"
#include "numerics/minimum_phase.h"

namespace kv {
namespace {

using HilbertBodeOperations = HbtDriverTest;

// Squaring a second-order Butterworth low-pass (the 0.7071 passed in) gives the closed form: each
// factor is down 3 dB at 2 kHz, so the product is down 6 dB there and falls at 24 dB/oct, the
// slope its cases give for the high tail.
Complex LinkwitzRiley4(double f) {
  const Complex b = LowPass2(f, 2000.0, std::sqrt(0.5));
  return b * b;
}

// A filter whose phase is known, with the four texts that describe its tails. The slopes must
// match how h falls at its ends, because the phase depends on the level beyond the band too: the
// product needs 12 dB/oct below and 24 above, and a flat end takes 0.0.
struct ClosedFormCase {
  const char* name;
  std::function<Complex(double)> h;
  const char* hpStop;
  const char* hpSlope;
  const char* lpStart;
  const char* lpSlope;
};

TEST_F(HilbertBodeOperations, PhaseOfKnownMinimumPhaseFiltersWithinOneDegree) {
  const ClosedFormCase cases[] = {
      {"high-pass 100 Hz", [](double f) { return HighPass2(f, 100.0, 0.707); }, "30.0", "12.0",
       "15000.0", "0.0"},
      {"Linkwitz-Riley 2 kHz", LinkwitzRiley4, "0", "0.0", "15000.0", "24.0"},
      {"product", [](double f) { return HighPass2(f, 100.0, 0.707) * LinkwitzRiley4(f); },
       "30.0", "12.0", "15000.0", "24.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadSplDriver(c.h, c.hpStop, c.hpSlope, c.lpStart, c.lpSlope);
    ASSERT_EQ(ComputeHilbertBodeWithEfficiencyAlt(), 0);
    // The comparison stays an octave away from both tails: a stop of "30.0" starts it at 60 Hz, a
    // stop of "0" at the 20 Hz minimum, and 7500 Hz is half the 15000 Hz where the high tail
    // starts.
    const double low = std::max(2.0 * std::atof(c.hpStop), 20.0);
    double worst = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i];
      if (f < low || f > 7500.0) continue;
      // Lag is stored positive.
      const double expected = -std::arg(c.h(f)) * 180.0 / kPi;
      // The Linkwitz-Riley lag passes 180 degrees at 2 kHz, where std::arg jumps by a full turn,
      // so the two values are compared as angles and not by plain subtraction.
      worst = std::max(worst, std::abs(AngleDiff(TransferFunctionCurves[3][i], expected)));
    }
    EXPECT_LT(worst, 1.0);
    std::printf("[ %s ] largest phase error %.3f degrees\n", c.name, worst);
  }
}

TEST_F(HilbertBodeOperations, FlatLevelWithoutSlopesHasNoPhaseAtAll) {
  LoadSplDriver([](double) { return Complex{1.0, 0.0}; }, "40.0", "0.0", "5500.0", "0.0");
  ASSERT_EQ(ComputeHilbertBodeWithEfficiencyAlt(), 0);
  // With both slopes 0 the tails carry on at the same level, so the level is constant over the
  // whole work grid. The comparison is exact: even a rounding residue in the phase fails.
  for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_EQ(TransferFunctionCurves[3][i], 0.0f) << i;
  for (int32_t k = 0; k < kHilbertBodePoints; ++k) ASSERT_EQ(HbtWorkGrid.Row(9)[k], 0.0f) << k;
}

// A snapshot of everything an operation may write.
struct Written {
  std::vector<unsigned char> driver, curves, grid;
  static Written Take() {
    Written w;
    // Raw bytes are taken so that a change to any field shows, whatever its type. A NaN that was
    // left alone also counts as unchanged, which a comparison of floats would deny.
    const auto* d = reinterpret_cast<const unsigned char*>(CurrentDriverRecord);
    w.driver.assign(d, d + sizeof(DriverRecord));
    // The copy takes 770 floats of a curve, more than the 750 grid points, so a write just past
    // the grid's end is caught as well.
    for (int32_t c = 0; c < 38; ++c) {
      const auto* p = reinterpret_cast<const unsigned char*>(TransferFunctionCurves[c]);
      w.curves.insert(w.curves.end(), p, p + 770 * sizeof(float));
    }
    const auto* g = reinterpret_cast<const unsigned char*>(&HbtWorkGrid);
    w.grid.assign(g, g + sizeof(HbtWorkGrid));
    return w;
  }
  bool operator==(const Written&) const = default;
};

TEST_F(HilbertBodeOperations, ChecksRefuseWithoutWritingAnything) {
  struct Case {
    const char* efficiency;
    const char* power;
    const char* message;  // nullptr: accepted
  };
  // The rows pin the limits from both sides: 50 is refused and 50.1 accepted, 200 accepted and
  // 200.1 refused. An empty text gets the same message as a value that is too low or zero. A
  // number out of range is quoted as parsed (1e300 becomes 1e+300), while a text that is no whole
  // number is quoted as typed.
  const Case cases[] = {
      {"50", "1.0", "Efficiency Error"},
      {"", "1.0", "Efficiency Error"},
      {"50.1", "1.0", nullptr},
      {"200", "1.0", nullptr},
      // Each text read whole within the range the driver file keeps it in: no text taken in
      // part ("91.5abc" as 91.5), none infinite (an efficiency of 1e300 dB).
      {"abc", "1.0", "Efficiency 1W/1m abc Out Of Range (0-200 dB)"},
      {"91.5abc", "1.0", "Efficiency 1W/1m 91.5abc Out Of Range (0-200 dB)"},
      {"1e300", "1.0", "Efficiency 1W/1m 1e+300 Out Of Range (0-200 dB)"},
      {"nan", "1.0", "Efficiency 1W/1m nan Out Of Range (0-200 dB)"},
      {"200.1", "1.0", "Efficiency 1W/1m 200.1 Out Of Range (0-200 dB)"},
      {"90.0", "0", "Input Power Error"},
      {"90.0", "", "Input Power Error"},
      {"90.0", "0.001", nullptr},
      {"90.0", "10000", nullptr},
      {"90.0", "-2", "Input Power -2 Out Of Range (1e-06-10000 W)"},
      {"90.0", "10001", "Input Power 10001 Out Of Range (1e-06-10000 W)"},
      {"90.0", "inf", "Input Power inf Out Of Range (1e-06-10000 W)"},
      {"90.0", "1e300", "Input Power 1e+300 Out Of Range (1e-06-10000 W)"},
      {"90.0", "1.0 W", "Input Power 1.0 W Out Of Range (1e-06-10000 W)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.efficiency) + " / " + c.power);
    // Both SPL operations must make the same checks. The driver is loaded anew for each of them,
    // since an accepted run writes its results.
    for (auto* op : {&ComputeHilbertBodeWithEfficiency, &ComputeHilbertBodeWithEfficiencyAlt}) {
      LoadSplDriver([](double f) { return HighPass2(f, 80.0, 0.707); }, "30.0", "12.0", "8000.0",
                    "12.0", c.efficiency, c.power);
      // Both distance options off: the power is checked all the same.
      ASSERT_EQ(CurrentDriverRecord->transform_switches[1], 0);
      TransferFunctionCurves[2][5] = 123.0f;  // something for a refusal to keep
      // The snapshot has to come after the load and the 123.0 marker, or those writes would count
      // as the operation's own.
      const Written before = Written::Take();
      const int32_t result = op();
      if (c.message == nullptr) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(plat::ShownMessageBoxes().empty());
        // An accepted case does write its results, so the comparison with the snapshot is skipped.
        continue;
      }
      EXPECT_EQ(result, 1);
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
      EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
      EXPECT_TRUE(Written::Take() == before);
      // The next refusal expects exactly one box, so this one must be cleared first.
      plat::ClearMessageBoxRecord();
    }
  }
}

TEST_F(HilbertBodeOperations, RangeCodesOutsideTheTablesWriteNothing) {
  LoadSplDriver([](double f) { return HighPass2(f, 80.0, 0.707); }, "30.0", "12.0", "8000.0",
                "12.0");
  // The stop code is spoiled only after the driver is loaded and before the snapshot, so the one
  // comparison after the loop covers the four operations together.
  FrequencyRangeCodes[1] = 8;
  const Written before = Written::Take();
  for (auto* op : {&ComputeHilbertBodeWithEfficiency, &ComputeHilbertBodeWithEfficiencyAlt,
                   &ComputeHilbertBodeWorkCurve, &ComputeHilbertBodeImpedance})
    EXPECT_EQ(op(), 1);
  EXPECT_TRUE(Written::Take() == before);
}

TEST_F(HilbertBodeOperations, DistanceOptions) {
  auto h = [](double f) { return HighPass2(f, 80.0, 0.707) * LowPass2(f, 6000.0, 0.707); };
  // Loads the same driver with the two distance options set as given and returns the complex SPL
  // at the grid points. The level is 90 dB plus that of h and the efficiency is 90, so without the
  // options the result is h itself away from the tails.
  auto run = [&](int32_t phaseOption, int32_t amplitudeOption) {
    LoadDriver([&](DriverRecord& d) {
      for (int32_t i = 0; i < kGridPoints; ++i)
        d.curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(h(FrequencyGrid[i]))));
      CopyFieldText(d.parameters.efficiency, "90.0");
      CopyFieldText(d.parameters.pin, "4");
      // The texts go in as high-tail slope, high-tail start, low-tail slope and low-tail stop.
      // Index 1 is the start that a later test overwrites.
      SetTexts(d.transfer_function_texts, {"12.0", "15000.0", "12.0", "30.0"});
      d.transfer_factor = 2.0f;
      d.transform_switches[0] = phaseOption;
      d.transform_switches[1] = amplitudeOption;
    });
    // The lambda returns a vector, so ASSERT_EQ, which needs a void function, cannot be used here.
    EXPECT_EQ(ComputeHilbertBodeWithEfficiency(), 0);
    std::vector<Complex> pair;
    for (int32_t i = 0; i < kGridPoints; ++i)
      pair.emplace_back(CurrentDriverRecord->curves.spl_real[i],
                        CurrentDriverRecord->curves.spl_imag[i]);
    return pair;
  };
  const auto plain = run(0, 0);
  const auto scaled = run(0, 1);  // sqrt(4 W) / 2 m = 1
  const auto delayed = run(1, 0);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    EXPECT_NEAR(std::abs(scaled[size_t(i)]), std::abs(plain[size_t(i)]),
                1e-6 * std::abs(plain[size_t(i)]))
        << i;
    // Without tails in the way the modulus is the level less the efficiency.
    if (f > 40.0 && f < 4000.0) {
      EXPECT_NEAR(20.0 * std::log10(std::abs(plain[size_t(i)])), 20.0 * std::log10(std::abs(h(f))),
                  1e-3)
          << f;
    }
    // Two metres at 344 m/s delay the phase by 2 pi f 2 / 344, which is half a turn at 86 Hz and
    // about 116 turns at 20 kHz. Adding that lag back must leave nothing but whole turns, and
    // std::remainder folds those away.
    const double shift = std::remainder(std::arg(delayed[size_t(i)]) - std::arg(plain[size_t(i)]) +
                                            kv::kExactTwoPi * f * 2.0 / 344.0,
                                        2.0 * kPi);
    EXPECT_NEAR(shift, 0.0, 1e-4) << f;
  }
}

TEST_F(HilbertBodeOperations, LowTailFallsFromTheLastPointAtOrBelowTheStop) {
  LoadSplDriver([](double f) { return HighPass2(f, 60.0, 0.707); }, "40.00", "12.0", "5500.0",
                "50.0");
  ASSERT_EQ(ComputeHilbertBodeWithEfficiency(), 0);
  const float* f = HbtWorkGrid.Row(0);
  const float* l = HbtWorkGrid.Row(1);
  EXPECT_FLOAT_EQ(f[79], 20.0f);
  EXPECT_FLOAT_EQ(f[829], 20000.0f);
  int32_t k0 = 0;
  while (f[k0 + 1] <= 40.0f) ++k0;
  const double step = 12.0 / 75.353;  // dB per point: 12 dB/oct, 75.353 points per octave
  // k0 is the last point at or below 40 Hz, about 154. Going up to k0 itself also checks the join:
  // point k0 already lies on the tail, one step below the driver's level at k0 + 1.
  for (int32_t k = 0; k <= k0; ++k) ASSERT_NEAR(l[k + 1] - l[k], step, 2e-4) << k;
  // Above it the level is the driver's less the efficiency, point i at 80 + i.
  for (int32_t k = k0 + 1; k < 300; ++k)
    ASSERT_EQ(l[k], CurrentDriverRecord->curves.spl_db[k - 80] - 90.0f) << k;
}

TEST_F(HilbertBodeOperations, TailCornersAreKeptInsideTheRange) {
  struct Case {
    const char* lpStart;
    double corner;  // where the high tail starts
  };
  // A start of 0 or an empty text is moved up to 20.4 Hz, and 90000 is moved down to 19600 Hz, so
  // at least one point of the driver's own level is left before the tail.
  const Case cases[] = {{"0", 1.02 * 20.0}, {"", 1.02 * 20.0}, {"90000", 0.98 * 20000.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lpStart);
    LoadSplDriver([](double) { return Complex{1.0, 0.0}; }, "0", "0.0", c.lpStart, "6.0");
    ASSERT_EQ(ComputeHilbertBodeWithEfficiency(), 0);
    const float* f = HbtWorkGrid.Row(0);
    const float* l = HbtWorkGrid.Row(1);
    int32_t k1 = 0;
    while (f[k1 + 1] <= float(c.corner)) ++k1;
    const double step = 6.0 / 75.353;
    // The tail begins at k1 itself, one step below the point before it. For the 20.4 Hz corner k1
    // is 81, so point 80, the driver's first, still stands at 0 dB.
    for (int32_t k = k1; k < kHilbertBodePoints; ++k) ASSERT_NEAR(l[k - 1] - l[k], step, 2e-4) << k;
    // The point before the high tail is still the driver's level (0 dB).
    EXPECT_EQ(l[k1 - 1], 0.0f);
  }
  // A start that is no number, or one only in part, is refused with nothing computed (the driver
  // file's reader refuses such a text, so it is put into the record as it stands).
  for (const char* refused : {"x", "2000abc", "1e300"}) {
    SCOPED_TRACE(refused);
    LoadSplDriver([](double) { return Complex{1.0, 0.0}; }, "0", "0.0", "90000", "6.0");
    CopyFieldText(CurrentDriverRecord->transfer_function_texts[1], refused);
    // Cleared by hand so that an operation which marked its result valid before refusing would be
    // noticed.
    CurrentDriverRecord->spl_complex_valid = 0;
    EXPECT_EQ(ComputeHilbertBodeWithEfficiency(), 1);
    EXPECT_EQ(CurrentDriverRecord->spl_complex_valid, 0);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    // 1e300 parses as a number and is quoted in its printed form, the other two as typed. The
    // stated range does not apply to "0" or an empty text, which the cases above show being
    // accepted and moved.
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              "SPL Low-Pass Tail Start " + std::string(std::string(refused) == "1e300" ? "1e+300" : refused) +
                  " Out Of Range (0.1-100000 Hz)");
    plat::ClearMessageBoxRecord();
  }
}

TEST_F(HilbertBodeOperations, EachOperationSetsItsMarkersAndCurves) {
  // The three markers expected after a run on a freshly loaded driver, and the index of the curve
  // that the operation fills.
  struct Case {
    int32_t (*op)();
    int32_t splValid, phaseMade, impedanceValid;
    int32_t curve;
  };
  const Case cases[] = {{ComputeHilbertBodeWithEfficiency, 1, 0, 0, 2},
                        {ComputeHilbertBodeWithEfficiencyAlt, 1, 1, 0, 3},
                        {ComputeHilbertBodeWorkCurve, 0, 0, 1, 6},
                        {ComputeHilbertBodeImpedance, 0, 0, 1, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curve);
    LoadSplDriver([](double f) { return LowPass2(f, 1000.0, 0.707); }, "30.0", "0.0", "15000.0",
                  "12.0");
    // The second load adds the impedance and its tail texts to the driver just loaded. The first
    // two cases still need the SPL from the first load.
    LoadDriver([](DriverRecord& d) {
      for (int32_t i = 0; i < kGridPoints; ++i)
        d.curves.impedance[i] = float(8.0 * std::abs(LowPass2(FrequencyGrid[i], 1000.0, 0.707)));
      CopyFieldText(d.transfer_function_texts[4], "12.0");
      CopyFieldText(d.transfer_function_texts[5], "15000.0");
      CopyFieldText(d.transfer_function_texts[6], "0.0");
      CopyFieldText(d.transfer_function_texts[7], "30.0");
    });
    // No expected value is near -1 (about 62 dB, 0.3 ohm or a positive lag), so a curve the
    // operation left alone fails below.
    std::fill_n(TransferFunctionCurves[c.curve], 750, -1.0f);
    ASSERT_EQ(c.op(), 0);
    const DriverRecord& d = *CurrentDriverRecord;
    EXPECT_EQ(d.spl_complex_valid, c.splValid);
    EXPECT_EQ(d.transform_state, c.phaseMade);
    EXPECT_EQ(d.impedance_complex_valid, c.impedanceValid);
    // At 5 kHz the low-pass lags by 168.7 degrees: stored positive.
    int32_t at5k = 0;
    while (FrequencyGrid[at5k] < 5000.0f) ++at5k;
    const double f = FrequencyGrid[at5k];
    const Complex h = LowPass2(f, 1000.0, 0.707);
    const float value = TransferFunctionCurves[c.curve][at5k];
    switch (c.curve) {
      case 2: EXPECT_NEAR(value, 90.0 + 20.0 * std::log10(std::abs(h)), 0.01); break;
      case 6: EXPECT_NEAR(value, 8.0 * std::abs(h), 0.001); break;
      // Curves 3 and 7 both hold phase. A second-order low-pass lags by less than 180 degrees, so
      // plain subtraction is enough, and the bound of 90 catches a flipped sign.
      default: EXPECT_NEAR(value, -std::arg(h) * 180.0 / kPi, 1.0); EXPECT_GT(value, 90.0f);
    }
  }
}

TEST_F(HilbertBodeOperations, SplLevelFillsRowEightAtEveryPoint) {
  LoadSplDriver([](double f) { return LowPass2(f, 1000.0, 0.707); }, "30.0", "12.0", "15000.0",
                "12.0");
  ASSERT_EQ(ComputeHilbertBodeWithEfficiency(), 0);
  const float* l = HbtWorkGrid.Row(1);
  // Row 8 is the relative level of row 1 with the 90 dB efficiency added back, and this must hold
  // along the tails as well as over the driver's own points.
  for (int32_t k = 0; k < kHilbertBodePoints; ++k)
    ASSERT_NEAR(HbtWorkGrid.Row(8)[k], l[k] + 90.0, 1e-3) << k;
}

TEST_F(HilbertBodeOperations, ZeroImpedanceGivesTheFloorNotMinusInfinity) {
  // Both slopes are 0 so that the tails stay at the floor and one value can be expected at all the
  // work-grid points. That value, -200 dB, is 20 log10 of 1e-10.
  LoadDriver([](DriverRecord& d) {
    for (float& z : d.curves.impedance) z = 0.0f;
    CopyFieldText(d.transfer_function_texts[4], "0.0");
    CopyFieldText(d.transfer_function_texts[6], "0.0");
  });
  ASSERT_EQ(ComputeHilbertBodeWorkCurve(), 0);
  for (int32_t k = 0; k < kHilbertBodePoints; ++k) ASSERT_FLOAT_EQ(HbtWorkGrid.Row(1)[k], -200.0f);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    ASSERT_TRUE(std::isfinite(CurrentDriverRecord->curves.impedance_real[i])) << i;
    ASSERT_NEAR(TransferFunctionCurves[6][i], 1e-5, 1e-7) << i;  // sqrt of the 1e-10 floor
  }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST_F(HilbertBodeOperations, WorkGridFollowsTheRangeCodes) {
  struct Case {
    int32_t start, stop;
    float startHz, stopHz;
  };
  // The first range comes back at the end, so a work grid kept from an earlier range would fail on
  // the way out or on the way back.
  const Case cases[] = {{4, 5, 20.0f, 20000.0f}, {3, 6, 10.0f, 50000.0f}, {4, 5, 20.0f, 20000.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start * 10 + c.stop);
    FrequencyRangeCodes[0] = c.start;
    FrequencyRangeCodes[1] = c.stop;
    // The frequency grid must be rebuilt from the same codes before the driver is loaded, because
    // the checks below compare it with the work grid the operation makes from those codes.
    ComputeSystemFrequencyGrid(c.start, c.stop, 800);
    LoadSplDriver([](double) { return Complex{1.0, 0.0}; }, "0", "0.0", "90000", "0.0");
    ASSERT_EQ(ComputeHilbertBodeWithEfficiency(), 0);
    const float* f = HbtWorkGrid.Row(0);
    // The range's start is point 79, one step below the first grid point: for 20 Hz, grid point 0
    // lies near 20.19 Hz. The stop, point 829, is the last grid point itself.
    EXPECT_NEAR(f[79], c.startHz, 1e-4 * c.startHz);
    EXPECT_NEAR(f[829], c.stopHz, 1e-4 * c.stopHz);
    // Grid point i of the frequency grid is work-grid point 80 + i.
    EXPECT_NEAR(f[80], FrequencyGrid[0], 1e-4 * FrequencyGrid[0]);
    EXPECT_NEAR(f[829], FrequencyGrid[749], 1e-4 * FrequencyGrid[749]);
  }
}

}  // namespace
}  // namespace kv
