/*
 * Supplies the steps from which an enclosure's input impedance curves are built, plus a complete
 * small-signal run for a driver without a box. The values move through a Driver: read from the
 * record's texts, tested, scaled for isobaric and multi-driver use, then turned into loop
 * impedance, drive and voice coil terms at each grid point. Steps share global state (the grid,
 * the driver positions, the crossover transfer and the coefficient arrays), so the grid, the
 * positions and the scaling must be in place before the sweep. The result goes into the current
 * driver's curves, and the valid flag is set last.
 */
#include "enclosure/solver/impedance_model_frame.h"

#include <algorithm>

#include "baffle/diffraction_sums.h"
#include "enclosure/solver/port_resonance_branch.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/frequency_ranges.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::impedance_frame {

namespace {

const DriverRecord& Record() {
  return *CurrentDriverRecord;
}

double Value(int32_t offset) {
  return DriverTextValue(Record(), offset);
}

// The plots' grid from the system range codes: another screen may have left a grid of its
// own in FrequencyGrid.
void RebuildGrid() {
  const double start = RangeStartHz(FrequencyRangeCodes[0]);
  const double stop = RangeStopHz(FrequencyRangeCodes[1]);
  // The exponent runs from 1/kGridPoints to 1, so the first point lies one step above the start
  // and the last falls on the stop.
  for (int32_t i = 0; i < kGridPoints; ++i)
    FrequencyGrid[i] = float(start * std::pow(stop / start, double(i + 1) / kGridPoints));
}

// The factor 0.0001 on the squares is 0.01 on the length: positions in centimetres give metres,
// which PairCoupling needs.
float DriverDistance(int32_t a, int32_t b) {
  const float dx = DriverPositionTable[2 * a] - DriverPositionTable[2 * b];
  const float dy = DriverPositionTable[2 * a + 1] - DriverPositionTable[2 * b + 1];
  return std::sqrt(dx * dx * 0.0001f + dy * dy * 0.0001f);
}

// sqrt(sin(k d) / (k d) + 1), k = w / 344.
double PairCoupling(double w, double distance) {
  // The distance must be above zero, else sin(kd) / kd is 0/0; PlaceDrivers refuses such pairs
  // beforehand. The factor nears sqrt(2) for close drivers or low frequencies and 1 for large kd.
  const double kd = w * 0.0029069767 * distance;
  return std::sqrt(std::sin(kd) / kd + 1.0);
}

}  // namespace

void Vent::Set(double radius, double volume, double f, double cb, double wtune, double qp) {
  rv = radius;
  wt = wtune;
  sv = kModelPi * rv * rv;
  lv = (2354.0 * 2.0 * rv / (volume * f * f) - 0.7311) * 2.0 * rv + 0.5 * rv;
  cv = lv * sv / kRhoC2;
  rap0 = 1.0 / (wt * cb * qp);
  map0 = 1.0 / (wt * wt * cb);
  Reset();
}

// The speed sum must grow first, since both the resistance and the mass are taken from it. The
// mass falls from map0 towards map0 / 1.2; at vacc = 10 the factor is 1500 / 1700, about 0.88.
void Vent::Update(cd uv, double kt) {
  vacc += 0.1 * 1.414 * std::abs(uv / sv) * kt;
  rap = std::sqrt(8.0 * double(kAirViscosity) * 1.18 * wt) * (lv / (2.0 * rv) + vacc) / sv + rap0;
  const double v3 = vacc * vacc * vacc;
  map = map0 * (v3 + 500.0) / (1.2 * v3 + 500.0);
}

cd Vent::Stage(double w, double c) const {
  const cd branch(PortResonanceResistance(rap, w), PortResonanceReactance(w, c, lv, sv, cv));
  return Par(branch, Z(w));
}

// Halves a diameter in mm and converts it to metres. Two or four ports become one of equal total
// area, so two of 100 mm give about 0.0707 m. With no usable text the result is not above zero,
// which the caller has to refuse.
double PortRadius(const DriverRecord& r) {
  double rv = DriverTextValue(r, kFieldPortDiameter) * 0.0005;
  if (!(rv > 0)) rv = DriverTextValue(r, kFieldDualPortDiameter) * 1.414 * 0.0005;
  if (!(rv > 0)) rv = DriverTextValue(r, kFieldQuadPortDiameter) * 2.0 * 0.0005;
  return rv;
}

