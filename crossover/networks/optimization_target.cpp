// The optimization target: the network path solves the reference network with the crossover
// engine at every grid point into a scratch curve and writes the outputs only once every point
// is solved, so a singular reference leaves the optimizer's target, the overlays and the rings
// as they were; the imported and flat paths copy the target pairs with the level offset.
#include "crossover/networks/optimization_target.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "crossover/networks/target_min_phase.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/reference_network.h"
#include "data/optimizer_target_settings.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {

float TargetLevelOffset = 0.0f;
TargetRingsRecord TargetRings = {0, 0, 0};

double TargetRolloffFactor(double f, double from, double to, double s) {
  if (f > from && f <= to) return std::pow(10.0, 0.1 * s * (std::log10(f) - std::log10(from)));
  double e = 1.0;
  if (f > to) e = std::pow(10.0, 0.1 * s * (std::log10(to) - std::log10(from)));
  return e;
}

double TargetRipplePower(double f, double fc, double q1, double q2) {
  if (!(fc > 0.0) || !(q1 > 0.0) || !(q2 > 0.0)) return 1.0;
  const double x = f / fc;
  const double a = 1.0 - x * x;
  const double den = x * x / (q2 * q2) + a * a;
  const double re = (a * a + x * x / (q1 * q2)) / den;
  const double im = a * (x / q1 - x / q2) / den;
  return re * re + im * im + 1e-13;
}

double TargetRippleDb(double f, double fc, double q1, double q2) {
  return 10.0 * std::log10(TargetRipplePower(f, fc, q1, q2));
}

namespace {

// Curve pens of the targets: the "Port/PR SPL Curve" and "Port/PR Velocity Curve" rows.
constexpr int32_t kPortSplPen = 9;
constexpr int32_t kPortVelocityPen = 8;

constexpr int32_t kPoints = 750;

bool Open(int32_t id) {
  return WindowHandle(id) != nullptr;
}

// Advances one of the five-position rings.
void Advance(int32_t& ring) {
  ring = ((ring % 5 + 5) % 5 + 1) % 5;
}

int32_t Position(int32_t ring) {
  return (ring % 5 + 5) % 5;
}

// A target settings text of `bytes` read whole as its edit and the project files check it;
// false after naming a refused one (warning, owner the frame).
bool TargetNumber(const ProjectNumberRange& range, const char* text, size_t bytes, float* value) {
  double number = 0.0;
  const std::string fault =
      ProjectNumberTextFault(range, std::string(FieldText(text, bytes)).c_str(), &number);
  if (!fault.empty()) {
    WarnFromFrame(fault);
    return false;
  }
  *value = static_cast<float>(number);
  return true;
}

bool NetworkIsActive() {
  for (int32_t k = 0; k < kReferenceRows; ++k) {
    const int32_t type = ReferenceNetworkElements[k][kRowType];
    if (k > 0 && type < 1) break;
    if ((type >= 20 && type <= 21) || (type >= 27 && type <= 32)) return true;
  }
  return false;
}

// Writes `level` to the level outputs of the open windows.
void WriteLevelOutputs(const std::array<float, kPoints>& level, int32_t cad_level,
                       int32_t system_slot) {
  std::copy(level.begin(), level.end(), OptimizerTargetDb);
  const auto write = [&](float* to) { std::copy(level.begin(), level.end(), to); };
  if (Open(kWinCadOptimizer))
    write(CrossoverOptimizerCurveSlots[kOptimizerTargetBase +
                                       Position(TargetRings.optimizer_slot)]);
  if (Open(kWinCadFrequencyDomain)) write(CadCurveHistory[cad_level]);
  if (Open(kWinSystemFrequencyDomain)) write(SystemPlotHistory[system_slot]);
  if (Open(kWinMlsFrequencyDomain)) write(MeasurementCurveSlots[kMlsTargetLevelSlot]);
}

// One ripple's section with its constants taken out of the grid loop: the power at f as
// TargetRipplePower gives it.
struct RippleSection {
  bool flat = true;  // q1 = q2, or no finite ripple: the power is 1 + 1e-13 or 1
  double power_when_flat = 1.0;
  double inv_fc = 0.0, inv_q2_sq = 0.0, inv_q1q2 = 0.0, q_difference = 0.0;

