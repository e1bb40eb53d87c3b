// Time-window shapes. Each shape is a function of an angle x that runs from 0
// (start of the window, weight about 1) to pi (end, weight about 0); the
// coefficients are the measurement screens' own and are kept as they are.
#include "numerics/time_windows.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "numerics/signals.h"

namespace kv {
namespace {

constexpr double kPi = std::numbers::pi;

// Falling Blackman-Harris: 0.99994 at 0, 0 at pi.
double FallingBlackmanHarris(double x) {
  return 0.64125 - 0.48829 * std::cos(x + kPi) + 0.14128 * std::cos(2.0 * x + kPi) -
         0.01168 * std::cos(3.0 * x + kPi);
}
// Rising pre-window ramp: 0 at 0, 0.99510 at pi.
double RisingRamp(double x) {
  return 1.0 - (0.42323 - 0.49755 * std::cos(x + kPi) - 0.07922 * std::cos(2.0 * x + kPi));
}
double FallingHann(double x) {
  return 0.5 * (1.0 - std::cos(x + kPi));
}
// Falling Kaiser-Bessel, scaled to 1 at 0: the sum 0.5 (1 + 1.24 + 0.244) of its terms there
// is 1.242, and a window that weighs the impulse it starts on by more than 1 reads the level
// that much high.
constexpr double kKaiserBesselPeak = 1.242;
double FallingKaiserBessel(double x) {
  return 0.5 * (1.0 - 1.24 * std::cos(x + kPi) - 0.244 * std::cos(2.0 * x + kPi)) /
         kKaiserBesselPeak;
}
double CosineTaper(double x) {
  return 0.5 * (1.0 - std::cos(x));
}

using Shape = double (*)(double);

// Angle of sample i for a step; sample 0 is always at angle 0, also for the
// degenerate width of half a sample whose step is infinite.
double Angle(double step, int64_t i) {
  return i == 0 ? 0.0 : step * static_cast<double>(i);
}

// Writes only inside the filled part of the window.
class WindowWriter {
 public:
  WindowWriter(std::span<float> w, int64_t n)
      : w_(w), limit_(std::min<int64_t>(n, static_cast<int64_t>(w.size()))) {}
  int64_t Limit() const { return limit_; }
  void Put(int64_t i, double v) {
    if (i >= 0 && i < limit_) w_[static_cast<size_t>(i)] = static_cast<float>(v);
  }

