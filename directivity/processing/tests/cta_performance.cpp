// The CTA-2034 curves against the test's own reading of the standard: power averages over its
// angle sets, the sound power over its 70 directions with its weight table, the early
// reflections as the mean of the five components; on equal levels (closed forms), on a set
// whose every row differs (so a wrong row shows), and on a piston's closed-form directivity.
#include "directivity/processing/cta_performance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace cta_performance_test {
namespace {

// Table "Sound power weights" of CTA-2034: the weight of a measurement point at 0, 10, ...,
// 180 degrees from the forward axis.
constexpr double kStandardWeights[19] = {
    0.000604486, 0.004730189, 0.008955027, 0.012387354, 0.014989611, 0.016868154, 0.018165962,
    0.019006744, 0.019477787, 0.019629373, 0.019477787, 0.019006744, 0.018165962, 0.016868154,
    0.014989611, 0.012387354, 0.008955027, 0.004730189, 0.000604486};

// A level in dB at a plane (true horizontal), an angle in degrees (-180..359) and a grid point.
using LevelOf = std::function<double(bool, int32_t, int32_t)>;

double Pw(double db) { return std::pow(10.0, db / 10.0); }
double Db(double p) { return 10.0 * std::log10(p); }

struct Dir {
  bool h;
  int32_t deg;
};
double MeanDb(const LevelOf& level, const std::vector<Dir>& set, int32_t i) {
  double s = 0.0;
  for (const Dir& d : set) s += Pw(level(d.h, d.deg, i));
  return Db(s / double(set.size()));
}

const std::vector<Dir> kLw = {{true, 0},   {true, 10},  {true, 20},  {true, 30}, {true, -10},
                              {true, -20}, {true, -30}, {false, 10}, {false, -10}};
const std::vector<Dir> kFloor = {{false, -20}, {false, -30}, {false, -40}};
const std::vector<Dir> kCeiling = {{false, 40}, {false, 50}, {false, 60}};
const std::vector<Dir> kFront = {{true, 0},   {true, 10},  {true, 20}, {true, 30},
                                 {true, -10}, {true, -20}, {true, -30}};
const std::vector<Dir> kSide = {{true, 40},  {true, 50},  {true, 60},  {true, 70},  {true, 80},
                                {true, -40}, {true, -50}, {true, -60}, {true, -70}, {true, -80}};
const std::vector<Dir> kRear = {{true, 90}, {true, -90}, {true, 180}};

std::vector<Dir> HorizontalArc(int32_t from, int32_t to) {
  std::vector<Dir> out;
  for (int32_t a = from; a <= to; a += 10) out.push_back({true, a});
  return out;
}

// The reference curves of one grid point.
struct Reference {
  double lw, floor, ceiling, front, side, rear, er, sp, pir, rear_half, h_total, v_total;
};

Reference ReferenceAt(const LevelOf& level, int32_t i) {
  Reference r;
  r.lw = MeanDb(level, kLw, i);
  r.floor = MeanDb(level, kFloor, i);
  r.ceiling = MeanDb(level, kCeiling, i);
  r.front = MeanDb(level, kFront, i);
  r.side = MeanDb(level, kSide, i);
  r.rear = MeanDb(level, kRear, i);
  r.er = Db((Pw(r.floor) + Pw(r.ceiling) + Pw(r.front) + Pw(r.side) + Pw(r.rear)) / 5.0);
  // The 70 points: the horizontal orbit 0..350 and the vertical one without 0 and 180.
  // Their weights normalised to sum to 1.
  double s = 0.0, weights = 0.0;
  for (int32_t a = 0; a < 360; a += 10) {
    const double w = kStandardWeights[(a <= 180 ? a : 360 - a) / 10];
    s += w * Pw(level(true, a, i));
    weights += w;
    if (a != 0 && a != 180) {
      s += w * Pw(level(false, a, i));
      weights += w;
    }
  }
  r.sp = Db(s / weights);
  // CTA-2034-A: PIR = 10 log10(0.12 p_LW^2 + 0.44 p_ER^2 + 0.44 p_SP^2).
  r.pir = Db(0.12 * Pw(r.lw) + 0.44 * Pw(r.er) + 0.44 * Pw(r.sp));
  r.rear_half = MeanDb(level, HorizontalArc(90, 270), i);
  r.h_total = MeanDb(level, HorizontalArc(0, 350), i);
  std::vector<Dir> v = kFloor;
  v.insert(v.end(), kCeiling.begin(), kCeiling.end());
  r.v_total = MeanDb(level, v, i);
  return r;
}

class CtaPerformance : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::make_unique<TurntablePolarData>();
    SetDefaultTurntablePolarData(*data_);
  }
  // Every slot from the level function (slot k at 5k degrees; odd slots, which no curve reads,
  // 40 dB above it), complex values of that magnitude with `sign` and a phase that turns with
  // the angle; the on-axis row from the horizontal 0-degree level.
  void Fill(const LevelOf& level, const std::function<double(bool, int32_t, int32_t)>& sign =
                                      nullptr) {
    for (int32_t k = 0; k < 75; k++)
      for (bool h : {true, false})
        for (int32_t i = 0; i < 758; i++) {
          const int32_t deg = 5 * k;
          const double l = level(h, deg, std::min(i, 749)) + (k % 2 == 1 ? 40.0 : 0.0);
          const double m = std::pow(10.0, l / 20.0) * (sign ? sign(h, deg, std::min(i, 749)) : 1.0);
          const double phase = 0.01 * deg + (h ? 0.0 : 1.0);
          (h ? data_->horizontal_db : data_->vertical_db)[k][i] = float(l);
          (h ? data_->horizontal_complex : data_->vertical_complex)[k][i] = {
              float(m * std::cos(phase)), float(m * std::sin(phase))};
        }
    for (int32_t i = 0; i < 758; i++) data_->result_curves[0][i] = float(level(true, 0, std::min(i, 749)));
  }
  const CtaCurve& Curve(const CtaCurveSet& set, const std::string& legend) {
    for (int32_t c = 0; c < set.count; c++)
      if (legend == set.curves[c].legend) return set.curves[c];
    ADD_FAILURE() << "no curve " << legend;
    return set.curves[0];
  }
  // The largest deviation of each curve of groups 0..3 from the reference.
  void ExpectAgainstReference(const LevelOf& level, double tolerance) {
    static CtaCurveSet sets[4];
    for (int32_t g = 0; g < 4; g++) ComputeCta2034Curves(*data_, g, sets[g]);
    struct Check {
      int32_t group;
      const char* legend;
      double Reference::*value;
    };
    const Check checks[] = {
        {0, "Listening Window", &Reference::lw},   {0, "Early Reflections", &Reference::er},
        {0, "Sound Power", &Reference::sp},        {0, "In-Room Prediction", &Reference::pir},
        {1, "Floor Bounce", &Reference::floor},    {1, "Ceiling Bounce", &Reference::ceiling},
        {1, "Front Wall Bounce", &Reference::front}, {1, "Side Wall Bounces", &Reference::side},
        {1, "Rear Wall Bounces", &Reference::rear}, {1, "Early Reflections", &Reference::er},
        {2, "Front Wall Bounce", &Reference::front}, {2, "Side Wall Bounces", &Reference::side},
        {2, "Rear Wall Bounces", &Reference::rear_half},
        {2, "Horizontal Total", &Reference::h_total}, {3, "Floor Bounce", &Reference::floor},
        {3, "Ceiling Bounce", &Reference::ceiling}, {3, "Vertical Total", &Reference::v_total}};
    std::vector<double> worst(std::size(checks), 0.0);
    double worst_sp_di = 0.0, worst_er_di = 0.0;
    for (int32_t i = 0; i < 750; i++) {
      const Reference r = ReferenceAt(level, i);
      for (size_t c = 0; c < std::size(checks); c++) {
        const double got = Curve(sets[checks[c].group], checks[c].legend).values[i];
        worst[c] = std::max(worst[c], std::fabs(got - r.*checks[c].value));
      }
      worst_sp_di = std::max(
          worst_sp_di, std::fabs(Curve(sets[0], "Sound Power DI").values[i] - (r.lw - r.sp)));
      worst_er_di = std::max(
          worst_er_di, std::fabs(Curve(sets[0], "Early Reflection DI").values[i] - (r.lw - r.er)));
    }
    for (size_t c = 0; c < std::size(checks); c++) {
      EXPECT_LE(worst[c], tolerance) << checks[c].group << " " << checks[c].legend;
      std::string name = std::string("worst_") + std::to_string(checks[c].group) + "_" +
                         checks[c].legend;
      std::replace(name.begin(), name.end(), ' ', '_');
      RecordProperty(name, std::to_string(worst[c]));
    }
    EXPECT_LE(worst_sp_di, tolerance);
    EXPECT_LE(worst_er_di, tolerance);
    RecordProperty("worst_sound_power_di", std::to_string(worst_sp_di));
    RecordProperty("worst_early_reflection_di", std::to_string(worst_er_di));
  }

  std::unique_ptr<TurntablePolarData> data_;
};

