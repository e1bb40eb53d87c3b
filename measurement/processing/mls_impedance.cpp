/*
 * Turns two-channel captures into an impedance curve. Capture processing deconvolves both channels
 * and shifts them by one common offset, and the tone evaluation yields the gain factor between the
 * inputs. The conversion then windows and transforms the global impulse channels, combines their
 * spectra at each grid frequency and stores the result in the current driver record and the curve
 * rings. It depends on nonzero peak indices in MlsRun and on the factor and texts in MlsSettings,
 * so a run has to come first. The lead resistance is averaged from the record's curve and is
 * subtracted by later conversions.
 */
#include "measurement/processing/mls_impedance.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "numerics/angle_factors.h"
#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/grid_spectrum.h"
#include "measurement/processing/impulse_to_spl.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/page_value_checks.h"
#include "numerics/fft.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using Cd = std::complex<double>;

constexpr int32_t kSpectrumColumnValues = 536000;

// Both grids are shared static storage that ConvertImpulseToZin clears and refills, so two
// conversions must not overlap.
GridPairs g_refGrid;  // RefGridSpectrum
GridPairs g_inGrid;   // InGridSpectrum

void Warn(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, "Kelvanora Message", plat::MbIcon::Warning);
}

// The clamp bounds the record at 8192 to 262144 points: order 16 gives 65536, while order 12 is
// raised to 13 and gives 8192.
int32_t ZinFftPoints() {
  return int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
}

// Channel c from `from` on, undoubled, at [50..]; the cycle's share added to
// `sum`, which the last cycle shows.
void AlignOnRefPeak(float* c, int32_t from, int32_t l, float perCycle, bool last, float* sum,
                    float* shifted) {
  // The shift goes through the scratch block because source and destination overlap within the
  // channel. With the Ref peak at 200, `from` is 190 and the peak lands at index 60.
  std::copy_n(c + from, l, shifted);
  std::fill_n(c, 50, 0.0f);
  std::copy_n(shifted, l, c + 50);
  // The sum is only added to, so it has to be zero before the first cycle. With four cycles each
  // adds a quarter, and the last one replaces the channel's own impulse with the average.
  for (int32_t m = 0; m < l; ++m) sum[m] += shifted[m] * perCycle;
  if (last) std::copy_n(sum, l, c + 50);
}

// Windowed channel from sample 52, transformed, taken at the grid frequencies (where the grid
// is finer than the bins, the windowed samples' transform at the grid frequency itself).
void ChannelOntoGrid(const float* channel, int32_t n, double rate, GridPairs& grid) {
  // The work array holds interleaved complex values: samples go to the even places, and the
  // clearing leaves the imaginary parts and everything past the window zero. Both channels pass
  // through this one array, so each must reach its grid before the next starts.
  float* fft = ImpulseWorkArray;
  std::fill_n(fft, kMlsChannelValues, 0.0f);
  const float* w = TimeWindowA;
  for (int32_t j = 0; j < n; ++j) fft[2 * j] = channel[kRefFirstSample + j] * w[j];
  ComplexFft(2 * n, -1, fft, nullptr, nullptr);
  GridMapping mapping;
  mapping.samples = channel + kRefFirstSample;
  mapping.window = w;
  mapping.count = n;
  SpectrumOntoGrid(fft, n, rate, mapping, grid);
}

}  // namespace

ZinProcessResult ProcessZinCapture(int32_t order, int32_t cycleCount, int32_t cycleCounter,
                                   int32_t scrollOrigin, const MlsWorkBuffers& b) {
  ZinProcessResult result;
  const int32_t l = (1 << order) - 1;
  // A cycle count of 0 is treated as 1, which avoids a division by zero.
  const float perCycle = 1.0f / float(std::max(cycleCount, 1));
  const bool last = cycleCounter >= cycleCount;
  for (int32_t slot : {kCalibrationRefSlot, kCalibrationInSlot})
    if (float* r = CurveSlot(slot)) r[kShownWord] = 0.0f;
  const int32_t p = DeconvolveChannel(b.ref, order, b);
  // Shifting by the peak less 10 needs a peak at 10 or beyond; a capture
  // without one holds no impulse.
  if (p < kZinLead) {
    // On this path In is never deconvolved and neither sum receives a share of this cycle.
    std::fill_n(b.ref, 2 * kMlsTableValues, 0.0f);
    std::fill_n(b.in, 2 * kMlsTableValues, 0.0f);
    WriteImpulsePreviews(b.ref, b.in, scrollOrigin);
    return result;
  }
  result.refPeakIndex = p;
  AlignOnRefPeak(b.ref, p - kZinLead, l, perCycle, last, b.refSum, b.fftWork);
  result.inPeakIndex = DeconvolveChannel(b.in, order, b);
  // In is shifted by the Ref peak, not by its own. Aligning each channel on its own peak would
  // remove the delay between them and falsify the phase of the impedance.
  AlignOnRefPeak(b.in, p - kZinLead, l, perCycle, last, b.inSum, b.fftWork);
  WriteImpulsePreviews(b.ref, b.in, scrollOrigin);
  return result;
}

