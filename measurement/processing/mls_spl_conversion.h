// "IR -> SPL": the two impulses of the last MLS run turned into the measured
// SPL, phase and group delay on the frequency grid, and the output stage
// that files them into the driver record, the curve slots, the project's
// measured rows and the room-correction record. Also "Clear IR".
//
// The grid stages are pure functions over the caller's arrays; the
// conversion runs them over the shared measurement buffers.
#pragma once

#include <cstdint>
#include <string>

#include "measurement/processing/grid_spectrum.h"
#include "platform/window.h"
#include "store/preferences.h"

namespace kv {

struct DriverRecord;

constexpr int32_t kGridCount = 750;
// Work constants of the conversion.
constexpr double kDegreesPerRadianMls = 57.288;
constexpr double kTwoPiRotation = 6.283185307179586;
constexpr float kUnwrapThresholdSpl = 260.0f;
constexpr float kUnwrapThresholdGroupDelay = 250.0f;
constexpr int32_t kRefFirstSample = 52;
constexpr double kSymmetricRefAdvance = 9.5;  // samples
constexpr int32_t kMostBinsPerPoint = 6;
constexpr float kRefLevelFloor = 0.0001f;  // dB
constexpr float kSlotLevelOffset = 90.0f;  // dB

// What the last conversion produced: 1 SPL, 2 impedance, 3 a relative
// (tenths) SPL; the frequency window chooses its label columns by it.
inline int32_t LastResultKind = 0;

// Messages of the conversion's refusals.
inline constexpr const char* kNoImpulseText = "Please Generate Impulse Response First";
inline constexpr const char* kWidthTooLongText = "Please reduce Timw Window Length";
inline constexpr const char* kSymmetricStartText =
    "Please reduce Time Window Length\n OR Re-position the Time Window";

// ---- Grid stages --------------------------------------------------------------

// Grid half-width of a SmoothingSpan: 16 -> 5, 8 -> 4, 4 -> 3, 2 -> 2, 1 -> 1, 0 -> 0.
int32_t SmoothingHalfWidth(int32_t span);

// The bins lo..hi (inclusive) that grid point i (1..749) averages: lo =
// trunc(f[i-1] / df), hi = trunc(f[i] / df), at most lo + 5 and at most N / 2.
struct BinRange {
  int32_t lo;
  int32_t hi;
};
BinRange GridBinRange(const float* grid, int32_t i, double df, int32_t n);

// Averages the bin columns onto the grid, complex, in double precision:
// h[2i], h[2i+1] the mean of bins lo..hi for grid points below Nyquist; at
// or above it `aboveRe` + j0 (the reference pass passes the real component of
// the first point at 1 kHz or above, the measurement pass 0). Then
// h[749] = h[748] and h[0] = h[1].
enum class AboveNyquist : uint8_t { Zero, RealAt1k };
void AverageBinsOntoGrid(const float* re, const float* im, int32_t n, double rate,
                         const float* grid, AboveNyquist rule, float* h);
// The same over bins `stride` floats apart (re = X, im = X + 1, stride 2 for
// an interleaved spectrum).
void AverageBinsOntoGrid(const float* re, const float* im, int32_t stride, int32_t n, double rate,
                         const float* grid, AboveNyquist rule, float* h);

// Level 10 log10(re^2 + im^2 + 1e-13) and phase atan2(im, re) x 57.288
// (re = 0 taken as 1e-9) of a complex value.
float LevelDb(double re, double im);
float PhaseDeg(double re, double im);


// X[k] e^(j 2 pi k df tau) over k = 0..n-1 of interleaved pairs.
void RotateSpectrum(float* x, int32_t n, double df, double tau);

// The group delay in ms of a wrapped phase curve (degrees) on the grid:
// unwrapped at 250 degrees with point 0 kept, difference quotients,
// GD[0] = GD[1]; then the mean over 2G + 1 points for G..749-G with
// G = 2 x span, the ends unsmoothed, GD[0] = GD[1] and GD[749] = GD[748].
void ComputeGroupDelayCurve(const float* phase, const float* grid, int32_t span, float* gd);

// Divides the SPL (dB) and phase (degrees) curves by a {dB, degrees} pair curve.
void ApplyCalibrationCurve(const float* pairs, float* spl, float* phase);

// The Ref and In time windows of the page's settings (TimeWindowA, TimeWindowB).
void GenerateMlsTimeWindows();

// ---- Commands -----------------------------------------------------------------

// The refusal of a conversion with the settings and run as they stand, or ""
// when it may run.
std::string SplConversionRefusal();

// "IR -> SPL": checks first (a refusal shows its warning owned by `owner` and
// changes nothing), then both passes, the driver record's curves and the
// output stage. True when it converted.
bool ConvertImpulseToSpl(plat::Hwnd owner);

// Both passes with the time windows as they stand, into the current driver
// record's SPL and phase (offsets and calibration curves applied); the
// reference smoothed on its complex values when asked.
void RunSplConversionPasses(bool complexReferenceSmoothing);

// The pens of the SPL, phase and group-delay ring records written next: by
// ring index with the "Cycle Colour" option, else pen rows 0, 1 and 4.
struct MeasuredRingPens {
  PenEntry spl;
  PenEntry phase;
  PenEntry groupDelay;
};
MeasuredRingPens CurrentMeasuredRingPens();

// The output stage (group delay, slots, project rows, room correction,
// complex curves, the window's first page) from the current driver record.
void StoreMeasuredResponse();

// "Clear IR": no impulse, hidden previews and traces, cleared arrays, meters at 0.
void ClearImpulseResponses();

// The frequency window's first page; installed by the screens (null: none).
inline void (*ShowFrequencyWindowFirstPage)() = nullptr;

}  // namespace kv
