// The two impulse-response time windows of the measurement screens: window A
// (the reference window) and window B (the measurement window), built from the
// window type, the width and pre-window texts and the MLS order. The one-sided
// types give both windows the same shape; the "Symm" types give B a two-sided
// window of 2e samples centred on sample e.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

enum TimeWindowType : int32_t {
  kWindowBlackmanHarris = 0,
  kWindowHanning = 1,
  kWindowRectangular = 2,
  kWindowKaiserBessel = 3,
  kWindowSemiRectangular = 4,
  kWindowBlackmanHarrisSymm = 5,
  kWindowHanningSymm = 6,
  kWindowKaiserBesselSymm = 7,
  kWindowSemiRectangularSymm = 8,
  kWindowRectangularSymm = 9,
};

// Texts of the window-type list, in TimeWindowType order.
inline constexpr std::array<const char*, 10> kTimeWindowTypeNames = {
    "Blackmann-Harris",      "Hanning",
    "Rectangular",           "Kaiser-Bessel",
    "Semi-Rectangular",      "Blackmann-Harris Symm",
    "Hanning Symm",          "Kaiser-Bessel Symm",
    "Semi-Rectangular Symm", "Rectangular Symm"};

// Entries of each window cleared before it is filled.
constexpr size_t kTimeWindowClearCount = 804000;
// Longest pre-window ramp, in samples.
constexpr int32_t kMaxPreWindowLength = 128;

// Settings of the measurement page that the windows are built from.
struct TimeWindowSettings {
  int32_t type = kWindowBlackmanHarris;    // TimeWindowType
  const char* windowLengthText = "30000";  // samples
  const char* preWindowLengthText = "6";   // samples
  int32_t preWindowOn = 0;                 // 0/1
  int32_t mlsOrder = 16;                   // N = 2^order samples are filled
};

// The weight of a one-sided window type (0..4) of `width` samples at sample
// n, from the same shapes as the windows above (no pre-window): 0 from n =
// width on, and 0 for a two-sided or unknown type.
double OneSidedWindowWeight(int32_t type, double width, int64_t n);

// Where window B lies against the window start the user set, for `n` points: the samples
// it reaches back before the start, which a transform takes as negative times so that time 0
// stays the start. A two-sided window's peak, sample e = min(whole width text, n/4 - 1), lies
// one sample before the start, so it reaches back e + 1 samples; a one-sided window begins at
// the start (0). A width text that is no whole number reaches back nothing.
int64_t WindowBLeadSamples(int32_t type, const char* widthText, int64_t n);

// Clears the first 804,000 entries of both windows (fewer if a span is
// shorter) and fills entries 0 .. N-1 for the settings; entries from N on stay
// 0, and an unknown type or an order outside 1..24 leaves both cleared. The
// width is limited to N - 1 samples (N/4 - 1 for the two-sided half width), the
// pre-window to 128 samples. Result 0.
int32_t GenerateTimeWindow(const TimeWindowSettings& settings, std::span<float> windowA,
                           std::span<float> windowB);

}  // namespace kv
