// The skeleton of the distortion members: at each grid point the cone excursion is built up in
// 100 passes, each with the force factor and compliance of the excursion reached so far, and
// every pass adds its period of the motor-shaped sine to the waveform; the 64-point transform
// of that waveform gives the spectrum, the THD and the bars. The sealed member lives here too.
#include "enclosure/screens/thd_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "crossover/solver/circuit_transfer.h"
#include "records/record_text.h"
#include "enclosure/screens/calculator_pictures.h"
#include "enclosure/solver/enclosure_services.h"
#include "enclosure/solver/motor_nonlinearity.h"
#include "enclosure/solver/voice_coil_models.h"
#include "enclosure/screens/thd_engine_core.h"
#include "numerics/radix_two_fft.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"

namespace kv {

// Turns the current driver record into a THD curve, a bar spectrum and a legend line. RunThdMember
// calls the step functions here in order: crossover gains, parsing, baffle and heat checks,
// scaling and then RunThdLoop, which calls back into the load for its impedance and excursion.
// Steps hand data on through ThdDriver and through file-level arrays: SolveThdCrossover must fill
// crossoverGain before the loop reads it, and the loop refills waveform at each grid point.
// Because of that shared state, two runs must not overlap. The legend table lasts between runs and
// moves on only at the end of a drawn one.
ThdLegendTable ThdLegendState{};
// RunThdLoop writes this point by point and raises points as it goes; the spectrum is filled only
// after the last grid point.
ThdRunRecord ThdLastRun{};

// Clearing the rows also sets each x and y to 0, which DrawThdRunLegend takes as "no number on the
// curve". The threshold of 10 puts the first run's number at grid index 11 or later.
void ResetThdLegendState() {
  ThdLegendState = ThdLegendTable{};
  ThdLegendState.labelThreshold = 10;
}

namespace thd {

namespace {

constexpr int32_t kFieldBaffleWidth = 27959;
constexpr int32_t kFieldBaffleHeight = 27970;
constexpr int32_t kFieldDriverX1 = 27981;  // x1, y1, x2, y2, .. y4 11 bytes apart
constexpr float kMargin = 2.5f;            // cm from every baffle edge

// |T(i)| of the run.
float crossoverGain[kGridPoints];
// Elements 0..64: sample n of the waveform in element n; 1..64 are transformed.
ComplexPair waveform[kFftPoints + 1];

float Value(const DriverRecord& r, int32_t offset) {
  return float(DriverTextValue(r, offset));
}

// sin(n 2 pi / 64), n = 0..64.
struct SineTable {
  // One element more than a period, so that the samples line up with the transform, which starts
  // at element 1. Sample 64 closes the period and stands in for sample 0.
  float s[kFftPoints + 1];
  SineTable() {
    for (int32_t n = 0; n <= kFftPoints; ++n)
      s[n] = std::sin(float(n) * 2.0f * kPi / float(kFftPoints));
  }
};
const SineTable kSine;

// The motor's shape of the samples v = X sin_n, A = |v|. The mechanical model's powers
// A^P = X^P |sin_n|^P split into a factor of the pass and a table of the run, so a sample
// costs a few products instead of four exponentials.
class WaveShaper {
 public:
  // Keeps a reference to the terms, so the caller's MotorModelTerms must outlive the shaper. Only
  // model 0 needs the power table; it depends on the sine alone and is built once per run.
  explicit WaveShaper(const MotorModelTerms& t) : t_(t) {
    if (t_.model != 0) return;
    for (int32_t q = 0; q < 4; ++q)
      for (int32_t n = 0; n <= kFftPoints; ++n)
        power_[q][n] = Power(std::fabs(kSine.s[n]), t_.m[kExponent[q]]);
  }
  // The pass's excursion X (mm).
  void SetExcursion(float x) {
    // Stored before the early return because models 1 and 2 read x_ too. SetExcursion must come
    // before Accumulate in each pass. X must not be negative, since std::pow of a negative base
    // with a fractional exponent is NaN.
    x_ = x;
    if (t_.model != 0) return;
    for (int32_t q = 0; q < 4; ++q) scale_[q] = t_.m[kFactor[q]] * Power(x, t_.m[kExponent[q]]);
  }
  // Adds 0.2 w(v) of every sample to acc[0..64].
  void Accumulate(float* acc) const {
    // In each model the factor applied to v depends on |v| alone, so the second half period
    // mirrors the first with the opposite sign. The waveform therefore has even harmonics of zero
    // apart from rounding. Keep that in mind when adding a model with an asymmetric law. The
    // common 0.2 cancels in the THD, which is a ratio.
    const float* sn = kSine.s;
    switch (t_.model) {
      case 0: {
        const float a0 = scale_[0], a1 = scale_[1], a2 = scale_[2], a3 = scale_[3];
        const float* p0 = power_[0];
        const float* p1 = power_[1];
        const float* p2 = power_[2];
        const float* p3 = power_[3];
        for (int32_t n = 0; n <= kFftPoints; ++n)
          acc[n] += 0.2f * x_ * sn[n] * ((1.0f - a0 * p0[n]) * (1.0f - a2 * p2[n])) /
                    ((1.0f + a1 * p1[n]) * (1.0f + a3 * p3[n]));
        return;
      }
      case 1: {
        const VolterraTerms& g = t_.volterra;
        for (int32_t n = 0; n <= kFftPoints; ++n) {
          const float v = x_ * sn[n];
          const float a = 1.41f * std::fabs(v);
          acc[n] += 0.2f * v * (1.0f + g.b1 * a + g.b2 * a * a) * (1.0f - g.k1 * a - g.k2 * a * a);
        }
        return;
      }
      default: {
        const BlCasModelTerms& b = t_.blCas;
        for (int32_t n = 0; n <= kFftPoints; ++n) {
          const float v = x_ * sn[n];
          acc[n] += 0.2f * v * BlCasLawFactor(std::fabs(v) - b.bs, b.b1, b.b2, b.b4);
        }
        return;
      }
    }
  }

