// The matched filter of "IR -> SPL": a high-pass described by its corner fc,
// Q and slope s (the second-order high-pass p^2 / (p^2 + p/Q + 1) at
// p = j (f/fc)^(s/2), given its minimum phase), or the last simulated
// complex response ("CAD"). The raw, unwindowed measurement spectrum is
// divided by it; then, by mode, the result is used as it is (1), windowed
// with the Ref window (2), windowed and multiplied back by the filter (3),
// or the filter alone is shown, raised by 20 log10(31200) dB (0).
#pragma once

#include <cstdint>
#include <string>

namespace kv {

constexpr double kMatchedFilterPreviewGain = 31200.0;
constexpr double kMatchedFilterLevelFloor = 1e-10;
constexpr double kMatchedFilterInversionFloor = 1e-9;

inline constexpr const char* kFilterCutoffRangeText =
    "Filter Cut-Off Frequency Out Of Range (5-1000Hz)";
inline constexpr const char* kFilterSlopeRangeText = "Filter Slope Out Of Range (1.0-6.0)";
inline constexpr const char* kFilterQRangeText = "Filter Q-factor Out Of Range (0.25-2.0)";
inline constexpr const char* kFilterCadEmptyText =
    "The CAD response is empty: nothing has been simulated yet.\n"
    "Simulate an enclosure or a circuit first, or untick \"CAD\".";

struct MatchedFilterShape {
  double fc = 80.0;
  double q = 0.7;
  double slope = 4.0;
  bool cad = false;
  int32_t startCode = 4;  // the system range of the minimum phase
  int32_t stopCode = 5;
};

// The filter of the page's settings and the system range; a text that is not one number
// whole (anything after it, or none) gives NaN, which the refusal names.
MatchedFilterShape CurrentMatchedFilter();
// The check of one of the three texts as its edit is left: its range message, or "" when the
// whole text is a number within the range.
enum class MatchedFilterText : int32_t { Cutoff, Q, Slope };
std::string MatchedFilterTextRefusal(MatchedFilterText which, const char* text);
// The refusal of the settings in the order fc, slope, Q (limits allowed), then
// an all-zero CAD response; "" when the filter may run.
std::string MatchedFilterRefusal();

// The analytic level 10 log10(|H|^2 + 1e-10) in dB of the filter with gain g
// at f.
double MatchedFilterLevelDb(const MatchedFilterShape& shape, double g, double f);

// The filter on the grid with gain g into h (750 complex pairs): g x the CAD
// response, or the minimum-phase response of the analytic level (the level
// per point also into `levelDb`, 750 values).
void MatchedFilterGridResponse(const MatchedFilterShape& shape, double g, const float* grid,
                               float* levelDb, float* h);

// Spreads the grid response h over the n bins of `bins` (interleaved, 2n
// floats): linear between grid points, 0 at and above the stop frequency,
// extrapolated down to bin 0 below the first grid point.
void InterpolateGridOntoBins(const float* h, const float* grid, int32_t n, double df, float* bins);

// The buffers of one run: the raw spectrum (2n floats), the FFT work (2n)
// and the filter's bins (2n).
struct MatchedFilterBuffers {
  float* filterWork;
  float* fftWork;
  float* bins;
};

struct MatchedFilterRun {
  MatchedFilterShape shape;
  int32_t mode = 1;
  int32_t n = 0;
  double rate = 48000.0;
  const float* rawIn = nullptr;  // RawInImpulse
  int32_t rawInValues = 0;
  int32_t windowStart = 0;
  const float* refWindow = nullptr;
  double pulseDelayMs = 0.0;
};

// The processed measurement spectrum (bins 0..n-1) into `out` (2n floats,
// may be buffers.fftWork).
void ApplyMatchedFilter(const MatchedFilterRun& run, const float* grid,
                        const MatchedFilterBuffers& buffers, float* out);

// The windowed modes (2, 3) read a device whose response divided by the filter dies away
// inside the window; what the division spreads past it (the filter's roll-off undone, and the
// capture's noise and offset raised with it) the window cuts, and the frequencies it carries
// read wrong. The lowest grid frequency from which up the mode's reading of the run stays
// within kMatchedFilterTrustDb of what it claims, the measured impulse as far as the window
// reaches read plainly (that divided by the filter for mode 2), both through the conversion's
// own averaging of bins onto the grid; 0 when every point below the Nyquist frequency does,
// and for the other modes. Uses the buffers as scratch. The margin under the 0.5 dB the
// reading is held to leaves room for the reference correction.
constexpr double kMatchedFilterTrustDb = 0.4;
double MatchedFilterTrustedFromHz(const MatchedFilterRun& run, const float* grid,
                                  const MatchedFilterBuffers& buffers);
// The last conversion's value of MatchedFilterTrustedFromHz (0: none run, or nothing to say).
inline double LastMatchedFilterTrustHz = 0.0;
// What "IR -> SPL" says after a windowed mode's reading that is not to be trusted below `hz`.
std::string MatchedFilterTrustText(double hz);

}  // namespace kv