// Equal levels everywhere: every mean is L, the sound power too (its 70 weights normalised),
// so every index is 0.
TEST_F(CtaPerformance, EqualLevelsGiveEqualMeansAndNoDirectivity) {
  constexpr double kL = 80.0;
  Fill([](bool, int32_t, int32_t) { return kL; });
  const double sp = kL;
  static CtaCurveSet set;
  for (int32_t g = 0; g < 4; g++) {
    ComputeCta2034Curves(*data_, g, set);
    for (int32_t c = 0; c < set.count; c++) {
      const CtaCurve& curve = set.curves[c];
      const std::string name = curve.legend;
      const double want = name == "On Axis"               ? -1.0
                          : name == "Sound Power"         ? sp
                          : name == "Sound Power DI"      ? kL - sp
                          : name == "Early Reflection DI" ? 0.0
                          : name == "In-Room Prediction"
                              ? Db(0.56 * Pw(kL) + 0.44 * Pw(sp))
                                                          : kL;
      if (want < 0.0) continue;
      for (int32_t i : {0, 1, 374, 749}) EXPECT_NEAR(curve.values[i], want, 1e-4) << g << name << i;
    }
  }
  ComputeCta2034Curves(*data_, 0, set);
  StoreCtaResultRows(set, *data_);
  const auto& rows = data_->result_curves;
  for (int32_t i : {0, 1, 500, 749}) {
    EXPECT_NEAR(rows[1][i], kL, 1e-4);
    EXPECT_NEAR(rows[2][i], kL, 1e-4);
    EXPECT_NEAR(rows[5][i], Db(0.56 * Pw(kL) + 0.44 * Pw(sp)), 1e-4);
    EXPECT_NEAR(rows[6][i], sp, 1e-4);
    EXPECT_NEAR(rows[7][i], sp - kL, 1e-4) << i;
    EXPECT_NEAR(rows[8][i], 0.0, 1e-4) << i;
  }
  for (int32_t row : {3, 4, 9, 10}) EXPECT_EQ(rows[row][10], -50.0f);
}