  RippleSection(double fc, double q1, double q2) {
    if (!(fc > 0.0) || !(q1 > 0.0) || !(q2 > 0.0)) return;
    if (q1 == q2) {
      power_when_flat = 1.0 + 1e-13;
      return;
    }
    flat = false;
    inv_fc = 1.0 / fc;
    inv_q2_sq = 1.0 / (q2 * q2);
    inv_q1q2 = 1.0 / (q1 * q2);
    q_difference = 1.0 / q1 - 1.0 / q2;
  }
  double Power(double f) const {
    if (flat) return power_when_flat;
    const double x = f * inv_fc;
    const double x2 = x * x;
    const double a = 1.0 - x2;
    const double inv_den = 1.0 / (x2 * inv_q2_sq + a * a);
    const double re = (a * a + x2 * inv_q1q2) * inv_den;
    const double im = a * x * q_difference * inv_den;
    return re * re + im * im + 1e-13;
  }
};

int32_t ImportedTarget() {
  const int32_t cad_level = kTargetSplBase + RingPosition(kRingTargetSpl);
  const int32_t cad_phase = kTargetPhaseBase + RingPosition(kRingTargetPhase);
  const int32_t sys_level = kTargetSplBase + Position(TargetRings.system_level);
  const int32_t sys_phase = kTargetPhaseBase + Position(TargetRings.system_phase);
  std::array<float, kPoints> level{};
  for (int32_t k = 0; k < kPoints; ++k) level[k] = ComplexScratchBuffer[k].re + TargetLevelOffset;
  WriteLevelOutputs(level, cad_level, sys_level);
  for (int32_t k = 0; k < kPoints; ++k) {
    if (Open(kWinCadFrequencyDomain)) CadCurveHistory[cad_phase][k] = ComplexScratchBuffer[k].im;
    if (Open(kWinSystemFrequencyDomain))
      SystemPlotHistory[sys_phase][k] = ComplexScratchBuffer[k].im;
  }
  if (Open(kWinCadFrequencyDomain)) {
    WriteCurvePen(CadCurveHistory[cad_level], kPortSplPen);
    NoteRingWritten(kRingTargetSpl);
    AdvanceRing(kRingTargetSpl);
    WriteCurvePen(CadCurveHistory[cad_phase], kPortVelocityPen);
    NoteRingWritten(kRingTargetPhase);
    AdvanceRing(kRingTargetPhase);
  }
  if (Open(kWinSystemFrequencyDomain)) {
    WriteCurvePen(SystemPlotHistory[sys_level], kPortSplPen);
    Advance(TargetRings.system_level);
    WriteCurvePen(SystemPlotHistory[sys_phase], kPortVelocityPen);
    Advance(TargetRings.system_phase);
  }
  return kTargetSolved;
}

int32_t NetworkTarget(int32_t mode) {
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  namespace pn = project_numbers;
  float from = 0.0f, to = 0.0f, slope = 0.0f;
  float centre[kTargetRipples] = {};
  if (!TargetNumber(pn::kShapeFrom, s.shapeFromText, kCadNodeTextBytes, &from) ||
      !TargetNumber(pn::kShapeTo, s.shapeToText, kCadNodeTextBytes, &to) ||
      !TargetNumber(pn::kRollOff, s.rollOffText, kCadNodeTextBytes, &slope))
    return kTargetFailed;
  for (int32_t r = 0; r < kTargetRipples; ++r)
    if (!TargetNumber(pn::kRippleFrequencies[r], s.RippleFrequencyText(r), kRippleTextBytes,
                      &centre[r]))
      return kTargetFailed;
  if (from < 1.0f) from = 1.0f;
  if (to < 2.0f) to = 2.0f;

  NetworkVariant variant;
  variant.source = NetworkSource::Reference;
  variant.single_precision_admittances = true;
  variant.branch_currents = false;
  variant.source_resistance = NetworkIsActive() ? 0.1f : 0.001f;
  if (CheckReferenceNetlist() != 0) return kTargetFailed;
  if (BuildNetworkModel(variant) != kNetworkBuilt) {
    WarnFromFrame("Too Many Elements In Schematic");
    return kTargetFailed;
  }
  // The roll-off's factor above To is one number; the ripples' levels add as one product
  // under the level's logarithm; the phase is needed only by the measurement window.
  const double e_above = TargetRolloffFactor(double(to) * 2.0, from, to, slope);
  const RippleSection ripple[kTargetRipples] = {
      {centre[0], s.RippleNumeratorQ(0), s.RippleDenominatorQ(0)},
      {centre[1], s.RippleNumeratorQ(1), s.RippleDenominatorQ(1)},
      {centre[2], s.RippleNumeratorQ(2), s.RippleDenominatorQ(2)}};
  const bool with_phase = Open(kWinMlsFrequencyDomain);
  // Every point first: a singular network writes nothing.
  std::array<float, kPoints> level{};
  std::array<float, kPoints> phase{};
  for (int32_t k = 0; k < kPoints; ++k) {
    const float f = FrequencyGrid[k];
    const int32_t result = SolveNetworkAtFrequency(k, f);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, FrameWindow);
      return kTargetFailed;
    }
    const ComplexPair v = NodeVoltage(ActiveNetwork.output_row);
    if (!std::isfinite(v.re) || !std::isfinite(v.im)) {
      ShowSingularNetworkWarning(kBinNodalFailure, FrameWindow);
      return kTargetFailed;
    }
    const double p = double(v.re) * v.re + double(v.im) * v.im;
    if (with_phase)
      phase[k] = v.re == 0.0f ? 0.0f
                              : static_cast<float>(std::atan2(double(v.im), double(v.re)) * 57.288);
    const double e = f > to ? e_above : f <= from ? 1.0 : TargetRolloffFactor(f, from, to, slope);
    const double ripples = ripple[0].Power(f) * ripple[1].Power(f) * ripple[2].Power(f);
    level[k] = static_cast<float>(10.0 * std::log10((p * e + 1e-13) * ripples) + TargetLevelOffset);
  }

  const int32_t cad_level = kTargetSplBase + RingPosition(kRingTargetSpl);
  const int32_t sys_level = kTargetSplBase + Position(TargetRings.system_level);
  WriteLevelOutputs(level, cad_level, sys_level);
  for (int32_t k = 0; k < kPoints; ++k) {
    RaisedTargetCurve[k] = level[k] + 90.0f;
    if (Open(kWinMlsFrequencyDomain)) MeasurementCurveSlots[kMlsTargetPhaseSlot][k] = phase[k];
    if (Open(kWinCadOptimizer)) {
      EnclosureTransferBuffer[k] = {level[k], 0.0f};
      EnclosureTransferFrequencies[k] = FrequencyGrid[k];
    }
  }
  if (Open(kWinCadFrequencyDomain)) {
    WriteCurvePen(CadCurveHistory[cad_level], kPortSplPen);
    NoteRingWritten(kRingTargetSpl);
    AdvanceRing(kRingTargetSpl);
  }
  if (Open(kWinSystemFrequencyDomain)) {
    WriteCurvePen(SystemPlotHistory[sys_level], kPortVelocityPen);
    Advance(TargetRings.system_level);
  }
  if (mode == 1) ComputeTargetMinimumPhase();
  return kTargetSolved;
}

}  // namespace

int32_t ComputeOptimizationTarget(int32_t mode) {
  const int32_t alignment = OptimizerTargetSettings.alignment;
  if (alignment == 14 || alignment == 15) return ImportedTarget();
  return NetworkTarget(mode);
}

int32_t ShowOptimizerTarget() {
  CrossoverOptimizerCurveSlots[kOptimizerTargetBase + Position(TargetRings.optimizer_slot)]
                              [kCurveValidWord] = 1.0f;
  const int32_t result = ComputeOptimizationTarget(0);
  if (result == kTargetSolved) Advance(TargetRings.optimizer_slot);
  return result;
}

}  // namespace kv
