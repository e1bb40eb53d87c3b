/*
 * Sweeps the simulated driver over a logarithmic frequency grid and turns each run into a level,
 * an excursion swing and a distortion figure. ComputeBlCasFrequencySweep prepares the driver,
 * motor, grid and window once, then calls RunBlCasSweepPoint for each frequency, writing the
 * curves and drawing as it goes. A point integrates one second from rest, transforms the windowed
 * velocity and passes the power spectrum to BlCasDistortion. All points reuse one work area, whose
 * window must be filled before the first. Smoothing comes last, because it needs the complete set
 * of distortion values.
 */
#include "measurement/processing/blcas_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "data/driver_file.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "numerics/fft.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kHighestOrder = 83;
constexpr int32_t kLastBin = kBlCasSweepSteps - 2;  // bins 1..4094 are searched

// The bins j (1..4094) with j/4 <= target < j/4 + 1, each the largest of 0 and its two
// neighbours.
double BinSum(const float* power, double target) {
  // Four bins normally qualify: for 40.1 Hz top is 160 and bins 157 to 160 (39.25 to 40 Hz) are
  // taken. The loop runs slightly wider and leaves the exact choice to the test inside.
  const double top = std::floor(4.0 * target);
  // Targets from 1024 Hz up add nothing, and neither does a NaN; the conversion to an integer
  // below therefore stays in range.
  if (!(top >= 1.0) || top > double(kLastBin + 1)) return 0.0;
  double sum = 0.0;
  const int32_t hi = int32_t(top);
  for (int32_t j = std::max(1, hi - 4); j <= std::min(kLastBin, hi + 1); ++j) {
    const double q = j / 4.0;
    if (q <= target && q + 1.0 > target)
      sum += std::max({0.0f, power[j - 1], power[j], power[j + 1]});
  }
  return sum;
}

}  // namespace

// Points are evenly spaced in log frequency, each about 0.7 % above the last: i = 0 gives about
// 5.04 Hz, i = 374 gives n = 240 and 70.7 Hz.
void BuildBlCasSweepGrid(float* grid) {
  const double k = 480.0 / std::log10(1000.0 / 5.0);
  const double b = -std::log10(5.0) * k;
  // n = 0.64 (i + 1) formed once per point, so that no rounding piles up and f[749] is 1000 Hz.
  for (int32_t i = 0; i < kGridPoints; ++i)
    grid[i] = float(std::pow(10.0, (0.64 * (i + 1) - b) / k));
}

void FillBlCasSweepWindow(BlCasSweepWork& work) {
  // Dividing by 4095 makes the window symmetric, falling to zero at both the first and the last
  // sample.
  const double last = kBlCasSweepSteps - 1;
  for (int32_t n = 0; n < kBlCasSweepSteps; ++n)
    work.window[n] = float(0.42 - 0.5 * std::cos(kTwoPi * n / last) +
                           0.08 * std::cos(2.0 * kTwoPi * n / last));
}

float BlCasDistortion(const float* power, double f) {
  double fundamental = 0.0, harmonics = 0.0;
  // Orders beyond the spectrum drop out in BinSum: at 500 Hz only h = 1 and 2 contribute.
  for (int32_t h = 1; h <= kHighestOrder; ++h) {
    const double sum = BinSum(power, h * f);
    // The fundamental is summed over the same bins as every harmonic, so that a pure tone's
    // leakage weighs the same on both sides of the ratio.
    (h == 1 ? fundamental : harmonics) += sum;
  }
  // Odd h only, giving f/2, 3f/2 and so on; an even h would count a whole order again.
  if (f > kBlCasHalfOrderAbove)
    for (int32_t h = 1; h <= kHighestOrder; h += 2) harmonics += BinSum(power, h * f / 2.0);
  if (!(fundamental > 0.0) || !(harmonics > 0.0)) return 0.0f;
  // Harmonics 1 against fundamental 99 give 300 x 0.1 = 30, which stands for 10 %.
  return float(300.0 * std::sqrt(harmonics / (fundamental + harmonics)));
}

BlCasSweepPoint RunBlCasSweepPoint(const BlCasDriver& driver, const BlCasMotor& motor, double vin,
                                   double f, BlCasSweepWork& work) {
  BlCasSweepPoint out;
  const BlCasIntegrator run(driver, motor, vin, f, 1.0 / kBlCasSweepSteps);
  // The transform works in place, so the previous point's spectrum must go. The zeros also serve
  // as imaginary parts and as the padding from 4096 to 16384 points, which sets the 0.25 Hz bin
  // spacing.
  std::fill_n(work.transform, 2 * kBlCasSweepPoints, 0.0f);
  double xMax = 0, xMin = 0, vMax = 0, vMin = 0;
  BlCasState s;
  for (int32_t n = 0; n < kBlCasSweepSteps; ++n) {
    const double xMm = 1000.0 * s.x;
    run.Step(s, double(n));
    if (BlCasBlownUp(s)) {
      out.blownUp = true;
      return out;
    }
    // The first 201 steps, about 49 ms, are kept out of the extremes as the start-up transient,
    // yet they do enter the transform. The extremes begin at 0, so a swing lying wholly on one
    // side is measured from zero.
    if (n > 200) {
      xMax = std::max(xMax, xMm);
      xMin = std::min(xMin, xMm);
      vMax = std::max(vMax, s.v);
      vMin = std::min(vMin, s.v);
    }
    work.transform[2 * n] = float(work.window[n] * s.v);
  }
  ComplexFft(2 * kBlCasSweepPoints, -1, work.transform, SharedFftWorkAreas.ip,
             SharedFftWorkAreas.w);
  // The first 4096 bins reach 1023.75 Hz, just past the top of the grid.
  for (int32_t j = 0; j < kBlCasSweepSteps; ++j) {
    const float re = work.transform[2 * j], im = work.transform[2 * j + 1];
    work.power[j] = re * re + im * im;
  }
  out.distortion = BlCasDistortion(work.power, f);
  const double a = (vMax - vMin) * f / 33.3;
  // The small addend keeps the logarithm finite: no swing at all reads -110 dB. A swing of 0.333
  // m/s at 100 Hz gives a = 1 and 0 dB.
  out.spl = float(10.0 * std::log10(a * a + 1e-11));
  out.excursion = float((xMax - xMin) * 0.68);
  return out;
}

