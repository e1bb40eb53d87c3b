// Dropout repairs of the stored driver curves and the diffraction correction of the SPL.
#include "data/curve_repair.h"

#include <cmath>
#include <cstddef>
#include <complex>

#include "data/driver_file.h"
#include "data/driver_plot_curves.h"
#include "data/driver_plot_mapping.h"
#include "numerics/angle_factors.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

// Rewrites a driver's stored level and phase curves in place, and runs those changes as commands
// on the current driver record. Both repairs end in FillDropouts, which holds the ends and bridges
// the gaps; the phase repair marks lost wraps before that. The diffraction command fetches the
// latest computed curves, applies them as a complex gain and then paints. The repair commands
// change the record even when no plot window exists, while the diffraction command needs that
// window before it touches anything.
constexpr int32_t kLast = kDriverCurvePoints - 1;
constexpr double kEfficiencyFloorDb = 50.0;
constexpr int32_t kDiffractionUsedFlag = 750;  // word of a diffraction buffer: 1.0 when written

// Leading and trailing fill, then the linear bridges, with a good-value test per step.
template <typename LeadingGood, typename OtherGood>
void FillDropouts(float (&v)[kDriverCurvePoints], LeadingGood leading_good, OtherGood other_good) {
  for (int32_t i = 0; i <= kLast; ++i) {
    if (!leading_good(v[i])) continue;
    for (int32_t m = 0; m < i; ++m) v[m] = v[i];
    break;
  }
  for (int32_t i = kLast; i >= 1; --i) {
    if (!other_good(v[i])) continue;
    for (int32_t m = i + 1; m <= kLast; ++m) v[m] = v[i];
    break;
  }
  // The bridge starts from bin 0 whatever it holds, so the leading fill has to come first. With 80
  // in bin 2, 86 in bin 5 and dropouts between, the slope is 2 and bins 3 and 4 become 82 and 84.
  // Neighbouring good bins just get their own value back.
  int32_t g = 0;
  for (int32_t k = 1; k <= kLast; ++k) {
    if (!other_good(v[k])) continue;
    const double start = v[g];
    const double slope = (double(v[k]) - start) / double(k - g);
    for (int32_t m = g; m < k; ++m) v[m] = float(start + double(m - g) * slope);
    g = k;
  }
}

// Runs `paint` with a device context of the driver editor plot window, when it exists.
template <typename Paint>
void WithPlotDc(Paint paint) {
  plat::Hwnd plot = WindowHandle(kWinDriverEditor);
  if (plot == nullptr || !plat::IsWindow(plot)) return;
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  paint(*dc);
  plat::ReleaseDc(plot, dc);
}

}  // namespace

void RepairMagnitudeCurve(float (&curve)[kDriverCurvePoints], MagnitudeRepairLimits limits) {
  FillDropouts(
      curve, [&](float v) { return double(v) > limits.leading_good; },
      [&](float v) { return double(v) > limits.other_good; });
}

void RepairPhaseCurve(float (&phase)[kDriverCurvePoints]) {
  for (int32_t i = 0; i < kLast; ++i) {
    // Bins -140, 0, 0, 150 show the case: the walk back from the last zero stops at -140, which
    // becomes -179, and the first zero becomes 179. The bridge then gives 164.5 for the remaining
    // zero. Without the marks it would run from -140 up to 150 straight through zero.
    if (!(phase[i + 1] > 130.0f && phase[i] == 0.0f)) continue;
    int32_t m = i;
    while (m > 0 && !(phase[m] < -130.0f)) --m;
    phase[m] = -179.0f;
    phase[m + 1] = 179.0f;
  }
  const auto good = [](float v) { return v != 0.0f; };
  FillDropouts(phase, good, good);
}