float EvaluateCalibrationCapture(const MlsWorkBuffers& b) {
  MlsRun.refPeakLevel = MlsRun.inPeakLevel = 0.0f;
  for (int32_t slot : {kRefPreviewSlot, kInPreviewSlot})
    if (float* r = CurveSlot(slot)) r[kTimeShownWord] = 0.0f;
  // Both traces start at the same sample k, found on Ref alone. If Ref first exceeds 2000 at 412,
  // both are read from 412; without such a sample the start stays 3000, so the channels must
  // extend kGridCount values beyond that.
  int32_t k = 3000;
  for (int32_t i = 400; i < 3000; ++i)
    if (std::fabs(b.ref[i]) > 2000.0f) {
      k = i;
      break;
    }
  const struct {
    int32_t slot;
    const float* channel;
    float* level;
  } traces[] = {{kCalibrationRefSlot, b.ref, &MlsRun.refPeakLevel},
                {kCalibrationInSlot, b.in, &MlsRun.inPeakLevel}};
  for (const auto& t : traces) {
    float* r = CurveSlot(t.slot);
    for (int32_t i = 0; i < kGridCount; ++i) {
      const float v = t.channel[k + i];
      // The peak level is taken from the unscaled sample, and is still measured when the curve
      // slot is absent.
      if (r != nullptr) r[i] = v / 512.0f;
      *t.level = std::max(*t.level, std::fabs(v));
    }
    if (r != nullptr) r[kShownWord] = 1.0f;
  }
  // A silent Ref would divide by zero, so the previous factor is kept. Otherwise peaks of 9000 on
  // In and 10000 on Ref give 0.9.
  if (!(MlsRun.refPeakLevel > 0.0f)) return -1.0f;
  MlsSettings.zinCalibrationFactor = MlsRun.inPeakLevel / MlsRun.refPeakLevel;
  return MlsSettings.zinCalibrationFactor;
}

const char* ZinConversionRefusal() {
  if (MlsRun.refPeakIndex == 0 || MlsRun.inPeakIndex == 0) return kZinRegenerateText;
  const float f = MlsSettings.zinCalibrationFactor;
  // Written as a negated range so that a NaN factor is refused too.
  if (!(f >= 0.5f && f <= 2.0f)) return kZinFactorText;
  // Static because the caller receives a pointer into it; that text is valid only until the next
  // call.
  static std::string values;  // the refusal composed for the last check
  values = ZinValuesFault(MlsSettings.referenceResistorText, MlsSettings.leadResistanceText);
  if (!values.empty()) return values.c_str();
  // The width read whole, as its edit keeps it, up to the record's N - 1.
  values = WindowWidthRefusal(MlsSettings.windowWidthText, ZinFftPoints());
  if (!values.empty()) return values.c_str();
  if (CurrentDriverRecord == nullptr || ImpulseRefChannel == nullptr || TimeWindowA == nullptr ||
      ImpulseWorkArray == nullptr)
    return kZinRegenerateText;
  return nullptr;
}

// For example, with factor 1, Ref 3, In 1 and 180 ohms, the difference is 2, the quotient 0.5 and
// the magnitude 90 ohms.
ZinPoint ImpedanceFromSpectra(double refRe, double refIm, double inRe, double inIm, double factor,
                              double resistor) {
  // Z = R In / (f Ref - In): f = In gain / Ref gain brings the reference
  // onto the measurement channel's scale before the difference.
  const Cd in(inRe, inIm);
  const Cd diff = factor * Cd(refRe, refIm) - in;
  double d = std::norm(diff);
  // When the difference is zero its conjugate is zero as well, so the quotient becomes 0 instead
  // of NaN.
  if (d == 0.0) d = 1e-10;
  const Cd q = in * std::conj(diff) / d;
  ZinPoint z;
  // The small term keeps the magnitude at or above 1e-5 times the resistor.
  z.magnitude = std::sqrt(std::norm(q) + 1e-10) * resistor;
  const double u = q.real() == 0.0 ? 1e-8 : q.real();
  z.phase = std::atan2(q.imag(), u) * kCurveDegreesPerRadian;
  // A phase close to the +-180 wrap is replaced by 0: 175 becomes 0, while exactly 170 is kept.
  if (z.phase > 170.0 || z.phase < -170.0) z.phase = 0.0;
  return z;
}