 private:
  // BL numerator and denominator, compliance numerator and denominator: exponent and factor.
  static constexpr int32_t kExponent[4] = {2, 3, 6, 7};
  static constexpr int32_t kFactor[4] = {4, 5, 8, 9};
  // a^p, with a^0 = 1 also at a = 0.
  static float Power(float a, float p) { return p == 0.0f ? 1.0f : std::pow(a, p); }

  // A reference, not a copy.
  const MotorModelTerms& t_;
  float x_ = 0.0f;
  float scale_[4] = {};
  float power_[4][kFftPoints + 1] = {};
};

float Coupling(float f, float distance) {
  const float u = kTwoPi * f * distance / 344.0f;
  return std::sqrt(1.0f + std::sin(u) / u);
}

// Bars, readouts and the THD of the transformed waveform; the THD, NaN when the fundamental is 0.
float DrawSpectrum(plat::Dc& bar, float f, float x) {
  // Runs for every grid point, so what stays on the bar picture at the end of a run belongs to the
  // last one. The two readouts are written before the fundamental is tested and appear even when
  // no bars do.
  bar.Rectangle(5, 3, 300, 170);
  char text[64];
  std::snprintf(text, sizeof text, "Fo = %.2f Hz", double(f));
  bar.TextOut(165, 10, text);
  std::snprintf(text, sizeof text, "Xmax = %.2f mm", double(x));
  bar.TextOut(165, 30, text);
  float mag[kFftPoints + 1];
  // The transform's elements count from 1: element 1 is the constant part, element 2 the
  // fundamental, and harmonic h sits at h + 1.
  for (int32_t k = 1; k <= kFftPoints; ++k)
    mag[k] = std::sqrt(waveform[k].re * waveform[k].re + waveform[k].im * waveform[k].im);
  float num = 0.0f, den = 0.0f;
  // Elements 3..31 are the harmonics 2..30; the divisor's elements start at the fundamental, so
  // the ratio refers to the signal's total and not to the fundamental alone. With a fundamental of
  // 10 and a single harmonic of 1, the result is 100 sqrt(1 / 101) = 9.95 %.
  for (int32_t k = 3; k <= 31; ++k) num += mag[k] * mag[k];
  for (int32_t k = 2; k <= 30; ++k) den += mag[k] * mag[k];
  const float fundamental = mag[2];
  // Without a fundamental the bars and the ratio have no meaning: none are drawn.
  if (!(fundamental > 0.0f) || !std::isfinite(fundamental) || !(den > 0.0f)) return std::nanf("");
  const plat::Brush oldBrush = bar.SelectBrush(SharedGdiObjects.BrushLightRed);
  for (int32_t k = 2; k <= 15; ++k) {
    // The fundamental's bar is 140 pixels high, with its top at 22; a harmonic a tenth as large
    // has its top at 148. The clamp to 6 keeps a tall bar inside the frame and keeps a non-finite
    // value away from the integer cast, which would be undefined.
    const float top = 162.0f - 140.0f * mag[k] / fundamental;
    const int32_t y = std::isfinite(top) && top > 6.0f ? int32_t(top) : 6;
    bar.Rectangle(16 * k + 10, y, 16 * k + 20, 162);
  }
  bar.SelectBrush(oldBrush);
  const float thd = 100.0f * std::sqrt(num / den);
  std::snprintf(text, sizeof text, "THD = %.2f %%", double(thd));
  bar.TextOut(165, 50, text);
  return thd;
}

}  // namespace

const DriverRecord* CurrentThdRecord() {
  return CurrentDriverRecord;
}

void ThdWarning(const char* text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning,
                   plat::MbButtons::Ok);
}

// Fills every gain on each call, so a run never sees the gains of an earlier one. The gain is the
// magnitude of the complex transfer; a missing record, a network switched off, a missing solver or
// buffer, or a nonzero solver result leaves it at 1.
void SolveThdCrossover() {
  const DriverRecord* r = CurrentThdRecord();
  bool solved = false;
  if (r != nullptr && DriverInt(*r, kFieldCrossoverOn) == 1 &&
      EnclosureServices.solveCircuitResponse != nullptr && CircuitTransferBuffer != nullptr)
    solved = EnclosureServices.solveCircuitResponse() == 0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const ComplexPair t = solved ? CircuitTransferBuffer[i] : ComplexPair{1.0f, 0.0f};
    crossoverGain[i] = std::sqrt(t.re * t.re + t.im * t.im);
  }
}

