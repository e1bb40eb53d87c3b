// Amplitude model computations: the slope polynomials of orders 1..8 (shared by
// the high-pass and the low-pass), the dip/peak sections, the level shift and
// the take-over of the enclosure result. Arithmetic in double; the record
// keeps floats.
#include "data/amplitude_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "data/driver_plot_mapping.h"
#include "numerics/angle_factors.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

int32_t CurrentDipSection = 0;
int32_t PreviousDipSection = 0;
AmplitudeModelOptionsRecord AmplitudeModelOptions{0, 0, "1000.0", "0.0", "0.0"};

void ResetAmplitudeModelState() {
  CurrentDipSection = 0;
  PreviousDipSection = 0;
  AmplitudeModelOptions = AmplitudeModelOptionsRecord{0, 0, "1000.0", "0.0", "0.0"};
}

namespace {

constexpr double kDegreesPerRadianExact = 57.2958;  // level shift and splice
constexpr float kMinimumEfficiencyDb = 50.0f;

// P(x) + j x Q(x) of a slope of order 1..8. M(x) is P^2 + x^2 Q^2 except in
// orders 2 and 4, whose M uses the factors 2 and 6.8429 (SlopeDenominator).
std::complex<double> SlopeNumerator(int32_t order, double x) {
  const double x2 = x * x;
  double p = 1.0, q = 1.0;
  switch (order) {
    case 1:
      break;
    case 2:
      p = 1.0 - x2;
      q = 1.414;
      break;
    case 3:
      p = 1.0 - 2.0 * x2;
      q = 2.0 - x2;
      break;
    case 4:
      p = 1.0 - 3.4145 * x2 + x2 * x2;
      q = 2.6134 * (1.0 - x2);
      break;
    case 5:
      p = 1.0 - 5.236 * x2 + 3.236 * x2 * x2;
      q = 3.236 - 5.236 * x2 + x2 * x2;
      break;
    case 6:
      p = 1.0 - 7.4638 * x2 + 7.4638 * x2 * x2 - x2 * x2 * x2;
      q = 3.8636 - 9.141 * x2 + 3.8636 * x2 * x2;
      break;
    case 7: {
      const std::complex<double> first(1.0 - x2 - 0.455 * x2, x * (1.0 - x2 + 0.455));
      const std::complex<double> second((1.0 - x2) * (1.0 - x2) - 1.247 * 1.802 * x2,
                                        x * (1.0 - x2) * (1.802 + 1.247));
      return first * second;
    }
    case 8:
      p = 1.0 - 13.137 * x2 + 25.688 * x2 * x2 - 13.137 * x2 * x2 * x2 + x2 * x2 * x2 * x2;
      q = 5.126 - 21.846 * x2 + 21.846 * x2 * x2 - 5.126 * x2 * x2 * x2;
      break;
    default:
      return {1.0, 0.0};
  }
  return {p, x * q};
}

double SlopeDenominator(int32_t order, double x, std::complex<double> pq) {
  const double x2 = x * x;
  if (order == 2) return (1.0 - x2) * (1.0 - x2) + 2.0 * x2;
  if (order == 4) return pq.real() * pq.real() + 6.8429 * x2 * (1.0 - x2) * (1.0 - x2);
  return std::norm(pq);
}

std::complex<double> Slope(int32_t order, double x, bool highPass) {
  if (order < 1 || order > 8) return {1.0, 0.0};
  const std::complex<double> pq = SlopeNumerator(order, x);
  const double m = SlopeDenominator(order, x, pq);
  return (highPass ? pq : std::conj(pq)) / m;
}

float ClampFloat(double v, double lo, double hi) {
  return float(std::clamp(v, lo, hi));
}

}  // namespace

int32_t SplModelOrder(const char* order_text, size_t capacity) {
  if (capacity == 0) return -1;
  const char c = order_text[0];
  return c >= '0' && c <= '8' ? c - '0' : -1;
}

// A corner, centre or quality factor that is not above 0 (a garbage text or a
// foreign file) would divide by zero: that slope or section stays flat.
std::complex<double> ModelHighPass(int32_t order, double fc, double f) {
  if (!(fc > 0.0)) return {1.0, 0.0};
  return Slope(order, fc / f, true);
}

std::complex<double> ModelLowPass(int32_t order, double fc, double f) {
  if (!(fc > 0.0)) return {1.0, 0.0};
  return Slope(order, f / fc, false);
}

std::complex<double> ModelDipSection(double f, double fk, double a, double b) {
  if (!(fk > 0.0) || !(a > 0.0) || !(b > 0.0)) return {1.0, 0.0};
  const double u = f / fk;
  const double r = 1.0 - u * u;
  return std::complex<double>(r, u / a) / std::complex<double>(r, u / b);
}

