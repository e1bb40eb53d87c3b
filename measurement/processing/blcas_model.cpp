/*
 * Simulates a moving-coil driver as three coupled equations for excursion, velocity and coil
 * current, and fills the buffers of a test tone. PrepareBlCasRun turns the current record's texts
 * into SI values and refuses unusable ones, BlCasSimulationMotor wraps the fitted terms,
 * BlCasIntegrator steps the state, and RecordBlCasRun samples the velocity until the run ends or
 * the state runs away. SimulateBlCasTransient chains these, then aligns the record and copies it
 * to its curve slot. The integrator only refers to its motor, so the motor must outlive it. The
 * tone is separate and keeps nothing but its running phase.
 */
#include "measurement/processing/blcas_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "measurement/processing/sine_test_tone.h"
#include "numerics/constants.h"
#include "platform/audio.h"
#include "records/record_text.h"
#include "shell/program_messages.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

double BlCasTonePhase = 0.0;

void BlCasSink::Warn(const char* text) const {
  if (message)
    message(text);
  else
    WarnFromFrame(text);
}

int32_t DeriveBlCasDriver(const DriverRecord& record, double speedOfSound, BlCasDriver& out) {
  const double re = DriverTextValue(record, kFieldRe);
  const double fs = DriverTextValue(record, kFieldFs);
  const double qe = DriverTextValue(record, kFieldQes);
  const double qm = DriverTextValue(record, kFieldQms);
  const double le = DriverTextValue(record, kFieldLe) * 0.001;
  const double bl = DriverTextValue(record, kFieldBl);
  // Centimetres of diameter become metres of radius: 25 cm gives 0.125.
  const double r = DriverTextValue(record, kFieldDiameter) * 0.005;
  const double vas = DriverTextValue(record, kFieldVas) * 0.001;
  const double vb = DriverTextValue(record, kFieldRearVb) * 0.001;
  // In the order of the checks; a NaN text fails too.
  const double values[] = {re, fs, qe, qm, le, bl, r, vas, vb};
  const double limits[] = {0.01, 0.01, 0.01, 0.01, 1e-6, 0.01, 0.01, 0.0001, 0.0001};
  // Infinity would pass the comparison, hence the isfinite test. Past this loop every value is
  // above zero, which the divisions below rely on.
  for (size_t k = 0; k < std::size(values); ++k)
    if (!(values[k] > limits[k]) || !std::isfinite(values[k])) return 1;
  out.re = re;
  out.le = le;
  out.bl = bl;
  out.sd = kExactPi * r * r;
  const double stiffness = out.sd * out.sd * 1.18 * speedOfSound * speedOfSound;
  // Driver and box compliance act in series: Vas 60 l with a 30 l box behaves as 20 l, so ct is
  // then a third of c0.
  out.ct = (vas * vb / (vas + vb)) / stiffness;
  out.c0 = vas / stiffness;
  // The definition Qe = 2 pi Fs Mms Re / BL^2 solved for the mass.
  out.mms = qe * bl * bl / (kExactTwoPi * fs * re);
  // Qm is the free-air figure, so the loss it stands for is formed with the free-air
  // compliance: the box adds stiffness, not damping.
  out.rms = 1.0 / (qm * kExactTwoPi * fs * out.c0);
  return 0;
}

void BlCasMotor::At(double x, double& bl, double& cas) const {
  float b = bl0, c = cas0;
  // The excursion is handed over in millimetres and single precision: x = 0.002 goes in as 2.0.
  MotorAtExcursion(terms, float(1000.0 * x), bl0, cas0, withBl, withCas, b, c);
  bl = b;
  cas = c;
  // The integrator divides by cas, so a fitted curve that falls to zero or below far from rest
  // must not get through. A NaN passes both comparisons and spreads into the state, where
  // BlCasBlownUp catches it.
  if (bl < blFloor) bl = blFloor;
  if (cas < casFloor) cas = casFloor;
}

BlCasMotor BlCasSimulationMotor(const BlCasDriver& d, const BlCasModelTerms& terms, bool withBl,
                                bool withCas) {
  BlCasMotor m;
  m.terms.model = 2;
  m.terms.blCas = terms;
  m.bl0 = float(d.bl);
  m.cas0 = float(d.ct);
  m.withBl = withBl;
  m.withCas = withCas;
  m.blFloor = withBl ? 0.01 * d.bl : 0.0;
  m.casFloor = withCas ? 0.01 * d.ct : 0.0;
  return m;
}

int32_t BlCasSubsteps(double dt, double re, double le) {
  const double r = dt * re / le;
  // With dt 0.000125 s and Re 6.4 ohm, an Le of 1 mH gives r = 0.8 and one step; 0.1 mH gives r =
  // 8, and 8 / 2.5 = 3.2 rounds up to 4 substeps.
  if (!(r > kBlCasStableStep)) return 1;
  const double m = std::ceil(r / kBlCasStableStep);
  // One above the maximum tells the caller that the step is too long, and keeps a huge or infinite
  // m out of the integer conversion.
  return m > double(kBlCasMaxSubsteps) ? kBlCasMaxSubsteps + 1 : int32_t(m);
}