// Converts the texts to the units of the solver: the diameter in cm becomes a radius in m, so 20
// gives 0.1. All fields are filled even when the result is false, and WarnThdDriverData relies on
// that to name the bad ones. The comparisons are written so that a NaN fails them.
bool ParseThdDriver(const DriverRecord& r, bool motorGeometry, ThdDriver& d) {
  d.re = Value(r, kFieldRe);
  d.qes = Value(r, kFieldQes);
  d.bl = Value(r, kFieldBl);
  d.qms = Value(r, kFieldQms);
  d.vas = Value(r, kFieldVas) * 0.001f;
  d.r = Value(r, kFieldDiameter) * 0.005f;
  d.mms = Value(r, kFieldMms) * 0.001f;
  d.fs = Value(r, kFieldFs);
  d.gap = Value(r, kFieldGapHeight);
  d.coil = Value(r, kFieldCoilHeight);
  d.pin = Value(r, kFieldPin);
  d.rg = Value(r, kFieldRg);
  d.configuration = DriverInt(r, kFieldConfiguration);
  const int32_t model = DriverInt(r, kFieldMotorModel);
  const bool positive = d.fs > 0.0f && d.qes > 0.0f && d.qms > 0.0f && d.vas > 0.0f && d.r > 0.0f &&
                        d.bl > 0.0f && d.re > 0.0f && d.pin > 0.0f && d.mms > 0.0f && d.rg >= 0.0f;
  const bool geometry = !motorGeometry || (d.gap > 0.0f && d.coil > 0.0f);
  return positive && geometry && model >= 0 && model <= 2 && d.configuration >= 0 &&
         d.configuration <= 3;
}

