/*
 * Turns the impulse pair of a sweep measurement into SPL and phase, impedance, and harmonic and
 * distortion curves. The two main conversions first check the settings, then build the shared time
 * windows, transform the windowed impulses, bring the spectra onto the frequency grid and write
 * the driver record and the curve rings. The SPL conversion leaves its reference and correction
 * curves in g_essSplPasses, and the harmonics read them together with the new SPL curve, so the
 * harmonics must come after it. A returned text is a refusal, while null means either success or
 * that the needed storage does not exist.
 */
#include "measurement/processing/ess_conversions.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>

#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/impulse_to_spl.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/page_value_checks.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/room_capture.h"
#include "numerics/signals.h"
#include "records/project_record.h"
#include "numerics/fft.h"
#include "numerics/time_windows.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

// What the SPL conversion's passes leave: the harmonics take the reference out the same way.
SplPassCurves g_essSplPasses;

using Cd = std::complex<double>;
// Angle multiplies by this and Polar divides by it, so a phase comes through the round trip
// unchanged although the constant is rounded.
constexpr double kDeg = 57.288;
constexpr int32_t kWindowFloats = 1072000;
constexpr int32_t kHarmonicStart = 52;
// The first sample of both channels' window in the impedance conversion.
constexpr int32_t kZinWindowStart = 52;

// The floor is a power and keeps the logarithm finite: a zero value with a floor of 1e-17 reads
// -170 dB.
double Db(double re, double im, double floor) {
  return 10.0 * std::log10(re * re + im * im + floor);
}
double Angle(double re, double im, double zeroReal) {
  return std::atan2(im, re == 0.0 ? zeroReal : re) * kDeg;
}
Cd Polar(double db, double degrees) {
  return std::polar(std::pow(10.0, db / 20.0), degrees / kDeg);
}

// Gives the smallest order whose power of two reaches n: 65536 gives 16 and 65537 gives 17. n must
// not exceed 2^30, or the shift overflows.
int32_t LogTwo(int32_t n) {
  int32_t order = 0;
  while ((1 << order) < n) ++order;
  return order;
}

// The windowed impulse from `start` (zero outside the array), transformed:
// N points into ImpulseWorkArray.
float* WindowedSpectrum(const float* channel, int32_t start, const float* window, int32_t n) {
  // The result lives in the shared work array, so the next call overwrites it. A caller must
  // finish reading one channel's spectrum before asking for the other's.
  float* c = ImpulseWorkArray;
  std::fill_n(c, 2 * size_t(n), 0.0f);
  for (int32_t k = 0; k < n; ++k) {
    const int64_t at = int64_t(start) + k;
    const float v = at >= 0 && at < kWindowFloats ? channel[at] : 0.0f;
    // The fill above has already set the imaginary halves to 0, so just the real half of each pair
    // is written.
    c[2 * size_t(k)] = v * window[k];
  }
  ComplexFft(2 * n, -1, c, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  return c;
}

void ClearGrid(GridPairs& g, float a, float b) {
  for (auto& p : g) {
    p[0] = a;
    p[1] = b;
  }
}

// A refusal composed for the call, held until the next one.
std::string g_refusal;
const char* Held(std::string text) {
  g_refusal = std::move(text);
  return g_refusal.c_str();
}

// The common refusals of the conversions, in the order of the checks. The width text is
// checked as the MLS page checks its own: a text that is no whole number of at least 16
// samples is named in the range message.
const char* CheckWindows(const EssConversionSettings& s) {
  // A front window above 64 gets its fixed text before the general check, which would otherwise
  // answer with its own message.
  if (WholeTextInt(s.frontWindowText) > 64) return kEssFrontWindowText;
  if (std::string front = PageValueTextFault(PageValue::FrontWindow, s.frontWindowText);
      !front.empty())
    return Held(std::move(front));
  std::string width = WindowWidthRefusal(s.windowWidthText, EssAnalysisPoints(s.lengthIndex),
                                         kRearWindowTooLongText);
  if (!width.empty()) return Held(std::move(width));
  return nullptr;
}

const PenEntry& Pen(int32_t i) {
  return CurvePenEntry(i);
}

// Y divided by a calibration curve point.
Cd Calibrate(Cd y, const float (*curve)[2], int32_t j) {
  return y / Polar(curve[j][0], curve[j][1]);
}

}  // namespace

// The pointer leads straight into the bytes of the first project slot, so writing through it
// changes the project. It is null without that slot or for a row outside 0..9.
float* MeasuredSystemRow(int32_t row) {
  if (ProjectSlotRecords[0] == nullptr || row < 0 || row >= 10) return nullptr;
  return reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)->curve_rows[row].values;
}

