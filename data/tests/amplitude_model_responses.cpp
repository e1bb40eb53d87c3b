// The amplitude model against closed forms: the slopes against the Butterworth
// magnitude 1/sqrt(1 + u^2n), the second-order high-pass against its transfer
// function s^2 / (s^2 + s/Q + 1), the dip/peak sections at their centre
// (|H| = B/A), the level shift and the enclosure take-over with its splice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

#include "data/amplitude_model.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "platform/msgbox.h"

namespace kv {
namespace {

// Drives the amplitude model, the level shift and the enclosure take-over with inputs whose
// results can be worked out by hand, and compares the curves left in a DriverRecord. ModelRecord
// writes slopes and sections as field texts, LogGrid supplies the frequencies, and PutFrequency
// moves a bin onto an exact corner or centre, which has to happen before ComputeAmplitudeModel
// reads the grid. EnclosureFixture instead holds ready-made arrays that TakeEnclosureResult turns
// into the same curves. The complex SPL in the record is relative to 90 dB, so 90 dB is magnitude
// 1. The log of shown message boxes is shared state and is cleared before it is counted.
constexpr double kAmplitudePi = 3.14159265358979323846;

// Level in dB of a complex ratio: magnitude 2 gives +6.02, magnitude 1 gives 0. The phase is
// dropped.
double Db(std::complex<double> h) {
  return 20.0 * std::log10(std::abs(h));
}

// A record with only what the model reads: efficiency, slopes, sections.
std::unique_ptr<DriverRecord> ModelRecord(const char* efficiency, const char* hp,
                                          const char* hpOrder, const char* lp,
                                          const char* lpOrder) {
  auto r = std::make_unique<DriverRecord>();
  // Everything not set below is zero, including spl_complex_valid; the refusal test relies on that
  // to show that the flag was not raised.
  std::memset(r.get(), 0, sizeof(DriverRecord));
  CopyFieldText(r->parameters.efficiency, efficiency);
  // The slots hold both corners first and both orders after them, while the parameters of this
  // helper come in corner and order pairs, so the arguments cross over here.
  CopyFieldText(r->amplitude_model_texts[0], hp);
  CopyFieldText(r->amplitude_model_texts[1], lp);
  CopyFieldText(r->amplitude_model_texts[2], hpOrder);
  CopyFieldText(r->amplitude_model_texts[3], lpOrder);
  // This is the index of the highest section in use, not a number of sections: with 0, section 0
  // still takes part, and with 1, sections 0 and 1 do.
  r->amplitude_model_count = 0;
  for (int k = 0; k < kDipSectionCount; ++k) {
    CopyFieldText(r->amplitude_frequency_texts[k], "1000.0");
    // Equal A and B give B/A = 1, or 0 dB, so a section stays flat until a test changes its
    // levels.
    r->amplitude_level_a[k] = 4.0f;
    r->amplitude_level_b[k] = 4.0f;
  }
  return r;
}

// A grid of 750 points, logarithmic 10 Hz .. 20 kHz, with chosen frequencies
// put at chosen bins (kept increasing).
std::vector<float> LogGrid() {
  std::vector<float> g(kDriverCurvePoints);
  // With i + 1 the last bin is exactly 20 kHz and the first lies just above 10 Hz. Each bin is
  // about 1.02% above the one before, roughly 10 Hz at 1 kHz.
  for (int i = 0; i < kDriverCurvePoints; ++i)
    g[size_t(i)] = float(10.0 * std::pow(2000.0, double(i + 1) / 750.0));
  return g;
}

// Puts `hz` at the bin nearest to it (the grid stays increasing); returns the bin.
int PutFrequency(std::vector<float>& grid, float hz) {
  int best = 1;
  // The first and last bins are never chosen, so the two neighbour checks below stay inside the
  // grid.
  for (int i = 1; i < kDriverCurvePoints - 1; ++i)
    if (std::fabs(grid[size_t(i)] - hz) < std::fabs(grid[size_t(best)] - hz)) best = i;
  grid[size_t(best)] = hz;
  // A frequency beyond the ends of the grid would break the increasing order and is reported here.
  // EXPECT only records the failure; the test goes on.
  EXPECT_LT(grid[size_t(best) - 1], hz);
  EXPECT_GT(grid[size_t(best) + 1], hz);
  return best;
}

// ---- Slopes -------------------------------------------------------------------

struct SlopeCase {
  int order;
  double toleranceDb;  // the program's rounded coefficients; order 7 uses 0.455 for 0.445
};

// Carries the order and tolerance to the TEST_P below. The plain TEST cases that share this name
// do not use the fixture; Google Test lists the parameterized ones under the Orders/ prefix.
class ModelSlopes : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(ModelSlopes, FollowButterworthMagnitudeOnBothSides) {
  const auto [n, tol] = GetParam();
  const double fc = 500.0;
  // The ratios are reciprocal pairs around 1 (0.25 and 4, 0.5 and 2, 0.8 and 1.25), so both slopes
  // are checked equally deep in their pass and stop bands.
  for (double u : {0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0}) {
    const double f = u * fc;
    // For order 2 at u = 2 the low-pass is -10 log10(17) = -12.30 dB, and the high-pass, with the
    // exponent negated, is -10 log10(1 + 1/16) = -0.26 dB.
    const double lowPass = -10.0 * std::log10(1.0 + std::pow(u, 2 * n));
    const double highPass = -10.0 * std::log10(1.0 + std::pow(u, -2 * n));
    EXPECT_NEAR(Db(ModelLowPass(n, fc, f)), lowPass, tol) << "order " << n << " u " << u;
    EXPECT_NEAR(Db(ModelHighPass(n, fc, f)), highPass, tol) << "order " << n << " u " << u;
  }
  // -3 dB at the corner.
  EXPECT_NEAR(Db(ModelLowPass(n, fc, fc)), 10.0 * std::log10(0.5), tol);
}

// Orders 1 and 3 can be held to 1e-9 because their Butterworth coefficients are whole numbers (1,
// and 2 and 2); the other orders have irrational ones, so rounding shows.
INSTANTIATE_TEST_SUITE_P(Orders, ModelSlopes,
                         ::testing::Values(SlopeCase{1, 1e-9}, SlopeCase{2, 0.005},
                                           SlopeCase{3, 1e-9}, SlopeCase{4, 0.02},
                                           SlopeCase{5, 0.002}, SlopeCase{6, 0.005},
                                           SlopeCase{7, 0.25}, SlopeCase{8, 0.005}),
                         [](const ::testing::TestParamInfo<SlopeCase>& info) {
                           // The suffix must be unique for each case and made of letters, digits
                           // or underscores, as Google Test requires of parameter names.
                           return "Order" + std::to_string(info.param.order);
                         });

TEST(ModelSlopes, FirstOrderPhaseIsThatOfOnePole) {
  // Low-pass 1/(1 + j u): -atan(u); high-pass j u / (1 + j u): 90 deg - atan(u).
  for (double u : {0.1, 1.0, 3.0}) {
    // At u = 1 this is -45 degrees for the low-pass and +45 for the high-pass; the two stay 90
    // degrees apart at every ratio.
    EXPECT_NEAR(std::arg(ModelLowPass(1, 100.0, 100.0 * u)), -std::atan(u), 1e-12);
    EXPECT_NEAR(std::arg(ModelHighPass(1, 100.0, 100.0 * u)), kAmplitudePi / 2 - std::atan(u), 1e-12);
  }
}

TEST(ModelSlopes, OrderZeroUnknownOrderAndBadCornerAreFlat) {
  // Compared exactly rather than within a tolerance: an order outside 1 to 8 must yield 1 + 0j
  // itself, with no phase left over.
  for (int order : {0, -1, 9})
    EXPECT_EQ(ModelLowPass(order, 100.0, 300.0), std::complex<double>(1.0, 0.0));
  EXPECT_EQ(ModelLowPass(3, 0.0, 300.0), std::complex<double>(1.0, 0.0));
  EXPECT_EQ(ModelHighPass(3, -5.0, 300.0), std::complex<double>(1.0, 0.0));
  // Ten characters and the terminating zero fill the 11 bytes, which is also the size passed for
  // the valid text below. The -1 for an unreadable order is one of the orders shown above to be
  // flat.
  const char text[11] = "x-th order";
  EXPECT_EQ(SplModelOrder(text, sizeof text), -1);
  EXPECT_EQ(SplModelOrder("8-th order", 11), 8);
}

// ---- The whole model on a record ------------------------------------------------

TEST(AmplitudeModelRecord, SecondOrderHighPassMatchesItsTransferFunction) {
  // High-pass 2nd order at 100 Hz, no low-pass, flat sections, efficiency 90 dB.
  auto r = ModelRecord("90.0", "100.0", "2-nd order", "1000.0", "0-th order");
  const std::vector<float> grid = LogGrid();
  ASSERT_EQ(ComputeAmplitudeModel(*r, grid.data(), nullptr), 0);
  const double q = 1.0 / 1.414;
  // Bins 0 to 200 lie below the 100 Hz corner (bin 200 is near 77 Hz) and 260 to 749 above it, so
  // both sides of the phase turn are covered.
  for (int i : {0, 100, 200, 260, 300, 400, 749}) {
    const double u = double(grid[size_t(i)]) / 100.0;
    const double mag = u * u / std::sqrt((1 - u * u) * (1 - u * u) + (u / q) * (u / q));
    EXPECT_NEAR(r->curves.spl_db[i], 90.0 + 20.0 * std::log10(mag), 0.01) << "bin " << i;
    // s^2 / (1 - u^2 + j u/Q) with s^2 = -u^2: phase 180 deg - atan2(u/Q, 1 - u^2).
    const double phase = kAmplitudePi - std::atan2(u / q, 1.0 - u * u);
    const double wrapped = std::atan2(std::sin(phase), std::cos(phase));
    EXPECT_NEAR(r->curves.spl_phase[i], 57.288 * wrapped, 0.05) << "bin " << i;
    // The efficiency does not appear here: at 90 dB it equals the reference of the complex SPL,
    // leaving only the filter's magnitude.
    EXPECT_NEAR(std::hypot(r->curves.spl_real[i], r->curves.spl_imag[i]), mag, 2e-3 * mag);
  }
  EXPECT_EQ(r->spl_complex_valid, 1);
}

TEST(AmplitudeModelRecord, DefaultsGiveMinusThreeAtTheHighPassCornerAndUnityBetween) {
  auto r = ModelRecord("90.0", "100.0", "2-nd order", "1000.0", "3-rd order");
  std::vector<float> grid = LogGrid();
  const int corner = PutFrequency(grid, 100.0f);
  // Close to the geometric mean of the two corners, where the slopes together take least: about
  // -0.04 dB from the high-pass and -0.004 dB from the low-pass, well inside the 0.1 dB allowed
  // below.
  const int middle = PutFrequency(grid, 316.0f);
  ASSERT_EQ(ComputeAmplitudeModel(*r, grid.data(), nullptr), 0);
  // At 100 Hz: high-pass 1.414/2 (-3.01 dB), low-pass 3rd order at 0.1 fc: -1e-6 dB.
  EXPECT_NEAR(r->curves.spl_db[corner], 90.0 + 20.0 * std::log10(1.414 / 2.0), 0.001);
  EXPECT_NEAR(r->curves.spl_db[middle], 90.0, 0.1);
}

TEST(AmplitudeModelRecord, SectionsAtTheirCentreGiveBOverA) {
  struct Case {
    float a, b;
  };
  // Peak once, Dip once, Narrow once (flat), and an arbitrary pair.
  const Case cases[] = {{3.8f, 4.2f}, {4.2f, 3.8f}, {4.4f, 4.4f}, {2.0f, 8.0f}};
  for (const Case& c : cases) {
    // Zero-order slopes are flat, so what departs from 90 dB comes from the section alone.
    auto r = ModelRecord("90.0", "100.0", "0-th order", "1000.0", "0-th order");
    std::vector<float> grid = LogGrid();
    // B/A holds only at the centre itself, so a bin must sit exactly on 1000 Hz.
    const int centre = PutFrequency(grid, 1000.0f);
    // Brings section 1 into use; section 0 takes part as well but keeps its equal levels and adds
    // nothing.
    r->amplitude_model_count = 1;
    CopyFieldText(r->amplitude_frequency_texts[1], "1000.0");
    r->amplitude_level_a[1] = c.a;
    r->amplitude_level_b[1] = c.b;
    ASSERT_EQ(ComputeAmplitudeModel(*r, grid.data(), nullptr), 0);
    // The pair 2 and 8 gives 20 log10(4) = +12.04 dB; 4.2 and 3.8 give a dip of 0.87 dB.
    EXPECT_NEAR(r->curves.spl_db[centre], 90.0 + 20.0 * std::log10(double(c.b) / double(c.a)),
                1e-4);
    EXPECT_NEAR(r->curves.spl_phase[centre], 0.0, 1e-3);
  }
  // A peak once is 20 log10(1.05 / 0.95), about 0.87 dB.
  EXPECT_NEAR(Db(ModelDipSection(1000.0, 1000.0, 4.0 * 0.95, 4.0 * 1.05)), 0.8693, 1e-3);
}

TEST(AmplitudeModelRecord, SectionsAboveTheHighestInUseDoNotTakePart) {
  auto r = ModelRecord("90.0", "100.0", "0-th order", "1000.0", "0-th order");
  const std::vector<float> grid = LogGrid();
  r->amplitude_model_count = 0;
  // If it were counted, B/A = 4/1 would lift the bins around 1000 Hz by up to 12 dB, far beyond
  // the 1e-4 allowed.
  r->amplitude_level_a[1] = 1.0f;  // a strong peak, but section 1 is not in use
  ASSERT_EQ(ComputeAmplitudeModel(*r, grid.data(), nullptr), 0);
  for (int i = 0; i < kDriverCurvePoints; ++i) ASSERT_NEAR(r->curves.spl_db[i], 90.0, 1e-4);
}

// A blank low-pass corner is not given: that slope stays flat, like the garbage section.
TEST(AmplitudeModelRecord, GarbageSectionFrequencyIsFlatNotNan) {
  auto r = ModelRecord("90.0", "100.0", "0-th order", "", "3-rd order");
  const std::vector<float> grid = LogGrid();
  // Section 0 is in use even with the count at 0, so this blank text does reach the model.
  CopyFieldText(r->amplitude_frequency_texts[0], "");
  ASSERT_EQ(ComputeAmplitudeModel(*r, grid.data(), nullptr), 0);
  for (int i = 0; i < kDriverCurvePoints; ++i) {
    ASSERT_TRUE(std::isfinite(r->curves.spl_db[i]));
    ASSERT_NEAR(r->curves.spl_db[i], 90.0, 1e-4);
  }
}

TEST(AmplitudeModelRecord, EfficiencyNotAbove50IsRefusedAndChangesNothing) {
  // 50 itself is refused, so the limit is exclusive; a text that is no number ends in the same
  // refusal.
  for (const char* eff : {"50", "49.9", "abc"}) {
    // Boxes from an earlier pass or test would otherwise be counted, and the size check of 1 would
    // fail from the second efficiency on.
    plat::ClearMessageBoxRecord();
    auto r = ModelRecord(eff, "100.0", "2-nd order", "1000.0", "3-rd order");
    // A marker value: a single bin written before the refusal would show as something other than
    // 77.
    for (int i = 0; i < kDriverCurvePoints; ++i) r->curves.spl_db[i] = 77.0f;
    const std::vector<float> grid = LogGrid();
    EXPECT_EQ(ComputeAmplitudeModel(*r, grid.data(), nullptr), 1);
    // ASSERT rather than EXPECT, because the lines below index the first box.
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Efficiency Error");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    for (int i = 0; i < kDriverCurvePoints; ++i) ASSERT_EQ(r->curves.spl_db[i], 77.0f);
    EXPECT_EQ(r->spl_complex_valid, 0);
  }
}

TEST(AmplitudeModelRecord, LevelsAreLimitedToMinus100And125) {
  // An 8th-order low-pass at 10 Hz is 264 dB down at 20 kHz, where the floor
  // 1e-18 of |H|^2 holds it at -180 dB below the efficiency.
  const std::vector<float> grid = LogGrid();
  auto loud = ModelRecord("130", "100.0", "0-th order", "10.0", "8-th order");
  ASSERT_EQ(ComputeAmplitudeModel(*loud, grid.data(), nullptr), 0);
  EXPECT_EQ(loud->curves.spl_db[0], 125.0f);  // 10.09 Hz: about 130 - 3 dB
  // The floor gives 10 log10(1e-18) = -180 dB, so this bin ends at -50 dB, inside the limits; it
  // shows the floor alone, without the clamp.
  EXPECT_NEAR(loud->curves.spl_db[749], 130.0 - 180.0, 1e-3);
  auto quiet = ModelRecord("60", "100.0", "0-th order", "10.0", "8-th order");
  ASSERT_EQ(ComputeAmplitudeModel(*quiet, grid.data(), nullptr), 0);
  // Here the floor would give 60 - 180 = -120 dB, so the lower limit takes over.
  EXPECT_EQ(quiet->curves.spl_db[749], -100.0f);
}

// ---- Level shift ------------------------------------------------------------------

TEST(LevelShift, MovesEveryPointAndRebuildsTheComplexSplFrom90Db) {
  auto r = std::make_unique<DriverRecord>();
  std::memset(r.get(), 0, sizeof(DriverRecord));
  for (int i = 0; i < kDriverCurvePoints; ++i) {
    // Levels run from 60 to 109 dB, so after the shift of 6 the highest is exactly 115, the upper
    // limit, and no point is clamped.
    r->curves.spl_db[i] = 60.0f + float(i % 50);
    r->curves.spl_phase[i] = float(i % 360) - 180.0f;
  }
  ShiftSplLevel(*r, 6.0);
  for (int i = 0; i < kDriverCurvePoints; ++i) {
    const double level = 66.0 + double(i % 50);
    ASSERT_FLOAT_EQ(r->curves.spl_db[i], float(level));
    const double a = std::pow(10.0, (level - 90.0) / 20.0);
    // Degrees go back to radians with 57.2958, whereas the phases computed by the model and the
    // take-over are checked with 57.288. The factors are not interchangeable at tight tolerances.
    const double b = (double(i % 360) - 180.0) / 57.2958;
    ASSERT_NEAR(r->curves.spl_real[i], a * std::cos(b), 1e-5);
    ASSERT_NEAR(r->curves.spl_imag[i], a * std::sin(b), 1e-5);
  }
}

// Narrower limits than the model's own -100 and 125: 90 + 50 = 140 is held at 115, and the shift
// by -200 ends at 1.
TEST(LevelShift, LimitsTo1And115) {
  auto r = std::make_unique<DriverRecord>();
  std::memset(r.get(), 0, sizeof(DriverRecord));
  for (int i = 0; i < kDriverCurvePoints; ++i) r->curves.spl_db[i] = 90.0f;
  ShiftSplLevel(*r, 50.0);
  EXPECT_EQ(r->curves.spl_db[0], 115.0f);
  EXPECT_EQ(r->curves.spl_db[749], 115.0f);
  ShiftSplLevel(*r, -200.0);
  EXPECT_EQ(r->curves.spl_db[10], 1.0f);
}

// ---- Enclosure take-over and splice ------------------------------------------------

struct EnclosureFixture {
  // Owns the arrays that Inputs() only points to, so it must outlive each EnclosureResultInputs
  // taken from it and its vectors must not be resized meanwhile.
  std::vector<float> grid = LogGrid();
  std::vector<ComplexPair> spl = std::vector<ComplexPair>(kDriverCurvePoints);
  std::vector<ComplexPair> z = std::vector<ComplexPair>(kDriverCurvePoints);
  std::vector<float> measured = std::vector<float>(kDriverCurvePoints);
  std::vector<float> measuredPhase = std::vector<float>(kDriverCurvePoints);
  std::unique_ptr<DriverRecord> record = std::make_unique<DriverRecord>();