 private:
  std::span<float> w_;
  int64_t limit_;
};

struct Geometry {
  double end;             // one-sided width in samples (may be fractional)
  int64_t e;              // half width of the two-sided windows
  int64_t h;              // pre-window length
  double t, w, r, m, m2;  // angle steps
};

// One-sided tapered window, optionally preceded by the rising ramp.
void OneSided(WindowWriter& out, const Geometry& g, bool preWindow, Shape shape) {
  if (preWindow) {
    for (int64_t i = 0; i < g.h && i < out.Limit(); ++i) out.Put(i, RisingRamp(Angle(g.w, i)));
    for (int64_t i = std::max<int64_t>(g.h, 0); i < out.Limit() && i < g.h + g.end; ++i)
      out.Put(i, shape(Angle(g.t, i - g.h)));
  } else {
    for (int64_t i = 0; i < out.Limit() && i < g.end; ++i) out.Put(i, shape(Angle(g.t, i)));
  }
}

void Rectangle(WindowWriter& out, double end) {
  for (int64_t i = 0; i < out.Limit() && i < end; ++i) out.Put(i, 1.0);
}

// Flat top, then a cosine taper over the last eighth of the width.
void SemiRectangle(WindowWriter& out, const Geometry& g) {
  for (int64_t i = 0; i < out.Limit() && i < 0.875 * g.end; ++i) out.Put(i, 1.0);
  const int64_t taperStart = std::max<int64_t>(static_cast<int64_t>(std::trunc(0.875 * g.end)), 0);
  for (int64_t i = taperStart; i < out.Limit() && i < g.end; ++i)
    out.Put(i, CosineTaper(Angle(g.m, i)));
}

// Two-sided window over 0 .. 2e-1, peak at e: the falling half of the shape
// goes to e .. 2e-1, the rising half (angles beyond pi) to 0 .. e-1.
void TwoSided(WindowWriter& out, const Geometry& g, Shape shape) {
  for (int64_t i = 0; i < 2 * g.e; ++i) {
    const double v = shape(Angle(g.r, i));
    out.Put(i < g.e ? i + g.e : i - g.e, v);
  }
}

void TwoSidedSemiRectangle(WindowWriter& out, const Geometry& g) {
  const int64_t e = g.e;
  for (int64_t i = 0; i < 2 * e - e / 8; ++i) out.Put(i, 1.0);
  for (int64_t i = 0; i < e / 8; ++i) out.Put(i, CosineTaper(Angle(g.m2, i)));
  for (int64_t i = std::max<int64_t>(15 * e / 8, 0); i < 2 * e; ++i)
    out.Put(i, CosineTaper(Angle(g.m2, i)));
}

}  // namespace

double OneSidedWindowWeight(int32_t type, double width, int64_t n) {
  if (n < 0 || !(static_cast<double>(n) < width)) return 0.0;
  const double t = 2.0 * kPi / (2.0 * width - 1.0);
  switch (type) {
    case kWindowBlackmanHarris:
      return FallingBlackmanHarris(Angle(t, n));
    case kWindowHanning:
      return FallingHann(Angle(t, n));
    case kWindowRectangular:
      return 1.0;
    case kWindowKaiserBessel:
      return FallingKaiserBessel(Angle(t, n));
    case kWindowSemiRectangular: {
      const int64_t taperStart = static_cast<int64_t>(std::trunc(width - width / 8.0));
      return n < taperStart && static_cast<double>(n) < width - width / 8.0
                 ? 1.0
                 : CosineTaper(Angle(16.0 * kPi / (2.0 * width - 1.0), n));
    }
    default:
      return 0.0;
  }
}

int64_t WindowBLeadSamples(int32_t type, const char* widthText, int64_t n) {
  if (type < kWindowBlackmanHarrisSymm || type > kWindowRectangularSymm) return 0;
  const int64_t e = std::min<int64_t>(WholeTextInt(widthText), n / 4 - 1);
  return e > 0 ? e + 1 : 0;
}

namespace {

// The windows a geometry gives, kept from the last generation of this thread:
// IR -> SPL regenerates them at every conversion, mostly with settings that
// have not changed, and the tapers' cosines are the bulk of that work. The
// copies are of what the shapes wrote, so a hit writes the same floats.
struct WindowKey {
  int32_t type = -1;
  bool preWindow = false;
  int64_t n = 0, e = 0, h = 0;
  double end = 0.0;
  size_t sizeA = 0, sizeB = 0;
  bool operator==(const WindowKey&) const = default;
};
struct WindowCache {
  WindowKey key;
  std::vector<float> a, b;  // up to the last sample written
};
thread_local WindowCache g_windowCache;

// Samples before the first of the trailing zeros (the cleared rest).
size_t WrittenExtent(std::span<const float> w, int64_t limit) {
  size_t k = static_cast<size_t>(std::max<int64_t>(limit, 0));
  while (k > 0 && w[k - 1] == 0.0f && !std::signbit(w[k - 1])) --k;
  return k;
}

}  // namespace

int32_t GenerateTimeWindow(const TimeWindowSettings& settings, std::span<float> windowA,
                           std::span<float> windowB) {
  std::fill_n(windowA.begin(), std::min(windowA.size(), kTimeWindowClearCount), 0.0f);
  std::fill_n(windowB.begin(), std::min(windowB.size(), kTimeWindowClearCount), 0.0f);
  if (settings.mlsOrder < 1 || settings.mlsOrder > 24) return 0;

  const int64_t n = int64_t{1} << settings.mlsOrder;
  Geometry g{};
  // A width that is no number fills nothing; any negative width does the same.
  const double width = WholeTextNumber(settings.windowLengthText);
  // The one-sided width is a float, the half width and the pre-window integers.
  g.end = width == width ? static_cast<float>(std::clamp(width, -1.0, static_cast<double>(n - 1)))
                         : -1.0;
  g.e = std::min<int64_t>(WholeTextInt(settings.windowLengthText), n / 4 - 1);
  g.h = std::min<int64_t>(WholeTextInt(settings.preWindowLengthText), kMaxPreWindowLength);
  g.t = 2.0 * kPi / (2.0 * g.end - 1.0);
  g.w = 2.0 * kPi / static_cast<double>(2 * g.h - 1);
  g.r = 4.0 * kPi / static_cast<double>(4 * g.e - 1);
  g.m = 16.0 * kPi / (2.0 * g.end - 1.0);
  g.m2 = 16.0 * kPi / static_cast<double>(2 * g.e - 1);

  const bool preWindow = settings.preWindowOn != 0;
  const WindowKey key{settings.type, preWindow, n, g.e, g.h, g.end, windowA.size(), windowB.size()};
  WindowCache& cache = g_windowCache;
  if (cache.key == key) {
    std::copy(cache.a.begin(), cache.a.end(), windowA.begin());
    std::copy(cache.b.begin(), cache.b.end(), windowB.begin());
    return 0;
  }

  WindowWriter a(windowA, n);
  WindowWriter b(windowB, n);
  bool sameWindows = true;
  switch (settings.type) {
    case kWindowBlackmanHarris:
      OneSided(a, g, preWindow, FallingBlackmanHarris);
      break;
    case kWindowHanning:
      OneSided(a, g, preWindow, FallingHann);
      break;
    case kWindowRectangular:
      Rectangle(a, g.end);
      break;
    case kWindowKaiserBessel:
      OneSided(a, g, preWindow, FallingKaiserBessel);
      break;
    case kWindowSemiRectangular:
      SemiRectangle(a, g);
      break;
    case kWindowBlackmanHarrisSymm:
      OneSided(a, g, false, FallingBlackmanHarris);
      TwoSided(b, g, FallingBlackmanHarris);
      sameWindows = false;
      break;
    case kWindowHanningSymm:
      OneSided(a, g, false, FallingHann);
      TwoSided(b, g, FallingHann);
      sameWindows = false;
      break;
    case kWindowKaiserBesselSymm:
      OneSided(a, g, false, FallingKaiserBessel);
      TwoSided(b, g, FallingKaiserBessel);
      sameWindows = false;
      break;
    case kWindowSemiRectangularSymm:
      SemiRectangle(a, g);
      TwoSidedSemiRectangle(b, g);
      sameWindows = false;
      break;
    case kWindowRectangularSymm:
      Rectangle(a, g.end);
      Rectangle(b, static_cast<double>(2 * g.e));
      sameWindows = false;
      break;
    default:
      return 0;
  }
  if (sameWindows) {
    const int64_t count = std::min(a.Limit(), b.Limit());
    std::copy_n(windowA.begin(), count, windowB.begin());
  }
  cache.key = WindowKey{};  // no half-made entry if an assignment throws
  cache.a.assign(windowA.begin(), windowA.begin() + WrittenExtent(windowA, a.Limit()));
  cache.b.assign(windowB.begin(), windowB.begin() + WrittenExtent(windowB, b.Limit()));
  cache.key = key;
  return 0;
}

}  // namespace kv