// Works on the stored curves themselves, so each call adds to the effect of the previous one:
// dividing twice removes the diffraction twice.
void ApplyDiffractionToSpl(DriverRecord& record, const float* diffraction_db,
                           const float* diffraction_phase, bool divide) {
  DriverRecordCurves& c = record.curves;
  for (int32_t i = 0; i <= kLast; ++i) {
    std::complex<double> d = std::polar(std::pow(10.0, 0.05 * double(diffraction_db[i])),
                                        double(diffraction_phase[i]) / kCurveDegreesPerRadian);
    // The conjugate over the squared magnitude is 1/D: 96 dB at 30 degrees divided by 6 dB at 10
    // degrees gives 90 dB at 20 degrees.
    if (divide) d = std::conj(d) / std::norm(d);
    const std::complex<double> s = std::polar(std::pow(10.0, 0.05 * (double(c.spl_db[i]) - 90.0)),
                                              double(c.spl_phase[i]) / kCurveDegreesPerRadian);
    const std::complex<double> p = d * s;
    // The small term keeps the logarithm finite for zero pressure, which comes out as -70 dB.
    c.spl_db[i] = float(10.0 * std::log10(std::norm(p) + 1e-16) + 90.0);
    const double re = p.real() == 0.0 ? 1e-12 : p.real();
    c.spl_phase[i] = float(kCurveDegreesPerRadian * std::atan2(p.imag(), re));
    c.spl_real[i] = float(re);
    c.spl_imag[i] = float(p.imag());
  }
  record.spl_complex_valid = 1;
}

bool LatestDiffractionCurves(const float** level_db, const float** phase_deg) {
  *level_db = nullptr;
  *phase_deg = nullptr;
  if (DiffractionCurveStore == nullptr) return false;
  const float* level = DiffractionCurveStore[LatestDiffractionSlot(DiffractionNextSlots[0])];
  const float* phase = DiffractionCurveStore[5 + LatestDiffractionSlot(DiffractionNextSlots[1])];
  // Only the level buffer's used word is tested; the phase buffer is taken on the strength of it.
  if (level[kDiffractionUsedFlag] != 1.0f) return false;  // no run has written it
  *level_db = level;
  *phase_deg = phase;
  return true;
}

int32_t DriverDiffractionCommand(plat::Hwnd owner, bool divide) {
  plat::Hwnd plot = WindowHandle(kWinDriverEditor);
  if (plot == nullptr || !plat::IsWindow(plot) || CurrentDriverRecord == nullptr) return 1;
  const float* level_db = nullptr;
  const float* phase_deg = nullptr;
  if (!LatestDiffractionCurves(&level_db, &phase_deg)) {
    plat::MessageBox(owner,
                     "No Diffraction Curve Available\n\n"
                     "Baffle Diffraction Has Not Been Calculated",
                     kFrameMessageTitle, plat::MbIcon::Warning);
    return 1;
  }
  ApplyDiffractionToSpl(*CurrentDriverRecord, level_db, phase_deg, divide);
  WithPlotDc([&](plat::Dc& dc) {
    PaintDriverSplCurve(dc, divide ? kSplOverlayMinusDiffraction : kSplOverlayPlusDiffraction);
  });
  return 0;
}

int32_t RepairDriverSplCurve() {
  if (CurrentDriverRecord == nullptr) return 1;
  DriverRecord& record = *CurrentDriverRecord;
  // Written as a negated "greater than" so that exactly 50 dB is refused, and a NaN would be too.
  if (!(DriverTextNumber(record.parameters, offsetof(DriverParameterTexts, efficiency)) >
        kEfficiencyFloorDb)) {
    plat::MessageBox(WindowHandle(kWinDriverEditor), "Efficiency Error", kFrameMessageTitle,
                     plat::MbIcon::Warning);
    return 1;
  }
  RepairMagnitudeCurve(record.curves.spl_db, kSplRepairLimits);
  RepairPhaseCurve(record.curves.spl_phase);
  WithPlotDc([](plat::Dc& dc) { RefreshEditorAfterImport(dc); });
  return 0;
}

int32_t RepairDriverImpedanceCurve() {
  if (CurrentDriverRecord == nullptr) return 0;
  DriverRecord& record = *CurrentDriverRecord;
  // The two limits differ on purpose of position: 0.8 ohm ahead of the first value above 1.0 is
  // overwritten, while 0.8 ohm between good bins stays and anchors the bridges.
  RepairMagnitudeCurve(record.curves.impedance, kImpedanceRepairLimits);
  RepairPhaseCurve(record.curves.impedance_phase);
  WithPlotDc([](plat::Dc& dc) { PaintDriverComplexImpedance(dc); });
  return 0;
}

}  // namespace kv