bool ConvertImpulseToZin(plat::Hwnd owner) {
  if (const char* refusal = ZinConversionRefusal()) {
    // Compared by address, which works because ZinConversionRefusal returns this very constant; a
    // composed text never matches it.
    Warn(refusal == kZinRegenerateText ? plat::FindWindow("Frame") : owner, refusal);
    return false;
  }
  LastResultKind = 2;
  DriverRecord& d = *CurrentDriverRecord;
  std::fill_n(d.curves.impedance, kGridCount, 8.0f);
  std::fill_n(d.curves.impedance_phase, kGridCount, 0.0f);
  for (GridPairs* g : {&g_refGrid, &g_inGrid})
    for (auto& p : *g) p[0] = p[1] = 0.0f;
  plat::SetWaitCursor(true);
  // Has to precede the transforms, since ChannelOntoGrid multiplies the samples by TimeWindowA.
  GenerateMlsTimeWindows();
  const int32_t n = ZinFftPoints();
  const double rate = double(MlsRateHz(MlsSettings));
  ChannelOntoGrid(ImpulseRefChannel, n, rate, g_refGrid);
  ChannelOntoGrid(ImpulseInChannel, n, rate, g_inGrid);

  const double resistor = std::atof(MlsSettings.referenceResistorText);
  const double lead = std::atof(MlsSettings.leadResistanceText);
  float z[kGridCount], angle[kGridCount];
  for (int32_t i = 0; i < kGridCount; ++i) {
    const ZinPoint p = ImpedanceFromSpectra(g_refGrid[i][0], g_refGrid[i][1], g_inGrid[i][0],
                                            g_inGrid[i][1], MlsSettings.zinCalibrationFactor,
                                            resistor);
    // The lead is taken from the magnitude alone and the phase stays as computed. 8.2 less 0.3
    // gives 7.9, whereas 0.2 less 0.3 would be negative and is stored as 1e-9, so the curve stays
    // above zero.
    const double m = p.magnitude - lead;
    z[i] = m > 0.0 ? float(m) : 1e-9f;
    angle[i] = float(p.phase);
  }
  std::copy_n(z, kGridCount, d.curves.impedance);
  std::copy_n(angle, kGridCount, d.curves.impedance_phase);
  // Above the Nyquist frequency the grid holds the last bin's value: no measurement.
  NoteMeasuredBand(d.curves.impedance, d.curves.impedance_phase, rate / 2.0);
  if (MlsSettings.saveAsSystem == 1 && MeasuredSystemRow(3) != nullptr) {
    std::copy_n(z, kGridCount, MeasuredSystemRow(3));
    std::copy_n(angle, kGridCount, MeasuredSystemRow(4));
  }
  if (Preferences.useMlsAsTransfer == 1) {
    // Magnitude and degrees become rectangular parts: 8 ohms at 30 degrees gives about 6.93 and 4.
    // The valid flag is raised only after both arrays are filled.
    for (int32_t i = 0; i < kGridCount; ++i) {
      d.curves.impedance_real[i] = float(z[i] * std::cos(angle[i] * 0.0174532862792735));
      d.curves.impedance_imag[i] = float(z[i] * std::sin(angle[i] * 0.0174532862792735));
    }
    d.impedance_complex_valid = 1;
  }
  char legend[96];
  // Integer division shortens the rate, so 44100 Hz reads as 44kHz.
  std::snprintf(legend, sizeof legend, "MLS Sam=%dkHz, Len=%d, Smo=%s",
                int32_t(MlsRateHz(MlsSettings) / 1000), n,
                kSmoothingTexts[std::clamp(MlsSettings.smoothing, 0, kSmoothingCount - 1)]);
  const bool cycle = Preferences.integerSettings[kCycleColour] != 0;
  const int32_t rz = std::clamp(CurveRings[kGroupZin], 0, 9);
  const int32_t rp = std::clamp(CurveRings[kGroupZinPhase], 0, 9);
  StoreRingResult(kGroupZin, z, legend, MeasuredRingPen(cycle ? rz : 2, 2));
  // With colour cycling the phase pen runs one ahead of its ring index and wraps, so index 9 takes
  // pen 0; without it the pens are fixed at 2 and 3.
  StoreRingResult(kGroupZinPhase, angle, nullptr, MeasuredRingPen(cycle ? (rp + 1) % 10 : 3, 3));
  if (ShowFrequencyWindowZinPage != nullptr) ShowFrequencyWindowZinPage();
  for (float* block : {CepstrumWorkArrays[0], CepstrumWorkArrays[1], CepstrumWorkArrays[2]})
    if (block != nullptr) std::fill_n(block, kSpectrumColumnValues, 0.0f);
  plat::SetWaitCursor(false);
  RepaintChild(kWinDriverEditor);
  if (MlsSettings.autoRun == 1 && MlsRun.zinRunFlag == 1) {
    // The busy mark is cleared before the one-second timer is armed; without an owner window no
    // timer starts.
    WaveIoState.deviceBusy = 0;
    if (owner != nullptr) plat::SetTimer(owner, kZinAutoRunTimer, 1000);
  }
  return true;
}

double CalculateLeadResistance() {
  if (CurrentDriverRecord == nullptr) return 0.0;
  double sum = 0.0;
  int32_t count = 0;
  // The stored curve already has the lead text of its conversion subtracted, so the mean is the
  // full lead resistance only if that text was 0. Both band limits are exclusive, and with no grid
  // point inside them the result is 0.
  for (int32_t i = 0; i < kGridCount; ++i)
    if (FrequencyGrid[i] > 50.0f && FrequencyGrid[i] < 5000.0f) {
      sum += CurrentDriverRecord->curves.impedance[i];
      ++count;
    }
  const double mean = count > 0 ? sum / count : 0.0;
  std::snprintf(MlsSettings.leadResistanceText, kMlsTextSize, "%.4f", mean);
  return mean;
}

}  // namespace kv