void ShowModelMessage(const char* text) {
  plat::MessageBox(WindowHandle(kWinDriverEditor), text, kFrameMessageTitle,
                   plat::MbIcon::Warning);
}

void PrepareRun() {
  RebuildGrid();
  const DriverRecord& r = Record();
  if (DriverInt(r, kFieldCrossoverOn) == 1 && EnclosureServices.solveCircuitResponse &&
      EnclosureServices.solveCircuitResponse() == 0)
    return;
  for (int32_t i = 0; i < kGridPoints; ++i) CircuitTransferBuffer[i] = {1.0f, 0.0f};
}

int32_t ReadDriver(Driver& d) {
  d.rg = Value(kFieldRg);
  d.fs = Value(kFieldFs);
  d.qms = Value(kFieldQms);
  d.qes = Value(kFieldQes);
  d.vas = Value(kFieldVas) * 0.001;
  d.diameter = Value(kFieldDiameter);
  d.r = d.diameter * 0.005;
  d.bl = Value(kFieldBl);
  d.re = Value(kFieldRe);
  d.pin = Value(kFieldPin);
  d.mms = Value(kFieldMms) * 0.001;
  d.zmin = Value(kFieldZmin);
  d.r5 = Value(kFieldModelR5) * 0.01;
  // A text that is not a number counts as out of range.
  for (double v : {d.fs, d.qes, d.qms, d.vas, d.r, d.bl, d.re, d.pin, d.mms, d.zmin})
    if (!(v > 0)) return 1;
  // Rg may be zero, unlike the values above; the comparison also refuses a NaN.
  return d.rg >= 0 ? 0 : 1;
}

int32_t SemiInductanceEntry(Driver& d) {
  const DriverRecord& r = Record();
  // These choices are stored for every coil model, because scaling, coupling and the coil
  // impedance read them later; the completeness test applies to the semi-inductance model alone.
  d.coilModel = DriverInt(r, kFieldVoiceCoilModel);
  d.configuration = DriverInt(r, kFieldConfiguration);
  d.isobaric = DriverInt(r, kFieldIsobaric) == 1;
  d.leb = double(DriverFloat(r, kFieldSemiLeb)) * 0.001;
  d.ke = double(DriverFloat(r, kFieldSemiKe));
  d.rss = double(DriverFloat(r, kFieldSemiRss));
  if (d.coilModel != kCoilSemiInductance) return 0;
  d.le = double(DriverFloat(r, kFieldSemiLe)) * 0.001;
  if (d.leb > 0 && d.ke > 0 && d.le > 0 && d.rss > 0) return 0;
  plat::MessageBox(FrameWindow, kSemiInductanceIncomplete, kFrameMessageTitle,
                   plat::MbIcon::Warning);
  return 1;
}

int32_t PlaceDrivers(const Driver& d) {
  const BaffleImage* baffle = BaffleRecord;
  for (int32_t k = 0; k < 4; ++k) {
    // Without a baffle all four positions are zero, so a pair or quad then fails the distance test
    // below.
    DriverPositionTable[2 * k] = baffle ? baffle->points[k].x : 0.0f;
    DriverPositionTable[2 * k + 1] = baffle ? baffle->points[k].y : 0.0f;
  }
  if (!(float(d.diameter) * 0.5f > 0.0f)) {
    ShowModelMessage(kDriverDiameterError);
    return 1;
  }
  bool bad = false;
  if (d.configuration == 1 || d.configuration == 2) bad = !(DriverDistance(0, 1) > 0.0f);
  // The quad is tested on the two distances that Coupling uses, 0-1 and 0-2.
  if (d.configuration == 3) bad = !(DriverDistance(0, 1) > 0.0f) || !(DriverDistance(0, 2) > 0.0f);
  if (bad) {
    ShowModelMessage(kDriverDistanceError);
    return 1;
  }
  return 0;
}