void ClearMeasuredSystemRows() {
  if (ProjectSlotRecords[0] == nullptr) return;
  for (ProjectPolarRow& r : reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)->curve_rows) {
    std::fill(std::begin(r.values), std::end(r.values), 1e-16f);
    std::fill(std::begin(r.words), std::end(r.words), 0.0f);
  }
}

void BuildEssTimeWindows(const EssConversionSettings& s) {
  if (TimeWindowA == nullptr || TimeWindowB == nullptr) return;
  TimeWindowSettings w;
  w.type = s.windowType;
  w.windowLengthText = s.windowWidthText;
  w.preWindowLengthText = s.frontWindowText;
  w.preWindowOn = s.frontWindowOn;
  // The window generator takes its length as a power of two, so the analysis length is converted
  // to an order, and TimeWindowPoints is set from the same order to agree with it.
  w.mlsOrder = LogTwo(EssAnalysisPoints(s.lengthIndex));
  TimeWindowPoints = int64_t(1) << w.mlsOrder;
  GenerateTimeWindow(w, std::span<float>(TimeWindowA, kWindowFloats),
                     std::span<float>(TimeWindowB, kWindowFloats));
}

// The checks of the settings come before any change, and the peak check comes right after the
// windows are built because it needs window B. A refusal therefore leaves the driver record and
// the stored curves as they were, though a refusal by the peak check has already replaced the
// windows.
const char* EssImpulseToSpl(const EssConversionSettings& s) {
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr || ImpulseRefChannel == nullptr || TimeWindowA == nullptr) return nullptr;
  if (s.refFlag == 0 || s.inFlag == 0) return kEssGenerateFirstText;
  if (const char* refusal = CheckWindows(s)) return refusal;
  double addDb = 0.0;
  if (std::string offset = LevelOffsetTextFault(s.addDbText, &addDb); !offset.empty())
    return Held(std::move(offset));
  double calibrationDb = 0.0;
  if (std::string calibration = CalibrationTextFault(s.calibrationText, &calibrationDb);
      !calibration.empty())
    return Held(std::move(calibration));
  // The delay is a number here but its check takes text. Seventeen significant digits reproduce a
  // double exactly, so the value checked is the value used.
  char delay[40];
  std::snprintf(delay, sizeof delay, "%.17g", s.pulseDelayMs);
  if (std::string fault = PulseDelayTextFault(delay); !fault.empty()) return Held(std::move(fault));
  if (s.harmonics)
    if (std::string fault = LevelOffsetFault(s.harmonicsAddDb); !fault.empty())
      return Held(std::move(fault));
  const bool symmetric = s.windowType >= 5;
  const int32_t n = EssAnalysisPoints(s.lengthIndex);
  // A two-sided window reaches back to its peak, which the window's length for n places.
  const int64_t lead = WindowBLeadSamples(s.windowType, s.windowWidthText, n);
  if (s.windowStart < lead) return Held(SymmetricStartRefusal(lead, s.windowStart));

  const double fs = EssRateHz(s.rateIndex);
  // The check above keeps this from going negative. With a start of 500 and a lead of 200 the
  // window begins at sample 300, and inOrigin below becomes 200, the distance back to the chosen
  // start.
  const int64_t inStart = s.windowStart - lead;
  BuildEssTimeWindows(s);
  if (std::string miss = WindowPeakRefusal(ImpulseInChannel, kWindowFloats, inStart, TimeWindowB, n);
      !miss.empty())
    return Held(std::move(miss));
  LastResultKind = 1;  // the frequency window labels SPL and phase
  // The curves and the six harmonic levels are reset before the passes, so harmonics of an earlier
  // measurement do not remain when this run computes none.
  std::fill_n(d->curves.spl_db, kGridPoints, 1.0f);
  std::fill_n(d->curves.spl_phase, kGridPoints, 0.0f);
  if (EssCurveSlots != nullptr)
    for (int32_t b = 0; b < 6; ++b) std::fill_n(EssCurveSlots[b], kGridPoints, -210.0f);

  SplPassSettings p;
  p.n = n;
  p.rate = fs;
  p.fft = ImpulseWorkArray;
  p.halfWidth = GridSmoothingHalfWidth(s.smoothing);
  p.ref = ImpulseRefChannel;
  p.refValues = kWindowFloats;
  p.refWindow = TimeWindowA;
  p.symmetric = symmetric;
  p.in = ImpulseInChannel;
  p.inValues = kWindowFloats;
  p.inStart = inStart;
  p.inOrigin = s.windowStart - inStart;  // the start: a two-sided window reaches back before it
  p.inWindow = TimeWindowB;
  p.pulseDelaySeconds = s.pulseDelayMs / 1000.0;
  p.offsetDb = addDb + calibrationDb;
  if (s.mikeOn) p.mike = s.mike;
  if (s.preampOn) p.preamp = s.preamp;
  // The sweep excites nothing above its stop frequency, which lies below the Nyquist frequency.
  p.excitedTopHz = EssStopFrequency(s.rateIndex);
  // Besides the SPL and phase this fills g_essSplPasses, from which the harmonics take their
  // correction and reference phase.
  RunSplPasses(p, g_essSplPasses, d->curves.spl_db, d->curves.spl_phase);

  char legend[96];
  // The rate is cut to whole kHz, so 44100 shows as 44, and the length shown is half the transform
  // size: 65536 points read Len=32768.
  std::snprintf(legend, sizeof legend, "ESS Sam=%dkHz, Len=%d, Smo=%s", int32_t(fs) / 1000, n / 2,
                kSmoothingTexts[std::clamp(s.smoothing, 0, kSmoothingCount - 1)]);
  StoreMeasuredResponse({legend, SmoothingSpanOf(std::clamp(s.smoothing, 0, 5)), s.saveAsSystem,
                         s.complexWrite});
  if (s.harmonics) ComputeEssHarmonicResponses(s);
  return nullptr;
}