  EnclosureFixture() {
    std::memset(record.get(), 0, sizeof(DriverRecord));
    for (int i = 0; i < kDriverCurvePoints; ++i) {
      // 94 dB at +30 degrees; impedance 6 + 8j ohm (|Z| = 10, 53.13 deg).
      const double p = std::pow(10.0, 94.0 / 20.0);
      // The input pressure is absolute, 10^(94/20) or about 50119; the take-over has to bring it
      // down to the 90 dB reference, where it becomes 10^(4/20) = 1.585.
      spl[size_t(i)] = {float(p * std::cos(kAmplitudePi / 6)), float(p * std::sin(kAmplitudePi / 6))};
      z[size_t(i)] = {6.0f, 8.0f};
      measured[size_t(i)] = -3.0f;
      measuredPhase[size_t(i)] = -45.0f;
    }
  }

  // Splice and diffraction are left to the tests, which set them on the returned copy.
  EnclosureResultInputs Inputs() const {
    EnclosureResultInputs in{};
    in.grid = grid.data();
    in.spl = spl.data();
    in.impedance = z.data();
    in.measured_level = measured.data();
    in.measured_phase = measuredPhase.data();
    return in;
  }
};

TEST(EnclosureTakeOver, WritesSplRelativeTo90AndTheImpedance) {
  EnclosureFixture fx;
  TakeEnclosureResult(*fx.record, fx.Inputs());
  const DriverRecordCurves& c = fx.record->curves;
  for (int i : {0, 375, 749}) {
    EXPECT_NEAR(c.spl_db[i], 94.0, 1e-4);
    // 57.288 times pi/6 is 29.996, not 30; the tolerance of 1e-3 is tight enough to tell the two
    // factors apart.
    EXPECT_NEAR(c.spl_phase[i], 57.288 * kAmplitudePi / 6, 1e-3);
    EXPECT_NEAR(std::hypot(c.spl_real[i], c.spl_imag[i]), std::pow(10.0, 4.0 / 20.0), 1e-5);
    EXPECT_NEAR(c.impedance[i], 10.0, 1e-5);
    EXPECT_NEAR(c.impedance_phase[i], 57.288 * std::atan2(8.0, 6.0), 1e-3);
    EXPECT_EQ(c.impedance_real[i], 6.0f);
    EXPECT_EQ(c.impedance_imag[i], 8.0f);
  }
  EXPECT_EQ(fx.record->spl_complex_valid, 1);
  EXPECT_EQ(fx.record->impedance_complex_valid, 1);
}

TEST(EnclosureTakeOver, SpliceTakesTheMeasurementAboveTheLastBinNotAboveTheFrequency) {
  EnclosureFixture fx;
  EnclosureResultInputs in = fx.Inputs();
  in.splice = true;
  in.splice_frequency = 1000.0;
  in.splice_level = 2.0;
  TakeEnclosureResult(*fx.record, in);
  const DriverRecordCurves& c = fx.record->curves;
  // On this grid that is bin 453 at about 996 Hz; the next, near 1006 Hz, is the first to take the
  // measurement. Bin s itself keeps the enclosure's 94 dB.
  int s = -1;  // the last bin whose frequency is not above 1000 Hz
  for (int i = 0; i < kDriverCurvePoints; ++i)
    if (fx.grid[size_t(i)] <= 1000.0f) s = i;
  // Makes sure there are bins on both sides of the splice; otherwise the loop over the measured
  // part could run zero times and prove nothing.
  ASSERT_GT(s, 0);
  ASSERT_LT(s, 749);
  EXPECT_NEAR(c.spl_db[s], 94.0, 1e-4);
  EXPECT_NEAR(c.spl_db[0], 94.0, 1e-4);
  for (int i = s + 1; i < kDriverCurvePoints; ++i) {
    // The measured level is relative: splice level 2 plus measured -3 on the 90 dB reference gives
    // 89 dB, hence a complex magnitude of 10^(-1/20) = 0.891 below.
    ASSERT_NEAR(c.spl_db[i], 2.0 - 3.0 + 90.0, 1e-5) << i;
    ASSERT_EQ(c.spl_phase[i], -45.0f);
    const double a = std::pow(10.0, (89.0 - 90.0) / 20.0);
    ASSERT_NEAR(c.spl_real[i], a * std::cos(-45.0 / 57.2958), 1e-6);
    ASSERT_NEAR(c.spl_imag[i], a * std::sin(-45.0 / 57.2958), 1e-6);
  }
  // The impedance is the enclosure's everywhere.
  EXPECT_NEAR(c.impedance[749], 10.0, 1e-5);
}

TEST(EnclosureTakeOver, DiffractionMultipliesTheEnclosureSpl) {
  EnclosureFixture fx;
  // Static storage keeps the 750 complex values off the stack; the loop sets each of them before
  // use.
  static ComplexResponse750 d;
  for (int i = 0; i < kDriverCurvePoints; ++i)
    d.value[i] = std::polar(2.0, kAmplitudePi / 2);  // +6.02 dB, +90
  EnclosureResultInputs in = fx.Inputs();
  in.diffraction = &d;
  TakeEnclosureResult(*fx.record, in);
  // A complex product multiplies magnitudes and adds phases: 94 + 6.02 = 100.02 dB, and 30 + 90 =
  // 120 degrees before the 57.288 rounding.
  EXPECT_NEAR(fx.record->curves.spl_db[100], 94.0 + 20.0 * std::log10(2.0), 1e-4);
  EXPECT_NEAR(fx.record->curves.spl_phase[100], 57.288 * (kAmplitudePi / 6 + kAmplitudePi / 2), 1e-3);
}

}  // namespace
}  // namespace kv