int32_t ComputeAmplitudeModel(DriverRecord& record, const float* grid, plat::Hwnd owner) {
  const double efficiency =
      DriverTextNumber(record.parameters, offsetof(DriverParameterTexts, efficiency));
  if (!(efficiency > kMinimumEfficiencyDb)) {
    plat::MessageBox(owner, "Efficiency Error", kFrameMessageTitle, plat::MbIcon::Warning);
    return 1;
  }
  // A corner text its range refuses (a record filled by another road) computes nothing.
  const size_t corners = offsetof(DriverRecord, amplitude_model_texts);
  for (const size_t offset : {corners, corners + kDriverParameterTextSize}) {
    const std::string fault = DriverRecordTextFault(record, offset);
    if (fault.empty()) continue;
    plat::MessageBox(owner, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return 1;
  }
  const int32_t hpOrder = SplModelOrder(record.amplitude_model_texts[2], 11);
  const int32_t lpOrder = SplModelOrder(record.amplitude_model_texts[3], 11);
  const double hpCorner = DriverRecordTextNumber(record, corners);
  const double lpCorner = DriverRecordTextNumber(record, corners + kDriverParameterTextSize);
  // Sections 0..highest in use; a count beyond the table (a foreign file) is cut.
  const int32_t last = std::clamp(record.amplitude_model_count, -1, kDipSectionCount - 1);
  std::array<double, kDipSectionCount> centre{};
  for (int32_t k = 0; k <= last; ++k) {
    const std::string fault = SectionFrequencyTextFault(
        FieldText(record.amplitude_frequency_texts[k], kSectionFrequencyTextSize),
        &centre[size_t(k)]);
    if (fault.empty()) continue;
    plat::MessageBox(owner, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return 1;
  }

  DriverRecordCurves& c = record.curves;
  for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
    const double f = grid[i];
    std::complex<double> h =
        ModelHighPass(hpOrder, hpCorner, f) * ModelLowPass(lpOrder, lpCorner, f);
    for (int32_t k = 0; k <= last; ++k)
      h *= ModelDipSection(f, centre[size_t(k)], record.amplitude_level_a[k],
                           record.amplitude_level_b[k]);
    c.spl_db[i] = ClampFloat(10.0 * std::log10(std::norm(h) + 1e-18) + efficiency, -100.0, 125.0);
    c.spl_phase[i] = float(kCurveDegreesPerRadian * std::atan2(h.imag(), h.real() + 1e-17));
    c.spl_real[i] = float(h.real());
    c.spl_imag[i] = float(h.imag());
  }
  record.spl_complex_valid = 1;
  return 0;
}

int32_t ComputeAmplitudeModel() {
  return ComputeAmplitudeModel(*CurrentDriverRecord, FrequencyGrid, WindowHandle(kWinDriverEditor));
}

void ShiftSplLevel(DriverRecord& record, double shift_db) {
  DriverRecordCurves& c = record.curves;
  for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
    c.spl_db[i] = ClampFloat(double(c.spl_db[i]) + shift_db, 1.0, 115.0);
    const double a = std::pow(10.0, 0.05 * (double(c.spl_db[i]) - 90.0));
    const double b = double(c.spl_phase[i]) / kDegreesPerRadianExact;
    c.spl_real[i] = float(a * std::cos(b));
    c.spl_imag[i] = float(a * std::sin(b));
  }
}

void TakeEnclosureResult(DriverRecord& record, const EnclosureResultInputs& in) {
  const int32_t s =
      in.splice ? DriverPlotBinBeforeFrequency(in.grid, float(in.splice_frequency)) : 0;
  DriverRecordCurves& c = record.curves;
  const double toRelative90 = std::pow(10.0, -4.5);
  for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
    std::complex<double> t(in.spl[i].re, in.spl[i].im);
    if (in.diffraction != nullptr) t *= in.diffraction->value[i];
    c.spl_real[i] = float(t.real() * toRelative90);
    c.spl_imag[i] = float(t.imag() * toRelative90);
    c.spl_db[i] = float(10.0 * std::log10(std::norm(t) + 1e-13));
    c.spl_phase[i] = float(kCurveDegreesPerRadian * std::atan2(t.imag(), t.real() + 1e-9));
    if (in.splice && i > s) {
      c.spl_db[i] = float(in.splice_level + double(in.measured_level[i]) + 90.0);
      c.spl_phase[i] = in.measured_phase[i];
      const double a = std::pow(10.0, 0.05 * (double(c.spl_db[i]) - 90.0));
      const double b = double(c.spl_phase[i]) / kDegreesPerRadianExact;
      c.spl_real[i] = float(a * std::cos(b));
      c.spl_imag[i] = float(a * std::sin(b));
    }
    const std::complex<double> z(in.impedance[i].re, in.impedance[i].im);
    c.impedance_real[i] = in.impedance[i].re;
    c.impedance_imag[i] = in.impedance[i].im;
    c.impedance[i] = float(std::sqrt(std::norm(z) + 1e-13));
    c.impedance_phase[i] = float(kCurveDegreesPerRadian * std::atan2(z.imag(), z.real() + 1e-9));
  }
  record.spl_complex_valid = 1;
  record.impedance_complex_valid = 1;
}

}  // namespace kv
