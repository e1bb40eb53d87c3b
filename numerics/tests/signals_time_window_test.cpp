// Time windows against their closed forms: every type, with and without the
// pre-window, the limits on width and pre-window, and the clearing rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <vector>

#include "numerics/signals.h"
#include "numerics/time_windows.h"

namespace kv {
namespace {

constexpr double kWindowPi = std::numbers::pi;
constexpr size_t kStoreSize = 1072000;  // entries of each window in the store

// Closed forms of the shapes, x from 0 (start) to pi (end).
double Bh(double x) {
  return 0.64125 + 0.48829 * std::cos(x) - 0.14128 * std::cos(2 * x) + 0.01168 * std::cos(3 * x);
}
double Hann(double x) {
  return 0.5 * (1 + std::cos(x));
}
// Kaiser-Bessel scaled to 1 at its start, where its terms sum to 0.5 (1 + 1.24 + 0.244) = 1.242.
double Kb(double x) {
  return 0.5 * (1 + 1.24 * std::cos(x) + 0.244 * std::cos(2 * x)) / 1.242;
}
double Ramp(double x) {
  return 0.57677 - 0.49755 * std::cos(x) - 0.07922 * std::cos(2 * x);
}
double Taper(double x) {
  return 0.5 * (1 - std::cos(x));
}

struct Windows {
  std::vector<float> a = std::vector<float>(kStoreSize, 7.0f);  // garbage before the call
  std::vector<float> b = std::vector<float>(kStoreSize, 7.0f);
};

Windows Make(int32_t type, const char* width, const char* pre, int32_t preOn, int32_t order) {
  Windows w;
  TimeWindowSettings s;
  s.type = type;
  s.windowLengthText = width;
  s.preWindowLengthText = pre;
  s.preWindowOn = preOn;
  s.mlsOrder = order;
  EXPECT_EQ(GenerateTimeWindow(s, w.a, w.b), 0);
  return w;
}

using Expected = std::function<double(int64_t)>;

void ExpectWindow(const std::vector<float>& got, const Expected& want, int64_t n,
                  const char* what) {
  int failures = 0;
  for (int64_t i = 0; i < n && failures < 5; ++i) {
    if (std::abs(got[size_t(i)] - want(i)) > 2e-6) {
      ADD_FAILURE() << what << " at " << i << ": " << got[size_t(i)] << " want " << want(i);
      ++failures;
    }
  }
  // Entries from N up to the cleared count are 0; beyond it untouched.
  for (size_t i = size_t(n); i < kTimeWindowClearCount; ++i) {
    if (got[i] != 0.0f) {
      ADD_FAILURE() << what << " not cleared at " << i;
      break;
    }
  }
  EXPECT_EQ(got[kTimeWindowClearCount], 7.0f) << what;
}

// Width 1000 samples, pre-window 6, order 13 (N = 8192, e = 1000).
constexpr double kEnd = 1000;
constexpr int64_t kE = 1000;
constexpr int64_t kH = 6;
constexpr int64_t kN = 8192;
const double kT = 2 * kWindowPi / (2 * kEnd - 1);
const double kW = 2 * kWindowPi / (2 * kH - 1);
const double kR = 4 * kWindowPi / (4 * kE - 1);
const double kM = 16 * kWindowPi / (2 * kEnd - 1);
const double kM2 = 16 * kWindowPi / (2 * kE - 1);

Expected OneSided(double (*shape)(double)) {
  return [shape](int64_t i) { return i < kEnd ? shape(kT * i) : 0.0; };
}
Expected WithPreWindow(double (*shape)(double)) {
  return [shape](int64_t i) {
    if (i < kH) return Ramp(kW * i);
    if (i < kH + kEnd) return shape(kT * (i - kH));
    return 0.0;
  };
}
double SemiRect(int64_t i) {
  if (i >= int64_t(0.875 * kEnd) && i < kEnd) return Taper(kM * i);
  return i < kEnd ? 1.0 : 0.0;
}
// Two-sided: rises from 0 at index 0 to the peak at e and falls to 0 at 2e.
Expected TwoSided(double (*shape)(double)) {
  return [shape](int64_t i) {
    if (i < kE) return shape(kR * (i + kE));
    if (i < 2 * kE) return shape(kR * (i - kE));
    return 0.0;
  };
}
double TwoSidedSemiRect(int64_t i) {
  if (i < kE / 8 || (i >= 15 * kE / 8 && i < 2 * kE)) return Taper(kM2 * i);
  return i < 2 * kE ? 1.0 : 0.0;
}

struct WindowCase {
  int32_t type;
  int32_t preOn;
  Expected a;
  Expected b;  // empty: the same as a
};

TEST(TimeWindowTest, EveryTypeMatchesItsClosedForm) {
  const auto rect = [](int64_t i) { return i < kEnd ? 1.0 : 0.0; };
  const WindowCase cases[] = {
      {kWindowBlackmanHarris, 0, OneSided(Bh), {}},
      {kWindowBlackmanHarris, 1, WithPreWindow(Bh), {}},
      {kWindowHanning, 0, OneSided(Hann), {}},
      {kWindowHanning, 1, WithPreWindow(Hann), {}},
      {kWindowRectangular, 1, rect, {}},
      {kWindowKaiserBessel, 0, OneSided(Kb), {}},
      {kWindowKaiserBessel, 1, WithPreWindow(Kb), {}},
      {kWindowSemiRectangular, 1, SemiRect, {}},
      {kWindowBlackmanHarrisSymm, 1, OneSided(Bh), TwoSided(Bh)},
      {kWindowHanningSymm, 0, OneSided(Hann), TwoSided(Hann)},
      {kWindowKaiserBesselSymm, 0, OneSided(Kb), TwoSided(Kb)},
      {kWindowSemiRectangularSymm, 1, SemiRect, TwoSidedSemiRect},
      {kWindowRectangularSymm, 1, rect, [](int64_t i) { return i < 2 * kE ? 1.0 : 0.0; }},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << kTimeWindowTypeNames[size_t(c.type)] << " pre " << c.preOn);
    const Windows w = Make(c.type, "1000", "6", c.preOn, 13);
    ExpectWindow(w.a, c.a, kN, "A");
    ExpectWindow(w.b, c.b ? c.b : c.a, kN, "B");
  }
}

TEST(TimeWindowTest, ShapesRunFromOneToZero) {
  const Windows bh = Make(kWindowBlackmanHarris, "1000", "6", 0, 13);
  EXPECT_NEAR(bh.a[0], 1.0, 1e-4);
  EXPECT_NEAR(bh.a[999], 0.0, 2e-6);
  EXPECT_EQ(bh.a[1000], 0.0f);
  // The pre-window climbs from 0 and hands over to the falling shape.
  const Windows pre = Make(kWindowHanning, "1000", "6", 1, 13);
  EXPECT_NEAR(pre.a[0], 0.0, 1e-5);
  EXPECT_NEAR(pre.a[6], 1.0, 1e-6);
  // Kaiser-Bessel, one-sided and two-sided, weighs the sample at its peak by 1 as the others do
  // (not by the 1.242 its terms sum to there); its pre-window ends where the others' do.
  const Windows kb = Make(kWindowKaiserBessel, "1000", "6", 0, 13);
  EXPECT_NEAR(kb.a[0], 1.0, 1e-6);
  EXPECT_NEAR(kb.a[999], 0.0, 2e-3);
  const Windows kbPre = Make(kWindowKaiserBessel, "1000", "6", 1, 13);
  EXPECT_NEAR(kbPre.a[5], pre.a[5], 1e-6);
  EXPECT_NEAR(kbPre.a[6], 1.0, 1e-6);
  const Windows kbSymm = Make(kWindowKaiserBesselSymm, "1000", "6", 0, 13);
  EXPECT_NEAR(kbSymm.a[0], 1.0, 1e-6);
  EXPECT_NEAR(kbSymm.b[1000], 1.0, 1e-6);
  EXPECT_LE(*std::max_element(kbSymm.b.begin(), kbSymm.b.begin() + kN), 1.0f);
  // Two-sided: near 0 at both ends, peak 1 at e, symmetric within half a step.
  const Windows symm = Make(kWindowHanningSymm, "1000", "6", 0, 13);
  EXPECT_NEAR(symm.b[0], 0.0, 1e-5);
  EXPECT_NEAR(symm.b[1000], 1.0, 1e-9);
  EXPECT_NEAR(symm.b[1999], 0.0, 1e-5);
  for (int k = 1; k < 1000; k += 37)
    EXPECT_NEAR(symm.b[size_t(1000 - k)], symm.b[size_t(1000 + k)], 2e-3) << k;
}

TEST(TimeWindowTest, RectangularOfOrder16HasExactlyItsWidth) {
  const Windows w = Make(kWindowRectangular, "30000", "6", 0, 16);
  for (size_t i = 0; i < 30000; ++i) ASSERT_EQ(w.a[i], 1.0f) << i;
  for (size_t i = 30000; i < kTimeWindowClearCount; ++i) ASSERT_EQ(w.a[i], 0.0f) << i;
  EXPECT_EQ(w.a, w.b);
}

TEST(TimeWindowTest, WidthAndPreWindowAreLimited) {
  // Width beyond N - 1 = 8191: ones up to 8190; half width limited to 2047.
  const Windows rect = Make(kWindowRectangularSymm, "100000", "6", 0, 13);
  EXPECT_EQ(rect.a[8190], 1.0f);
  EXPECT_EQ(rect.a[8191], 0.0f);
  EXPECT_EQ(rect.b[4093], 1.0f);
  EXPECT_EQ(rect.b[4094], 0.0f);

  // A Symm window with e = N/4 - 1 stays below N/2.
  const Windows symm = Make(kWindowBlackmanHarrisSymm, "100000", "6", 0, 13);
  EXPECT_NEAR(symm.b[2047], 1.0, 1e-4);
  for (size_t i = 4094; i < 8192; ++i) ASSERT_EQ(symm.b[i], 0.0f) << i;

  // Pre-window of 500 samples is cut to 128.
  const Windows pre = Make(kWindowBlackmanHarris, "1000", "500", 1, 13);
  const double w = 2 * kWindowPi / 255;
  EXPECT_NEAR(pre.a[100], Ramp(w * 100), 2e-6);
  EXPECT_NEAR(pre.a[127], Ramp(w * 127), 2e-6);
  EXPECT_NEAR(pre.a[128], Bh(0), 2e-6);
  EXPECT_NEAR(pre.a[128 + 999], 0.0, 2e-6);
  EXPECT_EQ(pre.a[128 + 1000], 0.0f);
}

TEST(TimeWindowTest, FractionalWidthUsesTheFloatEndAndTheIntegerHalfWidth) {
  // "100.5": the one-sided window covers i < 100.5, the half width is 100.
  const Windows w = Make(kWindowRectangularSymm, "100.5", "6", 0, 13);
  EXPECT_EQ(w.a[100], 1.0f);
  EXPECT_EQ(w.a[101], 0.0f);
  EXPECT_EQ(w.b[199], 1.0f);
  EXPECT_EQ(w.b[200], 0.0f);
}

// Every spelling of a width the edits accept gives the same window: the one-sided window
// covers i < 480 and the symmetric one 2 x 480 = 960 samples, counted by hand.
TEST(TimeWindowTest, AWidthIsReadAsTheWholeTextHoldsIt) {
  for (const char* width : {"480", " 480 ", "4.8e2", "480.0", "\t480"}) {
    SCOPED_TRACE(width);
    const Windows w = Make(kWindowRectangularSymm, width, "6", 0, 13);
    EXPECT_EQ(w.a[479], 1.0f);
    EXPECT_EQ(w.a[480], 0.0f);
    EXPECT_EQ(w.b[959], 1.0f);
    EXPECT_EQ(w.b[960], 0.0f);
  }
  // A pre-window of "1.28e2" samples is 128 long as "128" is.
  const Windows pre = Make(kWindowBlackmanHarris, "1000", "1.28e2", 1, 13);
  EXPECT_NEAR(pre.a[100], Ramp(2 * kWindowPi / 255 * 100), 2e-6);
  EXPECT_NEAR(pre.a[128], Bh(0), 2e-6);
}

TEST(WholeTextNumberTest, OnlyAWholeFiniteNumberIsRead) {
  const struct {
    const char* text;
    double number;  // NaN: no number
    int32_t whole;
  } cases[] = {{"480", 480, 480},          {" 480 ", 480, 480},     {"4.8e2", 480, 480},
               {"480.9", 480.9, 480},      {"-3.7", -3.7, -3},      {"\t16\t", 16, 16},
               {"480x", NAN, 0},           {"4 80", NAN, 0},        {"", NAN, 0},
               {"  ", NAN, 0},             {"abc", NAN, 0},         {"inf", NAN, 0},
               {"nan", NAN, 0},            {"1e400", NAN, 0},       {"1e10", 1e10, INT32_MAX},
               {"-1e10", -1e10, INT32_MIN}, {"0x10", NAN, 0},       {" 0X1p4 ", NAN, 0},
               {"-0x1.8p1", NAN, 0},        {"infinity", NAN, 0},   {"-INF", NAN, 0},
               {"+Infinity", NAN, 0},       {"nan(123)", NAN, 0},   {"NAN", NAN, 0},
               {"+.5E+1", 5.0, 5},          {"1e", NAN, 0},
               {"1.5 x", NAN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const double read = WholeTextNumber(c.text);
    if (std::isnan(c.number))
      EXPECT_TRUE(std::isnan(read)) << read;
    else
      EXPECT_EQ(read, c.number);
    EXPECT_EQ(WholeTextInt(c.text), c.whole);
  }
  EXPECT_TRUE(std::isnan(WholeTextNumber(nullptr)));
  EXPECT_EQ(WholeTextInt(nullptr), 0);
}

TEST(TimeWindowTest, UnknownTypeOrUnusableTextsLeaveTheWindowsCleared) {
  struct Bad {
    int32_t type;
    const char* width;
    int32_t order;
  } cases[] = {{10, "1000", 13},
               {-1, "1000", 13},
               {kWindowHanning, "abc", 13},
               {kWindowHanning, "nan", 13},
               {kWindowHanning, "-50", 13},
               {kWindowHanning, "1000", 0},
               {kWindowHanning, "1000", 31}};
  for (const Bad& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " " << c.width << " " << c.order);
    const Windows w = Make(c.type, c.width, "6", 0, c.order);
    for (size_t i = 0; i < kTimeWindowClearCount; ++i) {
      ASSERT_EQ(w.a[i], 0.0f) << i;
      ASSERT_EQ(w.b[i], 0.0f) << i;
    }
  }
}

TEST(TimeWindowTest, HalfSampleWidthGivesOneFullSample) {
  const Windows w = Make(kWindowBlackmanHarris, "0.5", "6", 0, 13);
  EXPECT_NEAR(w.a[0], Bh(0), 1e-6);
  EXPECT_EQ(w.a[1], 0.0f);
}

TEST(TimeWindowTest, ShortSpansAreFilledOnlyAsFarAsTheyReach) {
  std::vector<float> a(1000, 7.0f), b(1500, 7.0f);
  TimeWindowSettings s;
  s.type = kWindowRectangularSymm;
  s.windowLengthText = "30000";
  s.mlsOrder = 16;
  EXPECT_EQ(GenerateTimeWindow(s, a, b), 0);
  for (float v : a) ASSERT_EQ(v, 1.0f);
  for (float v : b) ASSERT_EQ(v, 1.0f);
}

// Generating the same windows again, over arrays another user scribbled on,
// writes the very floats of the first generation; a setting changed in
// between gives that setting's windows, and the old ones come back after it.
TEST(TimeWindowTest, RepeatedGenerationsWriteTheSameFloats) {
  const struct {
    int32_t type;
    const char* width;
    int32_t preOn;
  } cases[] = {{kWindowBlackmanHarris, "3000", 1}, {kWindowHanning, "30000", 0},
               {kWindowRectangular, "999.5", 0},   {kWindowKaiserBessel, "4000", 1},
               {kWindowSemiRectangular, "2000", 0}, {kWindowHanningSymm, "3000", 0},
               {kWindowSemiRectangularSymm, "1000", 0}, {kWindowRectangularSymm, "500", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const Windows first = Make(c.type, c.width, "6", c.preOn, 16);
    const Windows again = Make(c.type, c.width, "6", c.preOn, 16);  // over fresh garbage
    EXPECT_EQ(first.a, again.a);
    EXPECT_EQ(first.b, again.b);
    const Windows other = Make(c.type, "100", "6", c.preOn, 16);
    EXPECT_NE(other.a, first.a);
    const Windows back = Make(c.type, c.width, "6", c.preOn, 16);
    EXPECT_EQ(first.a, back.a);
    EXPECT_EQ(first.b, back.b);
    if (std::atof(c.width) > 2047.0) {  // order 11 cuts the width to 2047: the order is a setting
      EXPECT_NE(Make(c.type, c.width, "6", c.preOn, 11).a, first.a);
    }
  }
}

}  // namespace
}  // namespace kv