// The on-axis curve and the directivity rows' 30 dB floor read a measured 0-degree row, never
// the on-axis result row alone: a record saved when a run's placeholder (1 dB at 0 degrees at
// every point) was filed as the horizontal 0-degree row and the result row, beside a measured
// vertical 0-degree row, draws the vertical row (the result row once drew 1 dB as complete); a
// result row that holds one measured row's level names that row; with neither 0-degree row
// measured the curve is noted whatever the result row holds. The floor: the on-axis row at
// 30.5 dB at the even points and 30 dB at the odd ones gives -DI at the even points, -50 at
// the odd.
TEST_F(CtaPerformance, OnAxisAndItsFloorReadAMeasuredZeroDegreeRow) {
  constexpr double kL = 80.0;
  static CtaCurveSet set;
  struct Case {
    const char* name;
    bool horizontalMeasured;
    bool verticalMeasured;
    float horizontalDb, verticalDb, resultDb;
    double want;  // the on-axis curve; < 0: noted
  };
  const Case cases[] = {
      {"placeholder horizontal, measured vertical", false, true, 1.0f, 76.28f, 1.0f, 76.28},
      {"result row of the vertical", true, true, 70.0f, 76.28f, 76.28f, 76.28},
      {"result row of neither", true, true, 70.0f, 76.28f, 1.0f, 70.0},
      {"horizontal alone", true, false, 70.0f, 0.0f, 12.0f, 70.0},
      {"neither measured", false, false, 1.0f, 0.0f, 76.28f, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill([](bool, int32_t, int32_t) { return kL; });
    for (bool h : {true, false}) {
      const bool measured = h ? c.horizontalMeasured : c.verticalMeasured;
      const float db = h ? c.horizontalDb : c.verticalDb;
      const float m = std::pow(10.0f, db / 20.0f);
      for (int32_t i = 0; i < 758; i++) {
        (h ? data_->horizontal_db : data_->vertical_db)[0][i] = db;
        // Unmeasured: the placeholder (1 dB, no imaginary part) or the defaults.
        (h ? data_->horizontal_complex : data_->vertical_complex)[0][i] =
            measured ? ComplexFloat{0.0f, m} : ComplexFloat{db == 1.0f ? m : 1e-6f, 0.0f};
      }
    }
    std::fill_n(data_->result_curves[0], 758, c.resultDb);
    ComputeCta2034Curves(*data_, 0, set);
    const CtaCurve& axis = Curve(set, "On Axis");
    EXPECT_EQ(axis.complete, c.want >= 0.0);
    if (c.want < 0.0) {
      EXPECT_STREQ(axis.lacks, "On Axis Not Drawn: 0 Degrees Not Measured");
      EXPECT_EQ(axis.values[300], -50.0f);
      continue;
    }
    for (int32_t i : {0, 300, 749}) EXPECT_NEAR(axis.values[i], c.want, 1e-4) << i;
    EXPECT_EQ(CtaDataEnd(*data_), 750);
  }

  Fill([](bool, int32_t, int32_t) { return kL; });
  for (int32_t i = 0; i < 758; i++) {
    const float db = i % 2 == 0 ? 30.5f : 30.0f;
    data_->horizontal_db[0][i] = db;
    data_->horizontal_complex[0][i] = {std::pow(10.0f, db / 20.0f), 0.0f};
  }
  std::fill_n(data_->result_curves[0], 758, 1.0f);  // a placeholder that no longer counts
  ComputeCta2034Curves(*data_, 0, set);
  StoreCtaResultRows(set, *data_);
  for (int32_t i : {0, 1, 500, 749}) {
    EXPECT_EQ(data_->result_curves[7][i] == -50.0f, i % 2 == 1) << i;
    EXPECT_EQ(data_->result_curves[8][i] == -50.0f, i % 2 == 1) << i;
  }
}

// Every row at its own level, rising with the slot and falling with the grid point: a curve
// reading one wrong row, or pooling where it should average components, misses by far more
// than the tolerance. The odd slots hold 40 dB more and are never read.
TEST_F(CtaPerformance, EveryCurveMatchesTheStandardOnRowsThatAllDiffer) {
  const LevelOf level = [](bool h, int32_t deg, int32_t i) {
    const int32_t a = ((deg % 360) + 360) % 360;
    return 60.0 + 0.37 * a / 5.0 + (h ? 0.0 : 3.0 * std::sin(a * 0.05)) - 0.01 * i;
  };
  Fill(level);
  ExpectAgainstReference(level, 0.01);
}

// A baffled piston of radius 8 cm in both planes: |2 J1(x)/x| with x = k a sin(theta), the
// complex rows of magnitude |D| with the sign of D, levels about 90 dB, 20 Hz .. 20 kHz.
TEST_F(CtaPerformance, APistonInBothPlanesMatchesTheStandardWithin0p01dB) {
  auto frequency = [](int32_t i) { return 20.0 * std::pow(1000.0, (i + 1) / 750.0); };
  auto d = [&](int32_t deg, int32_t i) {
    const double x = std::fabs(2.0 * M_PI * frequency(i) / 343.0 * 0.08 * std::sin(deg * M_PI / 180.0));
    return std::fabs(x) < 1e-9 ? 1.0 : 2.0 * std::cyl_bessel_j(1.0, x) / x;
  };
  const LevelOf level = [&](bool, int32_t deg, int32_t i) {
    return 90.0 + 20.0 * std::log10(std::max(std::fabs(d(deg, i)), 1e-6));
  };
  Fill(level, [&](bool, int32_t deg, int32_t i) { return d(deg, i) < 0.0 ? -1.0 : 1.0; });
  ExpectAgainstReference(level, 0.01);
  // At low frequency the piston is an omni: both indices near 0 dB.
  static CtaCurveSet set;
  ComputeCta2034Curves(*data_, 0, set);
  EXPECT_NEAR(Curve(set, "Sound Power DI").values[0], 0.0, 2e-3);
  EXPECT_NEAR(Curve(set, "Early Reflection DI").values[0], 0.0, 2e-3);
  // High up it beams: the sound-power index far above the early-reflection one.
  EXPECT_GT(Curve(set, "Sound Power DI").values[749], 10.0);
}

// A baffled piston of radius 10 cm at 5 kHz (grid points 0..374) and 11.5 kHz (375..749):
// the in-room prediction from the closed form |2 J1(x)/x|^2 in squared pressures. At 11.5 kHz
// the listening window lies far above the sound power, where a weighting of levels would read
// several dB low.
TEST_F(CtaPerformance, InRoomPredictionOfABaffledPistonIsItsPowerMix) {
  auto frequency = [](int32_t i) { return i < 375 ? 5000.0 : 11500.0; };
  auto d = [&](int32_t deg, int32_t i) {
    const double x =
        std::fabs(2.0 * M_PI * frequency(i) / 343.0 * 0.10 * std::sin(deg * M_PI / 180.0));
    return x < 1e-9 ? 1.0 : 2.0 * std::cyl_bessel_j(1.0, x) / x;
  };
  const LevelOf level = [&](bool, int32_t deg, int32_t i) {
    return 90.0 + 20.0 * std::log10(std::max(std::fabs(d(deg, i)), 1e-9));
  };
  Fill(level, [&](bool, int32_t deg, int32_t i) { return d(deg, i) < 0.0 ? -1.0 : 1.0; });
  static CtaCurveSet set;
  ComputeCta2034Curves(*data_, 0, set);
  StoreCtaResultRows(set, *data_);
  for (int32_t i : {0, 374, 375, 749}) {
    const Reference r = ReferenceAt(level, i);
    const double pir = Db(0.12 * Pw(r.lw) + 0.44 * Pw(r.er) + 0.44 * Pw(r.sp));
    EXPECT_NEAR(Curve(set, "In-Room Prediction").values[i], pir, 0.01) << frequency(i);
    EXPECT_NEAR(data_->result_curves[5][i], pir, 0.01) << frequency(i);
    RecordProperty("pir_at_" + std::to_string(int(frequency(i))), std::to_string(pir));
  }
  // At 11.5 kHz the piston beams (the listening window some 19 dB above the sound power):
  // a mix of levels would read several dB under the mix of powers.
  const Reference high = ReferenceAt(level, 749);
  EXPECT_GT(high.lw - high.sp, 15.0);
  const double gap = Db(0.12 * Pw(high.lw) + 0.44 * Pw(high.er) + 0.44 * Pw(high.sp)) -
                     (0.12 * high.lw + 0.44 * high.er + 0.44 * high.sp);
  EXPECT_GT(gap, 3.0);
  RecordProperty("level_mix_low_by_at_11500", std::to_string(gap));
}

// Which rows each group writes, its legends and pens in order; an unknown group draws nothing
// and writes nothing; points 750..757 of the rows stay.
TEST_F(CtaPerformance, GroupsWriteTheirRowsAndCarryTheirLegendsAndPens) {
  Fill([](bool, int32_t, int32_t) { return 70.0; });
  struct Pen {
    const char* legend;
    plat::Colour colour;
    int32_t width;
    bool di;
  };
  const plat::Colour red = plat::Rgb(192, 0, 0), green = plat::Rgb(0, 164, 0),
                     navy = plat::Rgb(0, 0, 192), magenta = plat::Rgb(255, 0, 255),
                     black = plat::Rgb(0, 0, 0), rose = plat::Rgb(164, 128, 128),
                     blue = plat::Rgb(0, 0, 255);
  struct Case {
    int32_t group;
    std::vector<Pen> pens;
    std::vector<int32_t> rows;
  };
  const Case cases[] = {
      {0,
       {{"On Axis", red, 2, false},
        {"Sound Power", green, 2, false},
        {"Listening Window", navy, 2, false},
        {"Early Reflections", magenta, 2, false},
        {"Sound Power DI", black, 2, true},
        {"Early Reflection DI", rose, 2, true},
        {"In-Room Prediction", blue, 3, false}},
       {1, 2, 5, 6, 7, 8}},
      {1,
       {{"Floor Bounce", red, 2, false},
        {"Ceiling Bounce", green, 2, false},
        {"Front Wall Bounce", navy, 2, false},
        {"Side Wall Bounces", magenta, 2, false},
        {"Rear Wall Bounces", black, 2, false},
        {"Early Reflections", blue, 3, false}},
       {2}},
      {2,
       {{"Front Wall Bounce", navy, 2, false},
        {"Side Wall Bounces", magenta, 2, false},
        {"Rear Wall Bounces", black, 2, false},
        {"Horizontal Total", blue, 3, false}},
       {}},
      {3,
       {{"Floor Bounce", red, 2, false},
        {"Ceiling Bounce", green, 2, false},
        {"Vertical Total", blue, 3, false}},
       {}},
      {4, {}, {}},
      {-1, {}, {}},
  };
  static CtaCurveSet set;
  for (const Case& c : cases) {
    for (int32_t row = 1; row < 11; row++) std::fill_n(data_->result_curves[row], 758, 7.0f);
    ComputeCta2034Curves(*data_, c.group, set);
    ASSERT_EQ(set.count, int32_t(c.pens.size())) << c.group;
    for (size_t k = 0; k < c.pens.size(); k++) {
      EXPECT_STREQ(set.curves[k].legend, c.pens[k].legend) << c.group;
      EXPECT_EQ(set.curves[k].colour, c.pens[k].colour) << c.pens[k].legend;
      EXPECT_EQ(set.curves[k].width, c.pens[k].width) << c.pens[k].legend;
      EXPECT_EQ(set.curves[k].directivity, c.pens[k].di) << c.pens[k].legend;
    }
    StoreCtaResultRows(set, *data_);
    for (int32_t row = 1; row < 11; row++) {
      const bool written =
          std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end();
      EXPECT_EQ(data_->result_curves[row][300] != 7.0f, written) << c.group << " row " << row;
      EXPECT_EQ(data_->result_curves[row][750], 7.0f);
      EXPECT_EQ(data_->result_curves[row][757], 7.0f);
    }
  }
}

// The early reflections average the five components, not the 26 rows pooled: side walls 30 dB
// above the rest.
TEST_F(CtaPerformance, EarlyReflectionsAverageTheFiveComponents) {
  Fill([](bool h, int32_t deg, int32_t) {
    const int32_t a = ((deg % 360) + 360) % 360;
    return h && ((a >= 40 && a <= 80) || (a >= 280 && a <= 320)) ? 100.0 : 70.0;
  });
  static CtaCurveSet set;
  ComputeCta2034Curves(*data_, 1, set);
  const double components = Db((Pw(100.0) + 4.0 * Pw(70.0)) / 5.0);  // 93.02 dB
  const double pooled = Db((10.0 * Pw(100.0) + 16.0 * Pw(70.0)) / 26.0);  // 95.86 dB
  ASSERT_GT(pooled - components, 2.0);
  EXPECT_NEAR(Curve(set, "Early Reflections").values[100], components, 1e-4);
  EXPECT_NEAR(Curve(set, "Side Wall Bounces").values[100], 100.0, 1e-4);
}

// A record never measured: levels 0 dB, complex 1e-6, on axis -50. No curve is computed (the
// floor once read as a sound power of -117 dB and a listening window of 0 dB); every row the
// group writes holds -50.
TEST_F(CtaPerformance, AnUnmeasuredRecordComputesNoCurve) {
  static CtaCurveSet set;
  for (int32_t row = 1; row < 11; row++) std::fill_n(data_->result_curves[row], 758, 7.0f);
  ComputeCta2034Curves(*data_, 0, set);
  ASSERT_EQ(set.count, 7);
  for (int32_t c = 0; c < set.count; c++) {
    EXPECT_FALSE(set.curves[c].complete) << set.curves[c].legend;
    EXPECT_EQ(set.curves[c].values[5], -50.0f) << set.curves[c].legend;
  }
  EXPECT_STREQ(Curve(set, "On Axis").lacks, "On Axis Not Drawn: 0 Degrees Not Measured");
  EXPECT_STREQ(Curve(set, "Sound Power").lacks,
               "Sound Power Not Drawn: Horizontal 0 To 350 And Vertical 10 To 170, 190 To 350 "
               "Degrees Not Measured");
  StoreCtaResultRows(set, *data_);
  for (int32_t row : {1, 2, 5, 6, 7, 8}) {
    EXPECT_EQ(data_->result_curves[row][5], -50.0f) << row;
    EXPECT_EQ(data_->result_curves[row][749], -50.0f) << row;
  }
}

// Part-measured sets: the identity's 76.2777 dB at every measured angle of both planes, the
// others at the record defaults. A curve whose every angle (by the standard's sets, written
// out in this test) was measured reads 76.2777 dB (its indices 0); any other reads -50, writes
// -50 into its row and names what it lacks.
TEST_F(CtaPerformance, PartMeasuredSetsComputeOnlyTheCurvesWhoseAnglesWereMeasured) {
  constexpr double kL = 76.2777;
  using Pattern = std::function<bool(bool, int32_t)>;  // plane, turntable angle 0..360
  struct Case {
    const char* name;
    Pattern measured;
  };
  const Case cases[] = {
      {"35, 150 and 290 degrees", [](bool, int32_t a) { return a == 35 || a == 150 || a == 290; }},
      {"every other 5-degree angle", [](bool, int32_t a) { return a % 10 == 0; }},
      {"every other 10-degree angle", [](bool, int32_t a) { return a % 20 == 0; }},
      {"all but 0 degrees", [](bool, int32_t a) { return a != 0; }},
      {"odd 5-degree angles only", [](bool, int32_t a) { return a % 10 == 5; }},
      {"the horizontal plane only", [](bool h, int32_t) { return h; }},
  };
  auto slot_angle = [](const Dir& d) { return ((d.deg % 360) + 360) % 360; };
  // The standard's sets of each curve.
  std::vector<Dir> sp;
  for (int32_t a = 0; a < 360; a += 10) {
    sp.push_back({true, a});
    if (a != 0 && a != 180) sp.push_back({false, a});
  }
  std::vector<Dir> early;
  for (const auto* set : {&kFloor, &kCeiling, &kFront, &kSide, &kRear})
    early.insert(early.end(), set->begin(), set->end());
  auto join = [](std::initializer_list<const std::vector<Dir>*> sets) {
    std::vector<Dir> out;
    for (const auto* set : sets) out.insert(out.end(), set->begin(), set->end());
    return out;
  };
  std::vector<Dir> vertical_total = join({&kFloor, &kCeiling});
  struct Need {
    int32_t group;
    const char* legend;
    std::vector<Dir> dirs;  // empty: the on-axis row
    int32_t row;            // the result row it writes, or -1
  };
  const std::vector<Need> needs = {
      {0, "On Axis", {}, -1},
      {0, "Sound Power", sp, 6},
      {0, "Listening Window", kLw, 1},
      {0, "Early Reflections", early, 2},
      {0, "Sound Power DI", join({&kLw, &sp}), 7},
      {0, "Early Reflection DI", join({&kLw, &early}), 8},
      {0, "In-Room Prediction", join({&kLw, &early, &sp}), 5},
      {1, "Floor Bounce", kFloor, -1},
      {1, "Ceiling Bounce", kCeiling, -1},
      {1, "Front Wall Bounce", kFront, -1},
      {1, "Side Wall Bounces", kSide, -1},
      {1, "Rear Wall Bounces", kRear, -1},
      {1, "Early Reflections", early, 2},
      {2, "Front Wall Bounce", kFront, -1},
      {2, "Side Wall Bounces", kSide, -1},
      {2, "Rear Wall Bounces", HorizontalArc(90, 270), -1},
      {2, "Horizontal Total", HorizontalArc(0, 350), -1},
      {3, "Floor Bounce", kFloor, -1},
      {3, "Ceiling Bounce", kCeiling, -1},
      {3, "Vertical Total", vertical_total, -1},
  };
  static CtaCurveSet set;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDefaultTurntablePolarData(*data_);
    const float m = float(std::pow(10.0, kL / 20.0));
    for (int32_t k = 0; k <= 72; k++)
      for (bool h : {true, false})
        if (c.measured(h, 5 * k))
          for (int32_t i = 0; i < 758; i++) {
            (h ? data_->horizontal_db : data_->vertical_db)[k][i] = float(kL);
            (h ? data_->horizontal_complex : data_->vertical_complex)[k][i] = {m, 0.0f};
          }
    if (c.measured(true, 0) || c.measured(false, 0))
      std::fill_n(data_->result_curves[0], 758, float(kL));
    int32_t drawn = 0;
    for (int32_t group = 0; group < 4; group++) {
      for (int32_t row = 1; row < 11; row++) std::fill_n(data_->result_curves[row], 758, 7.0f);
      ComputeCta2034Curves(*data_, group, set);
      StoreCtaResultRows(set, *data_);
      for (const Need& n : needs) {
        if (n.group != group) continue;
        const CtaCurve& curve = Curve(set, n.legend);
        bool complete = n.dirs.empty() ? c.measured(true, 0) || c.measured(false, 0) : true;
        for (const Dir& d : n.dirs) complete = complete && c.measured(d.h, slot_angle(d));
        EXPECT_EQ(curve.complete, complete) << group << " " << n.legend;
        const double want = !complete ? -50.0 : curve.directivity ? 0.0 : kL;
        for (int32_t i : {0, 400, 749}) {
          EXPECT_NEAR(curve.values[i], want, 1e-4) << group << " " << n.legend << " " << i;
          if (n.row >= 0) {
            EXPECT_NEAR(data_->result_curves[n.row][i], n.row >= 7 && complete ? 0.0 : want, 1e-4)
                << group << " " << n.legend << " " << i;
          }
        }
        const std::string lacks = curve.lacks;
        EXPECT_EQ(lacks.empty(), complete) << group << " " << n.legend;
        if (!complete) {
          EXPECT_EQ(lacks.rfind(std::string(n.legend) + " Not Drawn: ", 0), 0u) << lacks;
        }
        drawn += complete ? 1 : 0;
      }
    }
    const std::string name = c.name;
    if (name == "every other 5-degree angle") {
      EXPECT_EQ(drawn, 20);
    }
    if (name == "odd 5-degree angles only") {
      EXPECT_EQ(drawn, 0);
    }
    if (name == "35, 150 and 290 degrees") {
      ComputeCta2034Curves(*data_, 0, set);
      EXPECT_STREQ(Curve(set, "Listening Window").lacks,
                   "Listening Window Not Drawn: Horizontal 0 To 30, 330 To 350 And Vertical 10, "
                   "350 Degrees Not Measured");
      EXPECT_STREQ(Curve(set, "Sound Power").lacks,
                   "Sound Power Not Drawn: Horizontal 0 To 140, 160 To 280, 300 To 350 And "
                   "Vertical 10 To 140, 160 To 170, 190 To 280, 300 To 350 Degrees Not Measured");
    }
    if (name == "all but 0 degrees") {
      ComputeCta2034Curves(*data_, 2, set);
      EXPECT_STREQ(Curve(set, "Front Wall Bounce").lacks,
                   "Front Wall Bounce Not Drawn: Horizontal 0 Degrees Not Measured");
      EXPECT_STREQ(Curve(set, "Horizontal Total").lacks,
                   "Horizontal Total Not Drawn: Horizontal 0 Degrees Not Measured");
      ComputeCta2034Curves(*data_, 0, set);
      EXPECT_STREQ(Curve(set, "On Axis").lacks, "On Axis Not Drawn: 0 Degrees Not Measured");
    }
    if (name == "every other 10-degree angle") {
      ComputeCta2034Curves(*data_, 3, set);
      EXPECT_STREQ(Curve(set, "Floor Bounce").lacks,
                   "Floor Bounce Not Drawn: Vertical 330 Degrees Not Measured");
    }
  }
}