// Parses again to see which values failed. This list has to match the conditions in
// ParseThdDriver: a new condition without an entry here would end in the last message, about the
// motor model or configuration.
void WarnThdDriverData(const DriverRecord& r, bool motorGeometry) {
  ThdDriver d;
  ParseThdDriver(r, motorGeometry, d);
  // The driver editor's and this dialog's labels of the texts the run needs above 0.
  const struct {
    const char* label;
    bool ok;
  } needs[] = {
      {"DC Resistance Re", d.re > 0.0f},
      {"Electrical Qe", d.qes > 0.0f},
      {"B*L Product", d.bl > 0.0f},
      {"Mechanical Qm", d.qms > 0.0f},
      {"Compliance Vas", d.vas > 0.0f},
      {"Effective Diam.", d.r > 0.0f},
      {"Dynamic Mass", d.mms > 0.0f},
      {"Free Air Res. Fs", d.fs > 0.0f},
      {"Magnetic Gap Height", !motorGeometry || d.gap > 0.0f},
      {"Voice Coil Height", !motorGeometry || d.coil > 0.0f},
      {"Pin [W]", d.pin > 0.0f},
  };
  std::string missing;
  for (const auto& need : needs) {
    if (need.ok) continue;
    missing += missing.empty() ? "" : ", ";
    missing += need.label;
  }
  std::string text;
  if (!missing.empty()) {
    // The comma between two labels selects the plural wording, so no label may contain a comma
    // itself.
    text = "THD Not Estimated:\n" + missing + (missing.find(',') == std::string::npos
                                                   ? " Must Be Above 0"
                                                   : " Must Each Be Above 0");
  } else if (!(d.rg >= 0.0f)) {
    text = "THD Not Estimated:\nRg Must Not Be Below 0";
  } else {
    text = "THD Not Estimated:\nUnknown Motor Model Or Driver Configuration";
  }
  ThdWarning(text.c_str());
}

// Checks the baffle size, then the spacings, then each driver's position, and stops at the first
// failure after one message. Sizes and positions are in cm, while d12 and d13 come out in metres.
// Configuration 0 leaves both distances as the caller set them.
bool CheckThdBaffle(const DriverRecord& r, int32_t configuration, float& d12, float& d13) {
  const float w = Value(r, kFieldBaffleWidth);
  const float h = Value(r, kFieldBaffleHeight);
  // The negated form also refuses NaN. The lower limit of 5 is twice kMargin: at that size the
  // only valid position is 2.5.
  if (!(w >= 5.0f && h >= 5.0f && w <= 200.0f && h <= 200.0f)) {
    ThdWarning("Enclosure Geometry Data Error");
    return false;
  }
  float x[4], y[4];
  for (int32_t n = 0; n < 4; ++n) {
    x[n] = Value(r, kFieldDriverX1 + 22 * n);
    y[n] = Value(r, kFieldDriverX1 + 22 * n + 11);
  }
  auto distance = [&](int32_t a, int32_t b) {
    // The factor 0.0001 turns cm² into m² under the root: offsets of 30 and 40 cm give sqrt(2500 *
    // 0.0001) = 0.5 m.
    return std::sqrt(((x[a] - x[b]) * (x[a] - x[b]) + (y[a] - y[b]) * (y[a] - y[b])) * 0.0001f);
  };
  const int32_t drivers = configuration == 0 ? 1 : configuration == 3 ? 4 : 2;
  if (configuration != 0) {
    d12 = distance(0, 1);
    // Pairs have no third driver; the 1.0 only lets them pass the test below, and RunThdLoop reads
    // d13 for configuration 3 alone.
    d13 = configuration == 3 ? distance(0, 2) : 1.0f;
    if (!(d12 > 0.0f) || !(d13 > 0.0f)) {
      ThdWarning("Driver's Distance Data Error");
      return false;
    }
  }
  for (int32_t n = 0; n < drivers; ++n) {
    const bool valid =
        x[n] >= kMargin && y[n] >= kMargin && x[n] <= w - kMargin && y[n] <= h - kMargin;
    if (!valid) {
      char text[40];
      std::snprintf(text, sizeof text, "Driver %d Geometry Data Error", int(n + 1));
      ThdWarning(text);
      return false;
    }
  }
  return true;
}

bool CheckThdHeat(const DriverRecord& r) {
  if (!ThermalDataGiven(r)) return true;
  const char* missing = MissingThermalValue(r, ThermalModelOptions{});
  if (missing == nullptr) return true;
  ThdWarning(ThermalDataErrorText(missing).c_str());
  return false;
}