// The driver is reduced to coefficients here and is not needed afterwards. PrepareBlCasRun refuses
// a count above the maximum before it gets this far; the sweep does not ask first, so there the
// cap bounds the work.
BlCasIntegrator::BlCasIntegrator(const BlCasDriver& driver, const BlCasMotor& motor, double vin,
                                 double f, double dt)
    : motor_(motor),
      invLe_(1.0 / driver.le),
      reOverLe_(-driver.re / driver.le),
      rmsOverM_(-driver.rms / driver.mms),
      invM_(1.0 / driver.mms),
      vin_(vin),
      phasePerStep_(kExactTwoPi * f * dt),
      substeps_(std::min(BlCasSubsteps(dt, driver.re, driver.le), kBlCasMaxSubsteps)) {
  // Set in the body because substeps_ is declared after m_ and h_: in the initialiser list they
  // would read it before it has a value.
  m_ = substeps_;
  h_ = dt / m_;
}

// The drive's phase comes from the step number instead of a running sum, so no rounding builds up,
// but the caller must pass n without gaps. With 4 substeps, step 10 has its second substep start
// at 10.25, with its midpoint at 10.375 and its end at 10.5.
void BlCasIntegrator::Step(BlCasState& s, double n) const {
  for (int32_t j = 0; j < substeps_; ++j) {
    // With one substep these are n, n + 0.5 and n + 1.
    const double t0 = substeps_ == 1 ? n : n + j / m_;
    const double u0 = vin_ * std::sin(phasePerStep_ * t0);
    const double uh = vin_ * std::sin(phasePerStep_ * (t0 + 0.5 / m_));
    const double u1 = vin_ * std::sin(phasePerStep_ * (t0 + 1.0 / m_));
    const double h = h_;
    // The right-hand side with BL and Cas at the stage's own excursion: held over the step,
    // they would make the method first-order in the motor's non-linearity.
    auto rhs = [&](double x, double v, double i, double u, double& dv, double& di) {
      double bl, cas;
      motor_.At(x, bl, cas);
      // Force BL i against the suspension x / Cas, then the loss, whose minus sign is already in
      // rmsOverM_. The same BL returns as back EMF in the next line, and reOverLe_ is negative
      // too.
      dv = (bl * i - x / cas) * invM_ + rmsOverM_ * v;
      di = invLe_ * u + reOverLe_ * i - bl * invLe_ * v;
    };
    double dv, di;
    rhs(s.x, s.v, s.i, u0, dv, di);
    // The slope of x is v itself, so rhs returns only the other two slopes.
    const double k1x = h * s.v, k1v = h * dv, k1i = h * di;
    const double x2 = s.x + 0.5 * k1x, v2 = s.v + 0.5 * k1v, i2 = s.i + 0.5 * k1i;
    rhs(x2, v2, i2, uh, dv, di);
    const double k2x = h * v2, k2v = h * dv, k2i = h * di;
    const double x3 = s.x + 0.5 * k2x, v3 = s.v + 0.5 * k2v, i3 = s.i + 0.5 * k2i;
    rhs(x3, v3, i3, uh, dv, di);
    const double k3x = h * v3, k3v = h * dv, k3i = h * di;
    const double x4 = s.x + k3x, v4 = s.v + k3v, i4 = s.i + k3i;
    rhs(x4, v4, i4, u1, dv, di);
    const double k4x = h * v4, k4v = h * dv, k4i = h * di;
    // The state changes only here, after all four stages have started from the same s.
    s.x += (k1x + 2.0 * k2x + 2.0 * k3x + k4x) / 6.0;
    s.v += (k1v + 2.0 * k2v + 2.0 * k3v + k4v) / 6.0;
    s.i += (k1i + 2.0 * k2i + 2.0 * k3i + k4i) / 6.0;
  }
}

bool BlCasBlownUp(const BlCasState& s) {
  // The negated comparison makes a NaN count as blown up; a plain greater-than would let it pass.
  auto bad = [](double q) { return !(std::fabs(q) <= kBlCasBlowUpLimit); };
  return bad(s.x) || bad(s.v) || bad(s.i);
}

int32_t AlignBlCasRecord(float* samples) {
  for (int32_t j = 1; j < kBlCasRecordLength; ++j) {
    // Both comparisons are strict, so a rise that lands exactly on zero, as in -0.2, 0, 0.3, is
    // not taken as a crossing.
    if (samples[j - 1] < 0.0f && samples[j] > 0.0f) {
      // The ranges overlap, hence memmove. The shift is at most 749, so at least 751 samples move
      // and the 750 kept are all real ones; the last j places keep their old values.
      std::memmove(samples, samples + j, sizeof(float) * size_t(kBlCasRecordSteps - j));
      return j;
    }
  }
  return 0;
}

