// The branch power solve: one network solution per grid point with the passive branch currents,
// shared by the ten entries. Branch numbers count the passive elements of the list from 0, in
// the order of the passive incidence columns.
#include "crossover/solver/branch_power_solve.h"

#include <cmath>
#include <complex>
#include <string>

#include "numerics/constants.h"
#include "store/cad_store.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/super_elements.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

BranchPowerSelectionRecord BranchPowerSelection;

namespace {

using Cx = std::complex<double>;

constexpr double kFigureScale = 16.65;
constexpr Cx kShortFactor{0.00001, 0.0};
constexpr Cx kOpenFactor{100000000.0, 0.0};
constexpr Cx kCapacitorFigure{1e-9, 1e-9};

}  // namespace

double BranchDissipationFigure(int32_t type, const float* p, double f_hz, double i_re, double i_im,
                               double z_re, double z_im) {
  const Cx q{i_re * i_re - i_im * i_im, 2.0 * i_re * i_im};
  const double r = p[0], l = p[1], c = p[2];
  Cx power = 0.0;
  if (type == kCadDriver) {
    power = q * Cx(z_re, z_im);
  } else if (type == kCadCapacitorV || type == kCadCapacitorH) {
    power = p[14] == kCadStateShort  ? q * kShortFactor
            : p[14] == kCadStateOpen ? q * kOpenFactor
                                     : kCapacitorFigure;
  } else if (p[14] == kCadStateShort) {
    power = q * kShortFactor;
  } else if (p[14] == kCadStateOpen) {
    power = q * kOpenFactor;
  } else {
    const double x = kExactTwoPi * 1e-3 * f_hz * l;
    const double b = kExactTwoPi * 1e-6 * f_hz * c;
    switch (type) {
      case kCadParallelRLH:
      case kCadParallelRLV:
        power = q * Cx(x * x, x * r) / (r * r + x * x);
        break;
      case kCadParallelRCH:
      case kCadParallelRCV:
        power = q * Cx(1.0, -b * r) / (1.0 + b * b * r * r);
        break;
      case kCadParallelRLCH:
      case kCadParallelRLCV: {
        const double h = 1.0 - x * b;
        power = q * Cx(x * x, x * r * h) / (r * r * h * h + x * x);
        break;
      }
      default:  // R, and the series kinds: the resistance alone dissipates
        power = q * r;
        break;
    }
  }
  return kFigureScale * std::abs(power);
}

std::string BranchVoltageTextFault(const char* text, double* value) {
  return ValueTextFault("Input Voltage", text, kBranchVoltageLowest, kBranchVoltageHighest, "V",
                        value);
}

int32_t SolveCadBranchPower() {
  if (!CadTablesExist() || CadCurveHistory == nullptr) return 1;
  double volts = 0.0;
  const std::string refused = BranchVoltageTextFault(
      std::string(FieldText(BranchPowerSelection.input_voltage)).c_str(), &volts);
  if (!refused.empty()) return WarnUser(FrameWindow, refused);
  if (PrecomputeSuperElements() != 0) return 1;
  const int32_t count = CadElementListLength();
  for (int32_t e = 0; e < count; e++) {
    const int32_t type = CadElements[e]->type;
    if (type == kCadVariableResistorH || type == kCadVariableInductorH)
      return WarnUser(WindowHandle(kWinCadFrequencyDomain), kVariableElementsRefused);
  }

  // Branch numbers, and the element each names (-1: none).
  int32_t branch[kBranchEntries];
  int32_t element[kBranchEntries];
  for (int32_t k = 0; k < kBranchEntries; k++) {
    const char* text = BranchPowerSelection.branch_texts[k];
    branch[k] = BranchPowerSelection.on_flags[k] == 1 && text[0] != '*'
                    ? ParseLeadingInteger(text, sizeof BranchPowerSelection.branch_texts[k])
                    : 0;
    element[k] = -1;
  }
  NetworkVariant variant;
  variant.source_resistance = kDriverSolveSourceResistance;
  variant.source_value = static_cast<float>(volts);
  variant.drivers_are_branches = true;
  variant.branch_currents = true;
  if (BuildNetworkModel(variant) != kNetworkBuilt)
    return WarnUser(FrameWindow, "Too Many Elements In Schematic");
  const NetworkModel& m = ActiveNetwork;
  for (int32_t k = 0; k < kBranchEntries; k++)
    if (branch[k] >= 0 && branch[k] < m.K) element[k] = m.passive[branch[k]].element;

  for (int32_t i = 0; i < kGridPoints; i++) {
    const int32_t result = SolveNetworkAtBin(i);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, FrameWindow);
      return 1;
    }
    const double f = FrequencyGrid[i];
    for (int32_t k = 0; k < kBranchEntries; k++) {
      float* curve = CadCurve(kBranchPowerBase + k);
      if (element[k] < 0) {
        curve[i] = 0.0f;
        continue;
      }
      const PassiveBranch& b = m.passive[branch[k]];
      const ComplexPair current = SolverWorkspace.V4[branch[k]];
      double zr = 0.0, zi = 0.0;
      if (b.type == kCadDriver && b.driver != nullptr) {
        zr = b.driver->curves.impedance_real[i];
        zi = b.driver->curves.impedance_imag[i];
      }
      curve[i] = static_cast<float>(
          BranchDissipationFigure(b.type, b.params, f, current.re, current.im, zr, zi));
    }
  }
  for (int32_t k = 0; k < kBranchEntries; k++) WriteCurvePen(CadCurve(kBranchPowerBase + k), k);
  return 0;
}

}  // namespace kv