// Changes the driver in place, so it must run exactly once, after parsing and before RunThdMember
// derives the cone area, acoustic mass and compliance. With Pin 100 W and 6 ohm per driver, Pin
// times resistance is 200 * 3, 50 * 12 and 100 * 6 for configurations 1 to 3. That is 600 each
// time, as for one driver, so the loop's drive stays the same.
void ScaleThdDriver(ThdDriver& d) {
  // Two in parallel: (Re + Rg) / 2 at the same voltage, so twice Pin; two in series: 2 (Re + Rg)
  // and twice BL at twice the voltage, each driver taking half of it (half Pin); four, two
  // series pairs in parallel: Re + Rg and twice BL at each string's voltage (Pin).
  switch (d.configuration) {
    case 1:
    case 2: {
      const float wiring = d.configuration == 1 ? 0.5f : 2.0f;
      d.vas *= 2.0f;
      d.mms *= 2.0f;
      // The radius grows by sqrt(2) so that the area doubles.
      d.r *= 1.4142f;
      d.reFactor = wiring;
      d.blFactor = d.configuration == 1 ? 1.0f : 2.0f;
      d.pin *= d.configuration == 1 ? 2.0f : 0.5f;
      break;
    }
    case 3:
      d.vas *= 4.0f;
      d.mms *= 4.0f;
      d.r *= 2.0f;
      d.blFactor = 2.0f;
      break;
    default:
      break;
  }
  d.re *= d.reFactor;
  d.rg *= d.reFactor;
  d.bl *= d.blFactor;
}

