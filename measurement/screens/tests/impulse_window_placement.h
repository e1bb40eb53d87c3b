// The measurement window placed as the user places it, and what each window type weighs a
// sample by, for the tests of the conversions of the MLS, sweep and turntable pages.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "numerics/time_windows.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"

namespace kv {

// The impulse view's scroll bar worked by hand until `start` is on it (its thumb dragged to
// just before a start far off, then a page at a time), a click in its plot near that sample,
// then the arrow keys to the sample itself.
inline void PlaceWindowStartInImpulseView(int32_t start) {
  const plat::Hwnd view = WindowHandle(kWinMlsImpulseResponse);
  ASSERT_NE(view, nullptr);
  ImpulseView& v = ImpulseViewState;
  if (std::abs(v.scrollOrigin - start) > 10 * 750) {
    ASSERT_TRUE(plat::DragScrollBar(view, plat::kBarHorizontal, std::max(start - 300, 0)));
  }
  // Each page moves the view, or the bar has reached its end short of `start`.
  for (int32_t was = v.scrollOrigin; v.scrollOrigin > start; was = v.scrollOrigin) {
    ASSERT_TRUE(plat::StepScrollBar(view, plat::kBarHorizontal, plat::kScrollPageUp));
    ASSERT_LT(v.scrollOrigin, was) << "the view scrolls no further towards " << start;
  }
  for (int32_t was = v.scrollOrigin; v.scrollOrigin + 700 < start; was = v.scrollOrigin) {
    ASSERT_TRUE(plat::StepScrollBar(view, plat::kBarHorizontal, plat::kScrollPageDown));
    ASSERT_GT(v.scrollOrigin, was) << "the view scrolls no further towards " << start;
  }
  const int32_t w = ChildClientSize[kWinMlsImpulseResponse].width;
  const int32_t h = ChildClientSize[kWinMlsImpulseResponse].height;
  ASSERT_GT(w, 100);
  const int32_t x = 60 + (start - v.scrollOrigin) * (w - 80) / 750;
  plat::SendMessage(view, plat::Msg::LButtonDown, 0, plat::MakeLParam(x, h / 2));
  plat::PumpMessages();
  ASSERT_LE(std::abs(v.windowStart - start), 750 / (w - 80) + 2);  // a pixel's samples
  while (v.windowStart < start) plat::SendMessage(view, plat::Msg::KeyDown, 0x27, 0);  // right
  while (v.windowStart > start) plat::SendMessage(view, plat::Msg::KeyDown, 0x25, 0);  // left
  ASSERT_EQ(v.windowStart, start);
}

// The identity on the virtual loopback, in 24-bit words at output level 10, reads the played
// peak doubled: 20 log10(2 x 83,386 x 256 / 65,536 x 10) = 76.2777 dB at every frequency.
inline const double kIdentityLevelDb = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);

// The two-sided window types.
inline constexpr int32_t kSymmetricWindowTypes[] = {
    kWindowBlackmanHarrisSymm, kWindowHanningSymm, kWindowKaiserBesselSymm,
    kWindowSemiRectangularSymm, kWindowRectangularSymm};

// The delayed identities the window tables run, the window start then moved to 8 samples
// before the measured peak (at 60 + delay), as the reference's peak lies 8 samples past the
// sample 52 it is read from: at 48 kHz delayed by 2,500 samples (the start at 2,552, room for
// two-sided widths up to 2,551); at 96 kHz, where the pages take 0.1 s of silence before the
// response for a dead channel only from 9,600 samples on, by 8,000 (start 8,052). A two-sided
// window's peak lies one sample before its start, so it weighs the measured peak as its shape
// 9 samples past its peak (SymmetricWindowWeight(type, width, 9)), exactly 1 for the rectangular
// types. The measured phase is that of a delay of 9.5 samples: the measured peak lies 8 samples
// past the start, the reference's 8 samples past its first sample but advanced 9.5 for the
// two-sided types, so 1.5 samples early.
struct DelayedIdentityRun {
  bool at96kHz;
  int32_t delay;  // samples
  std::vector<int32_t> widths;
};
inline const DelayedIdentityRun kDelayedIdentityRuns[] = {{false, 2500, {48, 1000, 2400}},
                                                          {true, 8000, {8000}}};