// Works on the radius, so Sd and the acoustic mass must be computed afterwards. Resonance is kept:
// for a pair Vas and Mms double and Sd doubles, so the compliance doubles while Mms / Sd^2 halves.
void ScaleDriver(Driver& d) {
  if (d.isobaric) {
    d.vas *= 0.5;
    d.mms *= 2.0;
  }
  static constexpr double kVas[4] = {1, 2, 2, 4}, kRadius[4] = {1, 1.4142, 1.4142, 2},
                          kPin[4] = {1, 1, 0.5, 0.5};
  // Guards the table lookups; an unknown configuration keeps the values of a single driver.
  if (d.configuration < 0 || d.configuration > 3) return;
  d.vas *= kVas[d.configuration];
  d.mms *= kVas[d.configuration];
  d.r *= kRadius[d.configuration];
  d.pin *= kPin[d.configuration];
}

double Coupling(const Driver& d, double w) {
  switch (d.configuration) {
    case 1:
    case 2:
      return PairCoupling(w, DriverDistance(0, 1));
    case 3:
      return PairCoupling(w, DriverDistance(0, 1)) * PairCoupling(w, DriverDistance(0, 2));
    default:
      return 1.0;
  }
}

int32_t CheckCoilHeat() {
  const DriverRecord& r = Record();
  if (!ThermalDataGiven(r)) return 0;
  const char* missing = MissingThermalValue(r, ThermalModelOptions{});
  if (missing == nullptr) return 0;
  ShowModelMessage(ThermalDataErrorText(missing).c_str());
  return 1;
}

void HotDriver(const Driver& d, double& re, double& bl0) {
  if (ComputePowerCompression() <= 0) {
    bl0 = double(PowerCompressionResult.blHot);
    re = double(PowerCompressionResult.reHot);
    // A hot Re of 6 ohms becomes 3 for configuration 1, 12 for 2 and stays 6 for 3.
    if (d.configuration == 1) re *= 0.5;
    if (d.configuration == 2) {
      re *= 2.0;
      bl0 *= 2.0;
    }
    if (d.configuration == 3) bl0 *= 2.0;
  } else {
    bl0 = Value(kFieldBl);
    re = Value(kFieldRe);
  }
  if (d.isobaric) re *= 0.5;
}

// Resonance and electrical Q are worked out anew from the compliance and BL of the pass, as
// MotorLaws changes both. The 0.01 on the power makes the drive a tenth of full pressure; with the
// callers' further 0.1 per pass, a hundred passes add up to the full excursion.
PassTerms DriverPass(const Driver& d, double w, double re, double bl, double cas) {
  const double fs = 1.0 / (kModelTwoPi * std::sqrt(d.mas * cas));
  PassTerms t;
  t.ws = kModelTwoPi * fs;
  const double qe = t.ws * d.mms * re / (bl * bl) * (d.rg + re) / re;
  const double ra = 1.0 / (t.ws * cas * d.qms) + 1.0 / (t.ws * cas * qe) +
                    kModelTwoPi * fs * fs * kRho / d.c;
  t.zd = {ra, w * d.mas - 1.0 / (w * cas)};
  t.pg = std::sqrt(0.01 * d.pin * (re + d.rg)) * bl / ((re + d.rg) * d.sd);
  return t;
}

// Starts from the rest values bl0 and cas0 each time, so the changes of successive passes don't
// compound. The compliance can reach zero or less at large excursion; RunModel ends its passes
// there.
void MotorLaws(double xacc, double bl0, double cas0, double& bl, double& cas) {
  const float* c = MotorNonlinearityCoefficients;
  bl = bl0 * (std::pow(xacc, double(c[2])) * c[4] + 1.0) /
       (std::pow(xacc, double(c[3])) * c[5] + 1.0);
  cas = cas0 * (1.0 - std::pow(xacc, double(c[6])) * c[8]) /
        (std::pow(xacc, double(c[7])) * c[9] + 1.0);
}

cd VoiceCoil(const Driver& d, double w, double re) {
  const float* c = SemiInductanceCoefficients;
  switch (d.coilModel) {
    case kCoilExpandedLR:
      // Just the series share of Re; the rest of this model comes from CoilSections, so the two
      // must be added.
      return cd(d.r5 * re, 0.0);
    case kCoilMotorImpedance:
      return {re + c[8] * std::pow(w, double(c[9])), c[10] * std::pow(w, double(c[11]))};
    case kCoilSemiInductance: {
      const cd jw(0.0, w);
      return re + jw * d.leb + Par(cd(d.rss, 0.0), Par(jw * d.le, d.ke * std::sqrt(jw)));
    }
    default:
      return re;
  }
}