int32_t RunThdLoop(plat::Dc& curveDc, plat::Dc& barDc, const DriverRecord& r, const ThdDriver& d,
                   float d12, float d13, const ThdRunHooks& hooks) {
  const MotorModelTerms motor = CurrentMotorModelTerms(DriverInt(r, kFieldMotorModel));
  const bool includeBl = DriverInt(r, kFieldIncludeBl) != 0;
  const bool includeCas = DriverInt(r, kFieldIncludeCas) != 0;
  WaveShaper shaper(motor);
  // The hot coil does not depend on the frequency: one heating per run.
  float reHot = d.re, blHot = d.bl;
  if (ComputePowerCompression(r) == 0) {
    // The heating result describes one real driver, so it needs the same factors that
    // ScaleThdDriver has already applied to d. When the call fails, the scaled cold values stay in
    // use.
    reHot = PowerCompressionResult.reHot * d.reFactor;
    blHot = PowerCompressionResult.blHot * d.blFactor;
  }
  const float rt = reHot + d.rg;
  // The voltage of Pin into the cold coil: the hot one draws less current from it.
  const float drive = std::sqrt(0.01f * d.pin * (d.re + d.rg));

  const plat::Pen oldPen = curveDc.SelectPen(SharedGdiObjects.PenNavy1);
  int32_t x = 79;
  bool labelPlaced = false;
  float bl = d.bl;
  ThdLegendRow& row = ThdLegendState.rows[ThdLegendState.rowIndex];
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const float f = FrequencyGrid[i];
    ++x;
    const float w = kTwoPi * f;
    float k = 1.0f;
    if (d.configuration == 1 || d.configuration == 2) k = Coupling(f, d12);
    if (d.configuration == 3) k = Coupling(f, d12) * Coupling(f, d13);
    hooks.bin(hooks.load, d, f, w);
    float cas = d.cas0;
    float excursion = 0.0f;
    float acc[kFftPoints + 1] = {};
    const float gain = crossoverGain[i];
    for (int32_t pass = 0; pass < kPasses; ++pass) {
      const float fsNow = 1.0f / (kTwoPi * std::sqrt(d.mas * cas));
      const float wsNow = kTwoPi * fsNow;
      // Resonance and electrical Q are derived again in each pass, because the compliance and
      // force factor found at the previous excursion shift both. The losses in rd are the
      // suspension, the coil's electrical damping and the radiation term, in that order.
      const float qesNow = wsNow * d.mms * rt / (bl * bl);
      ThdPass p;
      p.w = w;
      p.f = f;
      p.k = k;
      p.gain = gain;
      p.rd = 1.0f / (wsNow * cas * d.qms) + 1.0f / (wsNow * cas * qesNow) +
             kTwoPi * fsNow * fsNow * kRho / d.c;
      p.xd = w * d.mas - 1.0f / (w * cas);
      p.pg = drive * bl / (rt * d.sd);
      const float xi = hooks.excursion(hooks.load, d, p);
      // With a weight of 0.1 on a tenth of the drive, a pass adds one hundredth of the full
      // excursion, and kPasses = 100 passes add up to all of it. The 1.414 turns the rms value
      // into a peak. If kPasses, the weight or the drive's 0.01 changes, the others must follow.
      excursion += hooks.weight * 1.414f * xi * gain;
      MotorAtExcursion(motor, excursion, blHot, d.cas0, includeBl, includeCas, bl, cas);
      if (!includeBl) bl = blHot;
      if (!includeCas) cas = d.cas0;
      // The negated test also stops on NaN. Passes already added stay in acc; if the very first
      // one stops here, the waveform is all zero, DrawSpectrum returns NaN and the curve gets a
      // mark at its top instead of a point.
      if (!(bl >= kBlCollapse)) break;
      shaper.SetExcursion(excursion);
      shaper.Accumulate(acc);
    }
    for (int32_t n = 0; n <= kFftPoints; ++n) waveform[n] = {acc[n], 0.0f};
    ComputeRadixTwoFft(waveform, kFftPoints, kFftForward);
    const float thd = DrawSpectrum(barDc, f, excursion);
    ThdLastRun.thd[i] = thd;
    ThdLastRun.excursion[i] = excursion;
    ThdLastRun.points = i + 1;

    // Three pixels per percent, measured up from y = 310: 10 % lies at 280 and 100 % at 10. Values
    // off this scale, and NaN, go to the other branch.
    const float yf = 310.0f - 3.0f * thd;
    if (std::isfinite(yf) && yf > 9.0f && yf < 310.0f && thd != 0.0f) {
      const int32_t yc = int32_t(yf);
      if (i == 0) curveDc.MoveTo(80, yc);
      curveDc.LineTo(x, yc);
      // Each finished run raises the threshold by 10, which staggers the numbers of overlaid
      // curves along the grid. Near the top edge the number is not lifted by 4 pixels.
      if (!labelPlaced && i > ThdLegendState.labelThreshold && x < 820) {
        row.x = x;
        row.y = yc < 17 ? yc : yc - 4;
        row.run = ThdLegendState.runCounter;
        labelPlaced = true;
      }
    } else {
      // A short dash at the top marks a point that cannot be plotted. It ends in the next column,
      // so a plotted point that follows is joined to it by a vertical stroke.
      curveDc.MoveTo(x - 1, 10);
      curveDc.LineTo(x + 1, 10);
    }
  }
  // The buffer still holds the transform of the last grid point. Taking element m + 1 puts
  // harmonic m at index m, with the constant part at 0.
  for (int32_t m = 0; m < kFftPoints; ++m)
    ThdLastRun.spectrum[m] = std::sqrt(waveform[m + 1].re * waveform[m + 1].re +
                                       waveform[m + 1].im * waveform[m + 1].im);
  curveDc.SelectPen(oldPen);
  // Must follow the loop: it draws the number position stored in this run's row and then moves the
  // table to the next row.
  DrawThdRunLegend(curveDc, barDc, hooks.legendCode);
  return 0;
}

// ---- The sealed box ---------------------------------------------------------------------
namespace {

struct SealedLoad : LoadBase {
  static constexpr bool kChecksMotorGeometry = true;
  static constexpr int32_t kLegendCode = 1;
  float vb{}, qb{};
  BoxRc box;
  bool Parse(const DriverRecord& r) {
    vb = Value(r, kFieldRearVb) * 0.001f;
    qb = Value(r, kFieldRearQb);
    return vb > 0.0f && qb >= 1.0f;
  }
  int32_t Constants(const ThdDriver& d) {
    // Resonance of the driver in the closed box, the frequency at which qb applies. Vas is already
    // multiplied by the driver count here. A Vas of 60 l in a 20 l box gives sqrt(3 + 1) = 2,
    // twice Fs.
    const float wc = kTwoPi * d.fs * std::sqrt(d.vas / vb + 1.0f);
    box = Box(vb, qb, wc);
    return -1;
  }
  Cf zb;
  // The box impedance depends on frequency but not on excursion, so it is computed once per grid
  // point and reused by all its passes.
  void Bin(const ThdDriver&, float, float w) { zb = box.Z(w); }
  float Excursion(const ThdDriver& d, const ThdPass& p) const { return SeriesExcursion(zb, d, p); }
};

}  // namespace

}  // namespace thd