BlCasRunSettings CurrentBlCasSettings() {
  BlCasRunSettings s;
  const PreferencesRecord* p = PreferencesRecordPtr;
  if (p == nullptr) return s;
  float vin;
  std::memcpy(&vin, &p->blCasModelWords[kBlCasVinWord], sizeof vin);
  s.vin = vin;
  s.nonlinearVin = p->blCasNonlinearVin.value;
  s.systemGain = p->blCasSystemGain;
  // The texts are not copied: the settings point into the preferences record and show later
  // changes to it.
  s.frequencyText = p->blCasSimulationFrequencyText;
  s.frequencyBytes = sizeof p->blCasSimulationFrequencyText;
  s.timeStepText = p->blCasTimeStepText;
  s.timeStepBytes = sizeof p->blCasTimeStepText;
  s.includeCas = p->blCasIncludeCas == 1;
  s.includeBl = p->blCasIncludeBl == 1;
  return s;
}

std::string BlCasTimeStepTextFault(const char* text, size_t capacity, double& dt) {
  const std::string t(FieldText(text, capacity));
  return ValueTextFault("Time Step", t.c_str(), kBlCasShortestStep, kBlCasLongestStep, "s", &dt);
}

// After a false return the record is filled only up to the failing step and reachMm is untouched.
// Sample n is the velocity at the end of step n, so the state of rest is not recorded.
bool RecordBlCasRun(const BlCasIntegrator& run, double systemGain, double velocityLimit,
                    float* record, double* reachMm) {
  const double scale = systemGain * kBlCasRecordScale;
  BlCasState s;
  double reach = 0.0;
  for (int32_t n = 0; n < kBlCasRecordSteps; ++n) {
    run.Step(s, double(n));
    if (BlCasBlownUp(s) || !(std::fabs(s.v) <= velocityLimit)) return false;
    record[n] = float(scale * s.v);
    reach = std::max(reach, std::fabs(s.x));
  }
  if (reachMm != nullptr) *reachMm = 1000.0 * reach;
  return true;
}

int32_t PrepareBlCasRun(const BlCasSink& sink, double speedOfSound, BlCasDriver& driver,
                        BlCasRunSettings& settings, double& dt) {
  if (CurrentDriverRecord == nullptr ||
      DeriveBlCasDriver(*CurrentDriverRecord, speedOfSound, driver) != 0) {
    sink.Warn(kDriverParameterErrorText);
    return kBlCasDriverRefused;
  }
  settings = CurrentBlCasSettings();
  if (const std::string fault =
          BlCasTimeStepTextFault(settings.timeStepText, settings.timeStepBytes, dt);
      !fault.empty()) {
    sink.Warn(fault.c_str());
    return kBlCasStepRefused;
  }
  // Tested before an integrator is built, since its constructor would silently cap the count.
  if (BlCasSubsteps(dt, driver.re, driver.le) > kBlCasMaxSubsteps) {
    sink.Warn(kReduceTimeStepText);
    return kBlCasStepRefused;
  }
  return 0;
}

int32_t SimulateBlCasTransient(const BlCasSink& sink) {
  BlCasDriver d;
  BlCasRunSettings settings;
  double dt = 0.0;
  const int32_t prepared = PrepareBlCasRun(sink, 344.4, d, settings, dt);
  if (prepared != 0) return prepared == kBlCasDriverRefused ? 1 : 0;
  const double f = ParseFieldNumber(settings.frequencyText, settings.frequencyBytes);
  const BlCasMotor motor =
      BlCasSimulationMotor(d, BlCasModel(), settings.includeBl, settings.includeCas);
  const BlCasIntegrator run(d, motor, settings.vin, f, dt);
  float record[kBlCasRecordSteps];
  // The run fills a local array, so a failure leaves the curve slot as it was. The limit passed
  // equals the one in BlCasBlownUp and adds no stricter test.
  if (!RecordBlCasRun(run, settings.systemGain, kBlCasBlowUpLimit, record)) {
    sink.Warn(kReduceTimeStepText);
    return 0;
  }
  AlignBlCasRecord(record);
  if (BlCasCurves != nullptr)
    std::copy_n(record, kBlCasRecordLength, BlCasCurves[kBlCasTransientSlot]);
  return 0;
}

void FillBlCasTestTone(void* buffer, float frequency, int32_t frames) {
  SineTestToneLevel level;
  level.volume = std::clamp(Preferences.integerSettings[kBlCasVolume], 0, 100);
  // The stored index is limited before the lookup, so a damaged preference still selects one of
  // the eight rates.
  level.rate = double(
      plat::SampleRateOfIndex(std::clamp(Preferences.integerSettings[kBlCasSampleRateIndex], 0, 7)));
  level.wide = Preferences.sampleWidth != 0;
  FillSineTestTone(buffer, frequency, frames, level, BlCasTonePhase);
}

}  // namespace kv