inline constexpr double kSymmetricWindowIdentityDelay = 9.5;  // samples

// The falling shape of a tapered two-sided type's one-sided form at angle x (1 or about 1 at
// 0, about 0 at pi); NaN for the types without one.
inline double FallingWindowShape(int32_t type, double x) {
  switch (type) {
    case kWindowBlackmanHarrisSymm:
      return 0.64125 + 0.48829 * std::cos(x) - 0.14128 * std::cos(2 * x) +
             0.01168 * std::cos(3 * x);
    case kWindowHanningSymm:
      return 0.5 * (1.0 + std::cos(x));
    case kWindowKaiserBesselSymm:
      return 0.5 * (1.0 + 1.24 * std::cos(x) + 0.244 * std::cos(2 * x)) / 1.242;
    default:
      return std::nan("");
  }
}

// The weight a two-sided ("Symm") window of half width e gives the sample j samples past its
// peak (0 <= j < e): the falling shape of the one-sided type at j steps of 4 pi / (4e - 1);
// the semi-rectangular one is flat but for its last e/8 samples.
inline double SymmetricWindowWeight(int32_t type, int32_t e, int32_t j) {
  switch (type) {
    case kWindowSemiRectangularSymm:
      return e + j < 15 * e / 8 ? 1.0 : std::nan("");
    case kWindowRectangularSymm:
      return 1.0;
    default:
      return FallingWindowShape(type, 4.0 * 3.14159265358979324 * j / (4.0 * e - 1.0));
  }
}

// Window B of a two-sided type with half width e at its sample k, as its definition lays it:
// 2e samples, 0 outside them. A tapered type puts its falling shape at steps of
// 4 pi / (4e - 1) from its peak on sample e onwards, and the rest of the shape, which rises
// back to the peak, on samples 0 .. e - 1 (sample e - m at (2e - m) steps). The rectangular
// type is 1 throughout; the semi-rectangular one is 1 but for cosine tapers
// 0.5 (1 - cos(16 pi k / (2e - 1))) over its first e/8 and from its sample 15e/8 on.
inline double SymmetricWindowBAt(int32_t type, int64_t e, int64_t k) {
  if (k < 0 || k >= 2 * e) return 0.0;
  switch (type) {
    case kWindowRectangularSymm:
      return 1.0;
    case kWindowSemiRectangularSymm:
      return k < e / 8 || k >= 15 * e / 8
                 ? 0.5 * (1.0 - std::cos(16.0 * 3.14159265358979324 * double(k) / double(2 * e - 1)))
                 : 1.0;
    default: {
      const int64_t steps = k >= e ? k - e : k + e;
      return FallingWindowShape(type,
                                4.0 * 3.14159265358979324 * double(steps) / double(4 * e - 1));
    }
  }
}