int32_t DrawThdRunLegend(plat::Dc& curveDc, plat::Dc& barDc, int32_t legendCode) {
  static constexpr const char* kNames[] = {
      " Sealed, ", " Vented, ", " BP1, ",  " BP2, ",       " BP3, ",      " BP4, ",     " BP5, ",
      " PR, ",     " T-Line, ", " HORN, ", " TL-Vented, ", " U-Dipole, ", " H-Dipole, "};
  const plat::Pen oldPen = barDc.SelectPen(SharedGdiObjects.PenBlack1);
  barDc.Rectangle(310, 3, 450, 170);
  const plat::Font oldBarFont = barDc.SelectFont(plat::SystemFont());
  barDc.TextOut(330, 10, "Legend...", 9);
  // The font returned here is dropped on purpose: oldBarFont already holds the one to restore at
  // the end.
  barDc.SelectFont(SharedGdiObjects.FontHelv);
  const plat::Font oldCurveFont = curveDc.SelectFont(SharedGdiObjects.FontHelv);

  ThdLegendTable& t = ThdLegendState;
  ThdLegendRow& row = t.rows[t.rowIndex];
  const char* name = legendCode >= 1 && legendCode <= 13 ? kNames[legendCode - 1] : "";
  const std::string power = CurrentDriverRecord != nullptr
                                ? CutValue(DriverTextValue(*CurrentDriverRecord, kFieldPin), 5)
                                : CutValue(0.0, 5);
  // For run 0, a sealed box and 100 W this gives "0 Sealed, 100.0 W". A code outside 1..13 has an
  // empty name, and snprintf cuts a long line to the row's size.
  std::snprintf(row.text, sizeof row.text, "%d%s%s W", int(t.runCounter), name, power.c_str());
  char number[16];
  for (int32_t s = 0; s < kThdLegendRows; ++s) {
    barDc.TextOut(330, 35 + 12 * s, t.rows[s].text);
    if (t.rows[s].x > 0 && t.rows[s].y > 0) {
      std::snprintf(number, sizeof number, "%d", int(t.rows[s].run));
      curveDc.TextOut(t.rows[s].x, t.rows[s].y, number);
    }
  }
  ++t.runCounter;
  t.labelThreshold += 10;
  // After row 10 the index returns to 0, so the twelfth run replaces the oldest line while
  // runCounter keeps counting.
  t.rowIndex = t.rowIndex >= kThdLegendRows - 1 ? 0 : t.rowIndex + 1;
  curveDc.SelectFont(oldCurveFont);
  barDc.SelectFont(oldBarFont);
  barDc.SelectPen(oldPen);
  return 0;
}

int32_t ComputeSealedBoxThd(plat::Dc& curveDc, plat::Dc& barDc) {
  thd::SealedLoad load;
  return thd::RunThdMember(curveDc, barDc, load);
}

// The position in the table is the enclosure type, so the order is fixed. The legend codes of the
// sealed box and the two dipoles are their type plus 1, and kNames follows the same order.
ThdMember ThdMemberOfType(int32_t type) {
  static constexpr ThdMember kMembers[kThdEnclosureTypes] = {ComputeSealedBoxThd,
                                                             ComputeVentedBoxThd,
                                                             ComputeBp1Thd,
                                                             ComputeBp2Thd,
                                                             ComputeBp3Thd,
                                                             ComputeBp4Thd,
                                                             ComputeBp5Thd,
                                                             ComputePassiveRadiatorThd,
                                                             ComputeTransmissionLineThd,
                                                             ComputeHornThd,
                                                             ComputeTlVentedThd,
                                                             ComputeUDipoleThd,
                                                             ComputeHDipoleThd};
  return type >= 0 && type < kThdEnclosureTypes ? kMembers[type] : nullptr;
}

}  // namespace kv
