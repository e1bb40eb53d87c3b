// A polar run: the ducts and the driver at the polar frequency with small-signal values (no
// excursion passes; the voice coil's inductance where "Include Le" asks for it, as in the
// response), then a listening point moved round the frame. Only
// the two opening paths change with the angle: the driver, the ducts, the cone's ring factor,
// the diffraction around the drivers and the crossover are taken once per run.
#include "enclosure/solver/dipole_polar_runs.h"

#include <cmath>
#include <complex>
#include <cstdio>

#include "crossover/solver/curve_history.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "enclosure/solver/member_engine.h"
#include "numerics/constants.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

int32_t DipolePolarRunIndex[2] = {0, 0};

namespace {

using cd = std::complex<double>;

constexpr double kRho = 1.18;
constexpr double kC = 344.0;
constexpr double kPolarTwoPi = kExactTwoPi;
constexpr double kPolarPi = kExactPi;
constexpr double kPolarScale = double(kHalfSpaceLevel);
constexpr double kLevelFloor = 1e-16;
constexpr int32_t kPolarPen = 0;  // the "SPL Curve" curve pen
// The drivers sharing the frame's ducts, and each one's share of the input power (series
// drivers take half the voltage), by configuration 0..3.
constexpr double kDriverCount[4] = {1.0, 2.0, 2.0, 4.0};
constexpr double kPinFactor[4] = {1.0, 1.0, 0.25, 0.25};

int32_t IndexSlot(DipoleFrame frame) {
  return frame == DipoleFrame::H ? kDipoleRunIndexH : kDipoleRunIndexU;
}

int32_t WrappedRun(int32_t run) {
  return ((run % kDipoleRunsPerFrame) + kDipoleRunsPerFrame) % kDipoleRunsPerFrame;
}

double Text(const DriverRecord& r, int32_t field) {
  return DriverTextValue(r, field);
}

// The grid point of the polar frequency: the one before the first grid frequency that reaches
// it, 0 below the grid, the last above it.
int32_t PolarGridIndex(double f) {
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (double(FrequencyGrid[i]) >= f) return i == 0 ? 0 : i - 1;
  return kGridPoints - 1;
}

cd Conj(const ComplexPair& k) {
  return {double(k.re), -double(k.im)};
}

// The sum of the conjugate ring factors of the drivers of a configuration at bin i.
cd ConeFactor(int32_t configuration, int32_t i) {
  const float* p = DriverPositionTable;
  const float f = FrequencyGrid[i];
  float pair[2];
  auto factor = [&](float cx, float cy, int32_t k) {
    return Conj(SumDipoleRingPaths(pair, f, cx, cy, p[2 * k], p[2 * k + 1]));
  };
  if (configuration == 1 || configuration == 2) {
    const float mx = (p[0] + p[2]) * 0.5f, my = (p[1] + p[3]) * 0.5f;
    return factor(mx, my, 0) + factor(mx, my, 1);
  }
  if (configuration == 3) {
    const float mx = (p[0] + p[6]) * 0.5f, my = (p[3] + p[5]) * 0.5f;
    return factor(mx, my, 0) + factor(mx, my, 1) + factor(mx, my, 2) + factor(mx, my, 3);
  }
  return factor(p[0], p[1], 0);
}

// The diffraction around the drivers (averaged over the frame's opening), as the mean over the
// drivers: ConeFactor has counted each driver once already. 1 without diffraction.
cd DriverPlacement(bool diffraction, int32_t configuration, float discCm, int32_t i) {
  if (!diffraction) return 1.0;
  const int32_t drivers =
      configuration == 3 ? 4 : (configuration == 1 || configuration == 2 ? 2 : 1);
  cd sum;
  for (int32_t k = 0; k < drivers; ++k) {
    const ComplexPair m = member_engine::ConeDiscMean(DriverPositionTable[2 * k],
                                                      DriverPositionTable[2 * k + 1], discCm, i);
    sum += cd(m.re, m.im);
  }
  return sum / double(drivers);
}

// The driver values the coil's damping reads: the cone area and the series resistance.
member_engine::DriverValues<double> PolarDriver(double sd, double rg) {
  member_engine::DriverValues<double> d;
  d.sd = sd;
  d.rg = rg;
  return d;
}

// The voice coil at w: the coil of the run, the one the impedance curve shows, as the dipole
// members take it (an isobaric pair's compound coil half the single one).
cd PolarVoiceCoil(const DriverRecord& r, double w, double re, bool isobaric) {
  member_engine::DriverValues<double> d;
  d.coilModel = DriverInt(r, kFieldVoiceCoilModel);
  d.configuration = DriverInt(r, kFieldConfiguration);
  d.isobaric = isobaric;
  const member_engine::Cx<double> z = member_engine::ResolveRunCoil(d).Z(w, re);
  return {z.re, z.im};
}

int32_t RunPolar(DipoleFrame frame) {
  if (CurrentDriverRecord == nullptr || DipolePolarStore == nullptr) return 1;
  const ComplexPair* hx = member_engine::CrossoverTransfer();
  const DriverRecord& r = *CurrentDriverRecord;

  double rg = Text(r, kFieldRg), fs = Text(r, kFieldFs), qes = Text(r, kFieldQes);
  double qms = Text(r, kFieldQms), vas = Text(r, kFieldVas) * 0.001;
  const double diameter = Text(r, kFieldDiameter);
  double a = diameter * 0.005, bl = Text(r, kFieldBl), re = Text(r, kFieldRe);
  double pin = Text(r, kFieldPin), mms = Text(r, kFieldMms) * 0.001;
  const double le = Text(r, kFieldLe);
  const double f = Text(r, kFieldTimePolarFrequency);  // NaN when its range refuses it
  const DipoleFrameTexts<double> texts = ReadDipoleFrameTexts<double>(r, frame);
  // A value that is not a number counts as out of range.
  for (double v : {fs, qes, qms, vas, a, bl, re, pin, mms, le, f})
    if (!(v > 0.0)) return 1;
  if (!(rg >= 0.0) || pin > 10000.0 || !DipoleFrameTextsValid(texts, false)) return 1;
  if (DipoleFrameOverLimit(texts)) {
    ShowEnclosureMessage(kDipoleOverstuffed);
    return 1;
  }

  const BaffleImage* baffle = BaffleRecord;
  for (int32_t k = 0; k < 4; ++k) {
    DriverPositionTable[2 * k] = baffle ? baffle->points[k].x : 0.0f;
    DriverPositionTable[2 * k + 1] = baffle ? baffle->points[k].y : 0.0f;
  }
  const bool diffraction = DriverInt(r, kFieldBoxDiffraction) == 1;
  if (diffraction && EnclosureServices.prepareBaffleEdges &&
      EnclosureServices.prepareBaffleEdges() != 0)
    return 1;
  if (!(diameter * 0.5 > 0.0)) {
    ShowEnclosureMessage(kDriverDiameterError);
    return 1;
  }
  const int32_t configuration = DriverInt(r, kFieldConfiguration);
  bool distanceBad = false;
  if (configuration == 1 || configuration == 2)
    distanceBad = !(member_engine::DriverDistance(0, 1) > 0.0f);
  if (configuration == 3)
    distanceBad = !(member_engine::DriverDistance(0, 1) > 0.0f) ||
                  !(member_engine::DriverDistance(0, 2) > 0.0f);
  if (distanceBad) {
    ShowEnclosureMessage(kDriverDistanceError);
    return 1;
  }

  const bool isobaric = DriverInt(r, kFieldIsobaric) == 1;
  if (isobaric) {
    vas *= 0.5;
    mms *= 2.0;
  }
  // The voltage is Pin's into the cold coil; a hot coil draws less current from it.
  const double reCold = isobaric ? 0.5 * re : re;
  if (DriverInt(r, kFieldIncludeTemperature) != 0) {
    // A coil that cannot be heated is said, not run cold.
    if (const char* missing = MissingThermalValue(r, ThermalModelOptions{})) {
      ShowEnclosureMessage(ThermalDataErrorText(missing).c_str());
      return 1;
    }
    ComputePowerCompression(r);
    re = double(PowerCompressionResult.reHot);
  }
  if (isobaric) re *= 0.5;
  // Each real driver at its own drive, working into the ducts that carry all the drivers' flows.
  double ductShare = 1.0;
  if (configuration >= 0 && configuration <= 3) {
    pin *= kPinFactor[configuration];
    ductShare = kDriverCount[configuration];
  }
  ComputeMotorNonlinearity();

  const double sd = kPolarPi * a * a;
  // The stuffed air's speed of sound in the driver's compliance, as in the response.
  const LineStuffing<double> air = StuffingConstants(texts.stuffing);
  const double cas = vas / (kRho * air.c * air.c);
  const double mas = mms / (sd * sd);
  const double pg = std::sqrt((reCold + rg) * pin) * bl / ((re + rg) * sd);

  const int32_t bin = PolarGridIndex(f);
  const DipoleDuctLoad<double> ducts = DipoleDuctLoadAt(texts, air, f);

  // The driver at f: its own resonance from Mas and Cas, the loop through the ducts.
  const double fsp = 1.0 / (kPolarTwoPi * std::sqrt(mas * cas));
  const double wsp = kPolarTwoPi * fsp;
  const double qesp = wsp * mms * re / (bl * bl) * (re + rg) / re;
  const double ra =
      1.0 / (wsp * cas * qms) + 1.0 / (wsp * cas * qesp) + kPolarTwoPi * fsp * fsp * kRho / air.c;
  const double w = kPolarTwoPi * f;
  cd ztot = ra + ductShare * ducts.zl + cd(0.0, w * mas - 1.0 / (w * cas));
  cd coil = 1.0;
  if (DriverInt(r, kFieldIncludeLe) == 1) {
    const cd zvc = PolarVoiceCoil(r, w, re, isobaric);
    const member_engine::Cx<double> shift = member_engine::CoilDampingShift(
        PolarDriver(sd, rg), bl, re, member_engine::Cx<double>{zvc.real(), zvc.imag()});
    ztot += cd(shift.re, shift.im);
    coil = (re + rg) / (zvc + rg);
  }
  const cd u = coil / ztot;

  // Everything but the opening paths.
  cd common = pg * f * kPolarScale * u * ConeFactor(configuration, bin);
  if (isobaric) common *= 1.4142;
  common *=
      DriverPlacement(diffraction, configuration, float(DipoleDuctRadiusCm(texts.width)), bin);
  common *= cd(hx[bin].re, hx[bin].im);
  const double offset = Text(r, kFieldPolarPlotOffset);

  const int32_t run = WrappedRun(DipolePolarRunIndex[IndexSlot(frame)]);
  float* buffer = DipolePolarStore[DipolePolarBuffer(frame, run)];
  const plat::Hwnd window = WindowHandle(kWinDipolePolar);
  for (int32_t n = 0; n < kDipolePolarAngles; ++n) {
    const DipolePaths paths = DipoleOpeningPaths(texts.length, double(n) * kPolarPi / 180.0);
    const cd q = ducts.front * PathDelay(air.c, f, paths.front) -
                 ducts.rear * PathDelay(air.c, f, paths.rear);
    const cd p = common * q;
    buffer[n] = float(10.0 * std::log10(std::norm(p) + kLevelFloor) + offset);
    if (window != nullptr) {
      char title[128];
      std::snprintf(title, sizeof title, kDipolePolarTitleFormat, kDipolePolarCaption,
                    double(buffer[n]), n, run);
      plat::SetWindowText(window, title);
    }
  }
  WriteCurvePen(buffer, kPolarPen);
  DipolePolarRunIndex[IndexSlot(frame)] = WrappedRun(run + 1);
  return 0;
}

}  // namespace

int32_t DipolePolarBuffer(DipoleFrame frame, int32_t run) {
  return (frame == DipoleFrame::U ? kDipoleRunsPerFrame : 0) + WrappedRun(run);
}

int32_t CurrentDipolePolarBuffer(DipoleFrame frame) {
  return DipolePolarBuffer(frame, DipolePolarRunIndex[IndexSlot(frame)]);
}

int32_t ComputeHDipolePolarCurves(int32_t) {
  return RunPolar(DipoleFrame::H);
}

int32_t ComputeUDipolePolarCurves(int32_t) {
  return RunPolar(DipoleFrame::U);
}

}  // namespace kv