// The time window the impulse view draws (its curve of 750 samples from the view's first, 145
// to a weight of 1) against window B of a two-sided `type`, `width` samples wide, as an n-point
// transform lays it: its half width e = min(width, n/4 - 1) and its peak, sample e, one sample
// before the window start, so its first sample lies e + 1 before the start. A tapered type's
// drawn peak is that sample: none is drawn higher (a wide window's neighbours may round to
// the same float).
inline void ExpectDrawnWindowWhereTheTransformLaysIt(int32_t type, int32_t width, int64_t n) {
  const float* drawn = CurveSlot(kTimeWindowSlot);
  ASSERT_NE(drawn, nullptr);
  const int64_t e = std::min<int64_t>(width, n / 4 - 1);
  const int64_t start = ImpulseViewState.windowStart;
  const int64_t first = start - (e + 1);
  const int64_t o = ImpulseViewState.scrollOrigin;
  double worst = 0.0;
  int64_t worstAt = 0;
  float highest = 0.0f;
  for (int64_t j = 0; j < 750; ++j) {
    const double want = 145.0 * SymmetricWindowBAt(type, e, o + j - first);
    if (std::fabs(drawn[j] - want) > worst) worst = std::fabs(drawn[j] - want), worstAt = o + j;
    highest = std::max(highest, drawn[j]);
  }
  EXPECT_LE(worst, 1e-3) << "sample " << worstAt << " drawn "
                         << drawn[worstAt - o] << ", applied "
                         << 145.0 * SymmetricWindowBAt(type, e, worstAt - first);
  const bool tapered = type != kWindowRectangularSymm && type != kWindowSemiRectangularSymm;
  if (tapered && start - 1 >= o && start - 1 < o + 750) {
    EXPECT_EQ(drawn[start - 1 - o], highest);
    EXPECT_GT(drawn[start - 1 - o], 144.99f);
  }
}

// The weight the reference window of a two-sided type, its one-sided form W samples wide,
// gives its sample i (0 <= i < 7W/8): the falling shape at i steps of 2 pi / (2W - 1); the
// semi-rectangular and rectangular forms are flat there.
inline double SymmetricReferenceWindowWeight(int32_t type, int32_t w, int32_t i) {
  switch (type) {
    case kWindowSemiRectangularSymm:
      return i < 0.875 * w ? 1.0 : std::nan("");
    case kWindowRectangularSymm:
      return 1.0;
    default:
      return FallingWindowShape(type, 2.0 * 3.14159265358979324 * i / (2.0 * w - 1.0));
  }
}

// The driver's SPL and phase curves as the identity reads through a window on an n-point
// transform at `rate`: the level `db` at every grid point from 500 Hz to 20 kHz within 0.02 dB,
// and the phase that of a delay of `delay` samples at 1, 3 and 10 kHz. A grid point reads the
// bins between its neighbours' frequencies, so the phase is that delay's phase somewhere in
// that span, within 0.1 degree. `cut` is what a window that weighs its ends by 1 cuts off a slow
// tail of the impulse: the tail's magnitude at both ends, as a fraction of the peak. Each end
// is a step that leaks at most its height / (2 sin(pi f / rate)) to frequency f, so the level
// may lie that much further off.
inline void ExpectWindowedIdentity(const float* spl, const float* phase, double db, double delay,
                                   double rate, int32_t n, double cut = 0.0) {
  constexpr double kPi = 3.14159265358979324;
  const double df = rate / n;
  double worst = 0.0;
  int32_t worstAt = 0;
  for (int32_t j = 1; j < 749; ++j) {
    const double f = FrequencyGrid[j];
    if (f < 500.0 || f > 20000.0) continue;
    const double allowed = 0.02 + 20.0 * std::log10(1.0 + cut / (2.0 * std::sin(kPi * f / rate)));
    if (std::fabs(spl[j] - db) - allowed > worst)
      worst = std::fabs(spl[j] - db) - allowed, worstAt = j;
  }
  EXPECT_LE(worst, 0.0) << spl[worstAt] - db << " dB off at " << FrequencyGrid[worstAt] << " Hz";
  for (double f : {1000.0, 3000.0, 10000.0}) {
    int32_t j = 1;
    while (j < 748 && FrequencyGrid[j] < f) ++j;
    const double from = std::trunc(FrequencyGrid[j - 1] / df) * df, to = FrequencyGrid[j + 1];
    const double mid = -360.0 * delay * 0.5 * (from + to) / rate;
    const double halfArc = 180.0 * delay * (to - from) / rate;
    EXPECT_LE(std::fabs(std::remainder(phase[j] - mid, 360.0)), halfArc + 0.1)
        << phase[j] << " degrees at " << FrequencyGrid[j] << " Hz";
  }
}

}  // namespace kv