// The longest notes: a set measured on axis and at every third 10-degree step from 20 degrees
// leaves two-step runs missing all round both planes, and the curves that read all 70
// directions name them all. The note is whole, to its last word.
TEST_F(CtaPerformance, TheLongestNoteOfMissingAnglesIsWhole) {
  SetDefaultTurntablePolarData(*data_);
  const float m = float(std::pow(10.0, 76.2777 / 20.0));
  for (int32_t k = 0; k <= 72; k += 2)
    for (bool h : {true, false})
      if ((k / 2) % 3 == 2 || (h && k == 0))
        for (int32_t i = 0; i < 758; i++) {
          (h ? data_->horizontal_db : data_->vertical_db)[k][i] = 76.2777f;
          (h ? data_->horizontal_complex : data_->vertical_complex)[k][i] = {m, 0.0f};
        }
  const std::string runs =
      "10, 30 To 40, 60 To 70, 90 To 100, 120 To 130, 150 To 160, ";
  const std::string angles = "Horizontal " + runs +
                             "180 To 190, 210 To 220, 240 To 250, 270 To 280, 300 To 310, 330 To "
                             "340 And Vertical " +
                             runs +
                             "190, 210 To 220, 240 To 250, 270 To 280, 300 To 310, 330 To 340 "
                             "Degrees Not Measured";
  static CtaCurveSet set;
  ComputeCta2034Curves(*data_, 0, set);
  for (const char* legend : {"Sound Power", "Sound Power DI", "In-Room Prediction"})
    EXPECT_EQ(std::string(Curve(set, legend).lacks), std::string(legend) + " Not Drawn: " + angles);
}

}  // namespace
}  // namespace cta_performance_test
}  // namespace kv