cd CoilSections(const Driver& d, double w) {
  cd z;
  if (d.coilModel != kCoilExpandedLR) return z;
  const float* c = SemiInductanceCoefficients;
  // Resistances sit in c[0] to c[3], and their inductances four places further on.
  for (int32_t n = 0; n < 4; ++n) z += Par(cd(c[n], 0.0), cd(0.0, w * c[4 + n]));
  return z;
}

// Divides out the configuration factor: configuration 1 with a final factor of 0.5 gives 1,
// configuration 2 with a final factor of 1 gives 0.5.
double SectionScale(const Driver& d, double finalFactor) {
  const double configured = d.configuration == 1 ? 0.5 : d.configuration == 2 ? 2.0 : 1.0;
  return finalFactor / configured;
}

void StorePoint(int32_t i, cd z) {
  DriverRecordCurves& c = CurrentDriverRecord->curves;
  c.impedance_real[i] = float(z.real());
  c.impedance_imag[i] = float(z.imag());
  c.impedance[i] = float(std::sqrt(z.real() * z.real() + z.imag() * z.imag()));
  c.impedance_phase[i] = float(std::atan2(z.imag(), z.real()) * 57.2958);
}

// Call it after the last StorePoint; a refused run returns earlier and leaves the flag as it was.
void FinishRun() {
  CurrentDriverRecord->impedance_complex_valid = 1;
}

int32_t RunSmallSignalModel(bool tweeter) {
  RebuildGrid();
  Driver d;
  d.fs = Value(kFieldFs);
  d.qms = Value(kFieldQms);
  d.qes = Value(kFieldQes);
  d.re = Value(kFieldRe);
  d.r5 = Value(kFieldModelR5) * 0.01;
  for (double v : {d.fs, d.re, d.qms, d.qes})
    if (!(v > 0)) return 1;
  if (!tweeter) {
    d.vas = Value(kFieldVas) * 0.001;
    d.bl = Value(kFieldBl);
    d.diameter = Value(kFieldDiameter);
    // Diameter in cm to area in m^2: 20 cm gives about 0.0314.
    d.sd = kModelPi * d.diameter * d.diameter * 2.5e-5;
    for (double v : {d.diameter, d.bl, d.vas})
      if (!(v > 0)) return 1;
  }
  if (SemiInductanceEntry(d) != 0) return 1;
  if (CheckCoilHeat() != 0) return 1;
  if (ComputePowerCompression() <= 0) d.qes = double(PowerCompressionResult.qesHot);

  // The configuration: Re, and for the free-air driver Vas, Sd and BL.
  static constexpr double kRe[4] = {1, 0.5, 2, 1}, kVas[4] = {1, 2, 2, 4}, kBl[4] = {1, 1, 2, 2};
  const int32_t n = d.configuration >= 0 && d.configuration <= 3 ? d.configuration : 0;
  d.re *= kRe[n];
  double res, cmes, lces;
  // Needs Re after its configuration factor and Qes after heating. With Re 6, Qms 3 and Qes 0.5
  // the motional peak is 36 ohms.
  res = d.re * d.qms / d.qes;
  if (tweeter) {
    cmes = d.qes / (kModelTwoPi * d.fs * d.re);
    lces = d.re / (kModelTwoPi * d.fs * d.qes);
  } else {
    d.vas *= kVas[n];
    d.sd *= kVas[n];
    d.bl *= kBl[n];
    // The driver alone with the speed of sound of its data sheet.
    const double cas = d.vas / (kRho * 344.8 * 344.8);
    // The mass is derived from fs and the compliance rather than read from Mms, so cmes and lces
    // resonate at the typed fs.
    const double mas = 1.0 / (kModelTwoPi * kModelTwoPi * d.fs * d.fs * cas);
    cmes = mas * d.sd * d.sd / (d.bl * d.bl);
    lces = cas * d.bl * d.bl / (d.sd * d.sd);
  }
  if (ComputeSemiInductanceModel() != 0) return 1;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double w = kModelTwoPi * double(FrequencyGrid[i]);
    // A parallel resonant circuit: at fs the two reactive terms cancel and zm equals res.
    const cd zm = 1.0 / cd(1.0 / res, w * cmes - 1.0 / (w * lces));
    StorePoint(i, zm + VoiceCoil(d, w, d.re) + CoilSections(d, w));
  }
  FinishRun();
  return 0;
}

}  // namespace kv::impedance_frame