const char* EssImpulseToZin(const EssConversionSettings& s) {
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr || ImpulseRefChannel == nullptr || TimeWindowA == nullptr) return nullptr;
  if (s.refFlag == 0 || s.inFlag == 0) return kEssRegenerateText;
  // Written as a negated range so that a NaN factor, which fails both comparisons, is refused too.
  if (!(s.zinCalibrationFactor >= 0.5f && s.zinCalibrationFactor <= 2.0f)) return kEssZinFactorText;
  if (const char* refusal = CheckWindows(s)) return refusal;

  const int32_t n = EssAnalysisPoints(s.lengthIndex);
  const double fs = EssRateHz(s.rateIndex);
  constexpr double kTops[3] = {21000.0, 22500.0, 44000.0};
  const int32_t r = std::clamp(s.rateIndex, 0, 2);
  LastResultKind = 2;
  std::fill_n(d->curves.impedance, kGridPoints, 8.0f);
  std::fill_n(d->curves.impedance_phase, kGridPoints, 0.0f);
  GridPairs refGrid, inGrid;
  ClearGrid(refGrid, 0.0f, 0.0f);
  ClearGrid(inGrid, 0.0f, 0.0f);
  BuildEssTimeWindows(s);
  // The sweep leaves the bins above its stop frequency unexcited: no point reads past it, and
  // points from the rate's top (below the stop) on stay 0. A count of bins below n / 2 would
  // end the reading at a frequency that falls with the length (36.3 kHz at 96 kHz and 65,536
  // points) and hold the points above it flat.
  GridMapping mapping;
  mapping.topHz = kTops[r];
  // Dividing by the bin spacing and rounding down keeps the last bin at or below the stop. At 96
  // kHz and 65,536 points the spacing is about 1.465 Hz, so a stop of 45 kHz would give bin 30720.
  mapping.lastBin = int32_t(double(EssStopFrequency(r)) / (fs / n));
  mapping.window = TimeWindowA;
  mapping.count = n;
  mapping.samples = ImpulseRefChannel + kZinWindowStart;
  // Both channels are cut at the same sample with the same window, which keeps their relative
  // timing, and so the phase of the impedance, intact. The reference is mapped into refGrid before
  // the second transform reuses the work array.
  SpectrumOntoGrid(WindowedSpectrum(ImpulseRefChannel, kZinWindowStart, TimeWindowA, n), n, fs,
                   mapping, refGrid);
  mapping.samples = ImpulseInChannel + kZinWindowStart;
  SpectrumOntoGrid(WindowedSpectrum(ImpulseInChannel, kZinWindowStart, TimeWindowA, n), n, fs,
                   mapping, inGrid);
  float z[kGridPoints], angle[kGridPoints];
  for (int32_t j = 0; j < kGridPoints; ++j) {
    // Z = R V / (f Ref - V): the factor f = In gain / Ref gain scales the
    // reference channel onto the measurement channel before the difference.
    const Cd ref(refGrid[j][0], refGrid[j][1]);
    const Cd v(inGrid[j][0], inGrid[j][1]);
    const Cd diff = double(s.zinCalibrationFactor) * ref - v;
    double den = std::norm(diff);
    // Equal channels, including points where both grids are still 0, would divide by zero. As the
    // difference is 0 there, the quotient comes out 0 and not infinite.
    if (den == 0.0) den = 1e-10;
    // This is v / diff written with the conjugate. With a factor of 1, ref = 3 and v = 1 the
    // difference is 2 and the quotient 0.5, so the impedance is half the reference resistor.
    const Cd q = v * std::conj(diff) / den;
    const double mag = std::sqrt(std::norm(q) + 1e-10) * s.referenceResistor;
    double deg = Angle(q.real(), q.imag(), 1e-8);
    // A phase within 10 degrees of a half turn means a negative resistance, so it is stored as 0.
    if (deg > 170.0 || deg < -170.0) deg = 0.0;
    const double value = mag - s.leadResistance;
    // A lead resistance at or above the magnitude would leave zero or less; the tiny positive
    // value keeps the stored impedance above zero.
    z[j] = value > 0.0 ? float(value) : 1e-9f;
    angle[j] = float(deg);
    d->curves.impedance[j] = z[j];
    d->curves.impedance_phase[j] = angle[j];
    if (s.complexWrite) {
      d->curves.impedance_real[j] = float(mag * std::cos(deg * 0.0174532863));
      d->curves.impedance_imag[j] = float(mag * std::sin(deg * 0.0174532863));
    }
  }
  // Set after the loop, when the real and imaginary parts of all points are in place.
  if (s.complexWrite) d->impedance_complex_valid = 1;
  // From the rate's top on the points hold nothing the sweep measured.
  NoteMeasuredBand(d->curves.impedance, d->curves.impedance_phase, std::min(fs / 2.0, kTops[r]));
  if (s.saveAsSystem && MeasuredSystemRow(3) != nullptr) {
    std::copy_n(z, kGridPoints, MeasuredSystemRow(3));
    std::copy_n(angle, kGridPoints, MeasuredSystemRow(4));
  }
  char legend[96];
  std::snprintf(legend, sizeof legend, "ESS Sam=%dkHz, Len=%d, Smo=%s", int32_t(fs) / 1000, n / 2,
                kSmoothingTexts[std::clamp(s.smoothing, 0, kSmoothingCount - 1)]);
  // The pen is looked up from the ring index before the store advances it. The phase takes the
  // next pen, wrapping from 9 to 0, so the two curves of one measurement differ in colour while
  // their rings run in step.
  StoreRingResult(kGroupZin, z, legend, Pen(CurveRings[kGroupZin]));
  StoreRingResult(kGroupZinPhase, angle, nullptr, Pen((CurveRings[kGroupZinPhase] + 1) % 10));
  return nullptr;
}

