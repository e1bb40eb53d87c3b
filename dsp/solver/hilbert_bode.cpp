/*
 * Turns the current driver's SPL or impedance curve into a minimum-phase complex response, with
 * one routine serving four public operations that differ in source curve and displayed quantity.
 * Control runs through the checks first, then the source in dB, the tail extension and transform,
 * and last a per-point loop that rebuilds real and imaginary parts from level and phase. Refusals
 * and transform failures return before the driver record or the tab's curves are touched, and the
 * validity markers are set after the loop. State is shared through the current driver record, the
 * transfer-function curves and the work grid.
 */
#include "dsp/solver/hilbert_bode.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "numerics/angle_factors.h"
#include "numerics/constants.h"
#include "numerics/minimum_phase.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr double kDegreesPerRadian = 57.2958;
constexpr double kSoundSpeed = 344.0;
constexpr int32_t kFirstCurvePoint = 80;  // work-grid point of grid point 0

enum class Operation { SplLevel, SplPhase, ImpedanceModulus, ImpedancePhase };

constexpr int32_t kTailsPerSet = 4;

// Byte offset of a tail text within the record; row must be 0 to 7, since nothing here checks it.
size_t TailOffset(int32_t row) {
  return offsetof(DriverRecord, transfer_function_texts) +
         size_t(row) * sizeof DriverRecord::transfer_function_texts[0];
}

// Maps a tail of either set to its row: which = 2 is row 2 for SPL and row 4 + 2 = 6 for
// impedance.
double TailNumber(const DriverRecord& d, bool impedance, int32_t which) {
  return HilbertBodeTailNumber(d, (impedance ? kTailsPerSet : 0) + which);
}

void Refuse(const std::string& text) {
  plat::MessageBox(WindowHandle(kWinTransferFunction), text, "Kelvanora Message",
                   plat::MbIcon::Warning);
}

// The ranged driver text at record `offset` into `value`; true, after its refusal, when its
// range refuses it.
bool RefusedDriverText(const DriverRecord& d, int32_t offset, double* value) {
  // The range is dereferenced unchecked, so the offset must be that of a field that has one.
  const DriverTextRange* range = DriverFieldRange(offset);
  const std::string fault =
      DriverTextFault(*range, FieldText(DriverField(d, offset), kDriverTextBytes), value);
  if (fault.empty()) return false;
  Refuse(fault);
  return true;
}

}  // namespace

double HilbertBodeTailNumber(const DriverRecord& d, int32_t row) {
  return DriverRecordTextNumber(d, TailOffset(row));
}

// Must pass before the tail numbers are used, because a refused text reads as 0 there and looks
// like a typed 0.
std::string HilbertBodeTailsFault(const DriverRecord& d, bool impedance) {
  for (int32_t which = 0; which < kTailsPerSet; ++which) {
    std::string fault = DriverRecordTextFault(d, TailOffset((impedance ? kTailsPerSet : 0) + which));
    if (!fault.empty()) return fault;
  }
  return {};
}

namespace {

int32_t RunOperation(Operation op) {
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr || TransferFunctionCurves == nullptr) return 1;
  const int32_t startCode = FrequencyRangeCodes[0], stopCode = FrequencyRangeCodes[1];
  // Range codes outside 0 to 7 end the run without a message.
  if (startCode < 0 || startCode > 7 || stopCode < 0 || stopCode > 7) return 1;
  const bool spl = op == Operation::SplLevel || op == Operation::SplPhase;
  if (const std::string fault = HilbertBodeTailsFault(*d, !spl); !fault.empty()) {
    Refuse(fault);
    return 1;
  }

  // The efficiency and the input power read whole within their ranges: a refused text is
  // refused by its own message, a number the transform cannot use by the transform's.
  double efficiency = 0.0, power = 0.0;
  // Impedance runs skip both checks and leave efficiency at 0, so their level offset is 0 too.
  if (spl) {
    if (RefusedDriverText(*d, kFieldEfficiency, &efficiency)) return 1;
    // Written as a negated comparison so that a NaN is refused as well.
    if (!(efficiency > 50.0)) {
      Refuse("Efficiency Error");
      return 1;
    }
    if (RefusedDriverText(*d, kFieldPin, &power)) return 1;
    if (!(power > 0.0)) {
      Refuse("Input Power Error");
      return 1;
    }
  }

  // The transform takes dB: 8 ohms goes in as about 18.06 dB. The 1e-10 keeps a zero impedance at
  // -200 dB instead of minus infinity.
  std::array<float, kHilbertBodeCurvePoints> source;
  for (int32_t i = 0; i < kHilbertBodeCurvePoints; ++i)
    source[size_t(i)] =
        spl ? d->curves.spl_db[i]
            : float(20.0 * std::log10(std::fabs(double{d->curves.impedance[i]}) + 1e-10));
  HbtExtension ext;
  ext.startCode = startCode;
  ext.stopCode = stopCode;
  ext.firstPoint = kFirstCurvePoint;
  ext.lpSlope = TailNumber(*d, !spl, 0);
  ext.lpStartHz = TailNumber(*d, !spl, 1);
  ext.hpSlope = TailNumber(*d, !spl, 2);
  ext.hpStopHz = TailNumber(*d, !spl, 3);
  ext.levelOffset = efficiency;
  std::array<float, kHilbertBodePoints> phase;
  if (ExtendAndTransformHbt(ext, source, phase) != 0) return 1;