// The two arrays must be distinct, or the loop would average values it has already smoothed.
void SmoothBlCasDistortion(const float* d, float* out) {
  for (int32_t j = 2; j < kGridPoints - 2; ++j)
    out[j] = (d[j - 2] + d[j - 1] + d[j] + d[j + 1] + d[j + 2]) * 0.2f;
  // The ends copy smoothed neighbours, so this has to follow the loop.
  out[0] = out[1] = out[2];
  out[kGridPoints - 1] = out[kGridPoints - 2] = out[kGridPoints - 3];
}

BlCasSweepScales BlCasSweepScalesOf(const char (*scaleTexts)[11], const DriverRecord* driver) {
  BlCasSweepScales s;
  s.centreDb = PlotScaleRowValue(0, scaleTexts[0]);
  s.dbPerDivision = PlotScaleRowValue(1, scaleTexts[1]);
  const double mm =
      driver != nullptr ? DriverTextValue(*driver, kFieldExcursionResolution) : std::nan("");
  s.mmPerDivision = std::isnan(mm) ? 0.1 : std::max(0.1, mm);
  return s;
}

int32_t BlCasSplDotRow(float spl, double centreDb, double dbPerDivision) {
  const double scale = 12.0 / std::max(dbPerDivision, 1.0);
  // One division is 12 rows and rows count downwards: at 5 dB per division and centre 90, a level
  // of 10 lands on row 60.
  const double y = 84.0 - scale * spl + scale * (centreDb - 90.0);
  return int32_t(std::clamp(y, 0.0, 240.0));
}

int32_t BlCasExcursionDotRow(float excursion, double mmPerDivision) {
  // At 0.5 mm per division a value of 5 lies 120 rows above the bottom, on row 120.
  const double y = 240.0 - (12.0 / std::max(mmPerDivision, 0.1)) * excursion;
  return int32_t(std::clamp(y, 0.0, 240.0));
}

int32_t ComputeBlCasFrequencySweep(const BlCasSink& sink) {
  BlCasDriver d;
  if (CurrentDriverRecord == nullptr || DeriveBlCasDriver(*CurrentDriverRecord, 344.4, d) != 0) {
    sink.Warn(kDriverParameterErrorText);
    return 0;
  }
  if (BlCasCurves == nullptr) return 0;
  const BlCasSweepScales scales =
      BlCasSweepScalesOf(WorkingDesign.cad_scale_texts, CurrentDriverRecord);
  const BlCasRunSettings settings = CurrentBlCasSettings();
  const BlCasMotor motor =
      BlCasSimulationMotor(d, BlCasModel(), settings.includeBl, settings.includeCas);

  float grid[kGridPoints];
  BuildBlCasSweepGrid(grid);
  // About 160 KB, kept on the heap instead of the stack.
  auto work = std::make_unique<BlCasSweepWork>();
  FillBlCasSweepWindow(*work);
  float distortion[kGridPoints];
  float* spl = BlCasCurves[kBlCasSweepSplSlot];
  float* excursion = BlCasCurves[kBlCasSweepExcursionSlot];
  float* thd = BlCasCurves[kBlCasSweepThdSlot];
  for (int32_t k = 0; k < kGridPoints; ++k) {
    const double f = grid[k];
    const BlCasSweepPoint p = RunBlCasSweepPoint(d, motor, settings.vin, f, *work);
    if (p.blownUp) {
      sink.Warn(kReduceTimeStepText);
      // Later entries of distortion are still unset at this point, so smoothing must not run.
      return 0;
    }
    distortion[k] = p.distortion;
    if (p.distortion > 0.0f && sink.text) {
      char line[64];
      // Dividing by 3 turns the stored figure into a percentage; the trailing blanks cover what a
      // longer earlier text left behind.
      std::snprintf(line, sizeof line, "Fo=%.1fHz, THD=%.1f %%    ", f, p.distortion / 3.0);
      sink.text(kBlCasSweepTextX, kBlCasSweepTextY, line);
    }
    spl[k] = p.spl;
    excursion[k] = p.excursion;
    // The raw value stands here until smoothing replaces it, which is why distortion keeps its own
    // copy as the input.
    thd[k] = p.distortion;
    if (sink.dot) {
      // 750 points share 480 columns, so neighbours can fall together: k = 0 and 1 both give
      // column 0, k = 749 gives 479.
      const int32_t x = int32_t(k * 0.64);
      sink.dot(x, BlCasSplDotRow(p.spl, scales.centreDb, scales.dbPerDivision), 0, 0, 196);
      sink.dot(x, BlCasExcursionDotRow(p.excursion, scales.mmPerDivision), 164, 0, 0);
    }
  }
  SmoothBlCasDistortion(distortion, thd);
  return 0;
}

}  // namespace kv