// Returns 0 when the curves were written and 1 when nothing was computed. It relies on the passes
// and the SPL curve of an EssImpulseToSpl run with the same settings.
int32_t ComputeEssHarmonicResponses(const EssConversionSettings& s) {
  if (EssCurveSlots == nullptr || EssHarmonicArrays == nullptr || CurrentDriverRecord == nullptr)
    return 1;
  if (s.windowType >= 5) return 1;  // the page shows kEssSymmetricHarmonicsText
  const int32_t n = EssAnalysisPoints(s.lengthIndex);
  const double fs = EssRateHz(s.rateIndex);
  const double fTop = fs / 2.0;
  const int32_t h = GridSmoothingHalfWidth(s.smoothing);
  double addDb = 0.0, calibrationDb = 0.0;
  if (!LevelOffsetTextFault(s.addDbText, &addDb).empty() ||
      !CalibrationTextFault(s.calibrationText, &calibrationDb).empty() ||
      !LevelOffsetFault(s.harmonicsAddDb).empty())
    return 1;
  for (int32_t j = 0; j < 6; ++j) {
    const int32_t k = j + 2;
    // Becomes the first grid point at or above k times the lowest frequency: from a 20 Hz start
    // the second harmonic looks for 40 Hz. If there is none, 9999 makes the copy loop below do
    // nothing.
    int32_t ik = 9999;
    for (int32_t i = 0; i < kGridPoints; ++i)
      if (FrequencyGrid[i] >= k * FrequencyGrid[0]) {
        ik = i;
        break;
      }
    GridPairs grid{};
    const float* c = WindowedSpectrum(EssHarmonicArrays[j], kHarmonicStart, TimeWindowB, n);
    GridMapping mapping;
    mapping.topHz = fTop;
    SpectrumOntoGrid(c, n, fs, mapping, grid);
    grid[0][0] = 0.0f;  // point 0 is not copied from point 1
    grid[0][1] = 0.0f;
    float level[kGridPoints], phase[kGridPoints];
    // The mean is taken over complex values, so phase counts in the smoothing. With h = 2 it
    // covers points 2..747; points 0 and 1 then repeat point 2, and 748 and 749 repeat point 747,
    // because a full span does not fit there.
    for (int32_t l = h; l <= kGridPoints - 1 - h; ++l) {
      double re = 0.0, im = 0.0;
      for (int32_t i = l - h; i <= l + h; ++i) {
        re += grid[i][0];
        im += grid[i][1];
      }
      re /= 2 * h + 1;
      im /= 2 * h + 1;
      level[l] = float(Db(re, im, 1e-17));
      phase[l] = float(Angle(re, im, 1e-9));
    }
    for (int32_t l = 0; l < h; ++l) {
      level[l] = level[h];
      phase[l] = phase[h];
    }
    for (int32_t l = kGridPoints - h; l < kGridPoints; ++l) {
      level[l] = level[kGridPoints - 1 - h];
      phase[l] = phase[kGridPoints - 1 - h];
    }
    for (int32_t l = 0; l < kGridPoints; ++l) {
      // Adds the correction in dB and turns back by the reference's phase, which removes the
      // reference from the harmonic as it was removed from the SPL curve.
      const Cd q = std::polar(std::pow(10.0, g_essSplPasses.correction[l] / 20.0),
                              -g_essSplPasses.reference[l][1] / kDeg);
      Cd y = q * Polar(level[l], phase[l]);
      double db = Db(y.real(), y.imag(), 1e-17) + s.harmonicsAddDb + calibrationDb;
      double deg = Angle(y.real(), y.imag(), 1e-9);
      for (int32_t cal = 0; cal < 2; ++cal) {
        const bool on = cal == 0 ? s.mikeOn : s.preampOn;
        const float(*curve)[2] = cal == 0 ? s.mike : s.preamp;
        if (!on || curve == nullptr) continue;
        // The level divides in dB, exactly (no power floor under an offset far down).
        y = Calibrate(Polar(0.0, deg), curve, l);
        db -= double(curve[l][0]);
        deg = Angle(y.real(), y.imag(), 1e-9);
      }
      level[l] = float(db);
      phase[l] = float(deg);
    }
    float* lb = EssCurveSlots[j];
    // Block j holds the level of harmonic j + 2, and its phase lies seven blocks further on.
    float* pb = EssCurveSlots[j + 7];
    PutPenWords(lb + 751, Pen(j + 2));
    PutPenWords(pb + 751, Pen(j + 2));
    lb[kShownWord] = 1.0f;
    pb[kShownWord] = 1.0f;
    // Shifting down by ik plots each harmonic at the frequency that excited it, which works
    // because a ratio is a fixed distance on a logarithmic grid. With ik = 75, points 0..674 are
    // written; the level points above keep the -210 set by EssImpulseToSpl.
    for (int32_t m = 0; ik < kGridPoints && m <= kGridPoints - 1 - ik; ++m) {
      lb[m] = level[m + ik] - 90.0f;
      pb[m] = phase[m + ik];
    }
  }
  float* thd = EssCurveSlots[kEssThdBlock];
  const float* spl = CurrentDriverRecord->curves.spl_db;
  for (int32_t m = 0; m < kGridPoints; ++m) {
    // The display offset is taken out here, and the harmonics' own offset below, so neither
    // changes the distortion. The calibration term enters both powers alike and cancels in the
    // ratio; the 90 matches the one already subtracted from the harmonic levels.
    const double f = std::pow(10.0, (spl[m] - addDb + calibrationDb - 90.0) * 0.1);
    double sum = 0.0;
    for (int32_t j = 0; j < 6; ++j)
      sum += std::pow(10.0, (EssCurveSlots[j][m] - s.harmonicsAddDb + calibrationDb) * 0.1);
    // The ratio is harmonic power to total power, as an amplitude in percent: a fundamental of 1
    // with harmonics of 0.0001 gives about 1 percent. Where the second harmonic is at or below
    // -100, as in the unfilled upper points, the result is 0.
    thd[m] = EssCurveSlots[0][m] > -100.0f ? float(std::sqrt(sum / (f + sum) + 1e-13) * 100.0)
                                           : 0.0f;
  }
  thd[kShownWord] = 1.0f;
  PutPenWords(thd + 751, Pen(8));
  return 0;
}

}  // namespace kv
