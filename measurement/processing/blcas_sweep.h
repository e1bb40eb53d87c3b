// "SPL/THD" of the BL/Cas screen: the large-signal model driven at each frequency of a 5 Hz to
// 1000 Hz grid for one second (4096 steps), giving the relative SPL from the velocity swing,
// the peak-to-peak excursion and the distortion of the velocity (integer and, above 42 Hz,
// half-order harmonics against the fundamental, each summed over the same bins) into
// BlCasCurves slots 14, 15 and 16, with a progress text and two dots per point.
#pragma once

#include <cstdint>

#include "measurement/processing/blcas_model.h"
#include "records/driver_record.h"

namespace kv {

constexpr int32_t kBlCasSweepSteps = 4096;        // steps per point, dt = 1/4096 s
constexpr int32_t kBlCasSweepPoints = 16384;      // complex points of the transform
constexpr int32_t kBlCasSweepSplSlot = 14;        // dB
constexpr int32_t kBlCasSweepExcursionSlot = 15;  // peak-to-peak mm x 0.68
constexpr int32_t kBlCasSweepThdSlot = 16;        // three times the percentage, smoothed
constexpr int32_t kBlCasSweepTextX = 5;
constexpr int32_t kBlCasSweepTextY = 225;
constexpr double kBlCasHalfOrderAbove = 42.0;     // Hz

// The sweep's own 750 frequencies, 5 Hz to 1000 Hz: with k = 480 / log10(200) and
// b = -log10(5) k, n = 0.64 (i + 1) and f = 10^((n - b) / k), so f[749] = 1000 Hz.
void BuildBlCasSweepGrid(float* grid);

// The work areas of one point: the window, the transform and its power spectrum.
struct BlCasSweepWork {
  float window[kBlCasSweepSteps];
  float transform[2 * kBlCasSweepPoints];
  float power[kBlCasSweepSteps];
};
// The Blackman window of 4096 points (exact 2 pi) into work.window.
void FillBlCasSweepWindow(BlCasSweepWork& work);

struct BlCasSweepPoint {
  bool blownUp = false;  // the state ran away: nothing else is set
  float spl = 0;         // 10 log10(a^2 + 1e-11), a = velocity swing x f / 33.3
  float excursion = 0;   // excursion swing (mm) x 0.68
  float distortion = 0;  // 300 sqrt(H / (F + H)), 0 without fundamental or harmonics
};
// One grid point from rest: 4096 steps at f, the extremes of steps 201 on, the windowed
// velocity's transform and the sums.
BlCasSweepPoint RunBlCasSweepPoint(const BlCasDriver& driver, const BlCasMotor& motor, double vin,
                                   double f, BlCasSweepWork& work);

// The distortion from a power spectrum of 4096 bins at 0.25 Hz: for each order h = 1..83 the
// bins j with j/4 <= h f < j/4 + 1 each add the largest of 0, P[j-1], P[j], P[j+1] to the
// fundamental (h = 1) or to the harmonics; above 42 Hz the odd half orders h f / 2 add to the
// harmonics too. 300 sqrt(H / (F + H)), or 0 when either sum is 0.
float BlCasDistortion(const float* power, double f);

// The five-point smoothing of the 750 distortion values into `out`; the first two take the
// third value, the last two the third-last.
void SmoothBlCasDistortion(const float* d, float* out);

// The scales of the sweep's picture, each text read whole through its range: the SPL centre and
// the dB per division of plot-scale rows 0 and 1 (records/plot_scale_texts.h; a refused text
// reads the row's start-up value), and the driver's excursion resolution in mm per division (a
// refused or missing one reads the plot's finest, 0.1 mm).
struct BlCasSweepScales {
  double centreDb = 90.0;
  double dbPerDivision = 5.0;
  double mmPerDivision = 0.1;
};
BlCasSweepScales BlCasSweepScalesOf(const char (*scaleTexts)[11], const DriverRecord* driver);

// The dots' rows: SPL at 84 - (12 / dB) spl + (12 / dB)(centre - 90), excursion at
// 240 - (12 / mm) value, each limited to 0..240 and truncated; a dB resolution below 1 reads
// 1, a mm resolution below 0.1 reads 0.1.
int32_t BlCasSplDotRow(float spl, double centreDb, double dbPerDivision);
int32_t BlCasExcursionDotRow(float excursion, double mmPerDivision);

// "SPL/THD": 0 always. "Driver Parameter Error" leaves the curves as they were; a point whose
// state runs away shows "Reduce Time Step" and ends the sweep there (values below it new,
// from it on old, the distortion not smoothed).
int32_t ComputeBlCasFrequencySweep(const BlCasSink& sink);

}  // namespace kv