  // Row 0 holds the frequencies and row 1 the level in dB, read only once the transform has
  // succeeded.
  const float* f = HbtWorkGrid.Row(0);
  const float* level = HbtWorkGrid.Row(1);
  const double distance = d->transfer_factor;
  const bool delayed = spl && d->transform_switches[0] == 1;
  // A distance of 0 or less (or no number) cannot scale the level: the
  // amplitude option then leaves it as it is.
  const bool scaled = spl && d->transform_switches[1] == 1 && distance > 0.0 &&
                      std::isfinite(distance);
  // Row stays null for the impedance operations, which write no work-grid row.
  float* curve = nullptr;
  float* row = nullptr;
  switch (op) {
    case Operation::SplLevel:
      curve = TransferFunctionCurves[kHbtSplLevelCurve];
      row = HbtWorkGrid.Row(kHbtSplLevelRow);
      break;
    case Operation::SplPhase:
      curve = TransferFunctionCurves[kHbtSplPhaseCurve];
      row = HbtWorkGrid.Row(kHbtSplPhaseRow);
      break;
    case Operation::ImpedanceModulus: curve = TransferFunctionCurves[kHbtImpedanceCurve]; break;
    case Operation::ImpedancePhase: curve = TransferFunctionCurves[kHbtImpedancePhaseCurve]; break;
  }

  for (int32_t k = 0; k < kHilbertBodePoints; ++k) {
    // Back from dB to a linear magnitude, so 18.06 dB becomes 8 again; the phase is in radians.
    const double m = std::pow(10.0, 0.05 * double{level[k]});
    double re = m * std::cos(double{phase[size_t(k)]});
    double im = m * std::sin(double{phase[size_t(k)]});
    if (delayed) {
      // Travel time over the distance as an angle, multiplied in as e^(-ju). At 344 Hz a distance
      // of 1 is one wavelength, hence a full turn.
      const double u = distance / (kSoundSpeed / double{f[k]}) * kExactTwoPi;
      const double c = std::cos(u), s = std::sin(u);
      // Held in a temporary because the imaginary part still needs the old real part.
      const double r2 = re * c + im * s;
      im = -re * s + im * c;
      re = r2;
    }
    if (scaled) {
      // Pressure goes with the root of power and inversely with distance: power 1 at distance 2
      // gives 0.5, about -6 dB.
      const double g = std::sqrt(power) / distance;
      re *= g;
      im *= g;
    }
    const float fre = float(re), fim = float(im);
    double value = 0.0;
    switch (op) {
      case Operation::SplLevel:
        // Adds back the efficiency the complex values are relative to; the 1e-13 floors the
        // logarithm at -130 dB below it.
        value = 10.0 * std::log10(double{fre} * fre + double{fim} * fim + 1e-13) + efficiency;
        break;
      case Operation::SplPhase:
      case Operation::ImpedancePhase:
        // Negated so that lag is positive: real 1 and imaginary -1 give +45 degrees.
        value = -kDegreesPerRadian * std::atan2(double{fim}, fre == 0.0f ? 1e-9 : double{fre});
        break;
      case Operation::ImpedanceModulus:
        value = std::sqrt(double{fre} * fre + double{fim} * fim + 1e-10);
        break;
    }
    if (row != nullptr) row[k] = float(value);
    // Work points 80 to 829 land on curve points 0 to 749; the tail points outside them reach only
    // the work-grid row.
    const int32_t i = k - kFirstCurvePoint;
    if (i < 0 || i >= kHilbertBodeCurvePoints) continue;
    curve[i] = float(value);
    if (spl) {
      // The phase operation stores the same 1e-9 its angle used for a zero real part; the level
      // operation stores the zero.
      d->curves.spl_real[i] = op == Operation::SplPhase && fre == 0.0f ? 1e-9f : fre;
      d->curves.spl_imag[i] = fim;
    } else {
      d->curves.impedance_real[i] = fre;
      d->curves.impedance_imag[i] = fim;
    }
  }
  if (spl) d->spl_complex_valid = 1;
  if (op == Operation::SplPhase) d->transform_state = 1;
  if (!spl) d->impedance_complex_valid = 1;
  return 0;
}

}  // namespace

// Each of these four reruns the checks and the whole transform and overwrites the complex response
// of its kind, so none depends on another having run.
int32_t ComputeHilbertBodeWithEfficiency() { return RunOperation(Operation::SplLevel); }
int32_t ComputeHilbertBodeWithEfficiencyAlt() { return RunOperation(Operation::SplPhase); }
int32_t ComputeHilbertBodeWorkCurve() { return RunOperation(Operation::ImpedanceModulus); }
int32_t ComputeHilbertBodeImpedance() { return RunOperation(Operation::ImpedancePhase); }

}  // namespace kv
