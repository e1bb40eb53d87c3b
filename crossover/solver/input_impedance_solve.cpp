// The input impedance solve. The input terminal is a 1 V source behind the resistance Rs; with
// V the input net's voltage, the current into the network is (1 - V) / Rs and its impedance
// Z = V / I = Rs V / (1 - V). Rs is large against the impedances of loudspeaker networks, so
// that 1 - V keeps its digits in single precision over the whole range the plots show, and Z is
// divided by |I|^2 itself: a current that is exactly 0 is reported, not biased away.
#include "crossover/solver/input_impedance_solve.h"

#include <cmath>

#include "numerics/angle_factors.h"
#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/super_elements.h"
#include "platform/msgbox.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {

namespace {

// Pen records of the impedance, phase and PPDR curves by impedance ring position, "Cycle
// Colour" on; with it off the first row.
constexpr int32_t kInputImpedanceSolveCyclePens[kCadRingSize][3] = {
    {2, 3, 13}, {4, 5, 16}, {13, 12, 17}, {8, 9, 14}, {10, 11, 15}};

ComplexPair g_scratch[kGridPoints];

}  // namespace

bool InputImpedanceFromVoltage(ComplexPair v, double rs, ComplexPair& z) {
  // The current into the network, and Z = V conj(I) / |I|^2.
  const double ire = (1.0 - double(v.re)) / rs, iim = -double(v.im) / rs;
  const double d = ire * ire + iim * iim;
  if (d == 0.0) return false;
  const double zre = (double(v.re) * ire + double(v.im) * iim) / d + 1e-14;
  const double zim = (double(v.im) * ire - double(v.re) * iim) / d + 1e-14;
  z = {static_cast<float>(zre), static_cast<float>(zim)};
  return true;
}

float PpdrFigure(float reference_ohm, float magnitude_ohm, float phase_degrees) {
  return 20.0f * (reference_ohm / magnitude_ohm) * (1.0f + std::abs(0.04f * phase_degrees));
}

int32_t SolveCadImpedance() {
  if (!CadTablesExist() || CadCurveHistory == nullptr || ComplexImpedanceCurve == nullptr) return 0;
  SolveImpedanceInto(CadHistory(), WindowHandle(kWinCadFrequencyDomain), CadReferenceResistance);
  return 0;
}

NetworkVariant ImpedanceNetworkVariant() {
  NetworkVariant variant;
  variant.source_resistance = kImpedanceSourceResistance;
  variant.drivers_are_branches = true;
  variant.variable_elements_are_branches = true;
  variant.single_precision_admittances = true;
  variant.branch_currents = false;
  return variant;
}

int32_t SolveImpedanceInto(const CurveHistory& h, plat::Hwnd owner, float reference_ohm) {
  if (h.records() == nullptr || ComplexImpedanceCurve == nullptr) return 1;
  if (PrecomputeSuperElements() != 0) return 1;
  const NetworkVariant variant = ImpedanceNetworkVariant();
  if (BuildNetworkModel(variant) != kNetworkBuilt)
    return WarnUser(owner, "Too Many Elements In Schematic");
  const int32_t row = ActiveNetwork.input_row;
  const double rs = variant.source_resistance;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const int32_t result = SolveNetworkAtBin(i);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, owner);
      return 1;
    }
    if (!InputImpedanceFromVoltage(NodeVoltage(row), rs, g_scratch[i]))
      return WarnUser(owner, kImpedanceAboveLimit);
  }
  float* magnitude = HistoryCurve(h, CurrentRingSlot(h, kRingImpedance));
  float* phase = HistoryCurve(h, CurrentRingSlot(h, kRingImpedancePhase));
  float* ppdr = HistoryCurve(h, CurrentRingSlot(h, kRingPpdr));
  for (int32_t i = 0; i < kGridPoints; i++) {
    const float re = g_scratch[i].re, im = g_scratch[i].im;
    ComplexImpedanceCurve[i] = g_scratch[i];
    magnitude[i] = std::sqrt(re * re + im * im);
    phase[i] = static_cast<float>(std::atan2(double(im), double(re)) * kCurveDegreesPerRadian);
    ppdr[i] = PpdrFigure(reference_ohm, magnitude[i], phase[i]);
  }
  const int32_t k = RingPosition(h, kRingImpedance);
  const bool cycle = Preferences.integerSettings[kCycleColour] != 0;
  const int32_t* pens = kInputImpedanceSolveCyclePens[cycle ? k : 0];
  WriteCurvePen(magnitude, pens[0]);
  WriteCurvePen(phase, pens[1]);
  WriteCurvePen(ppdr, pens[2]);
  for (const int32_t ring : {kRingImpedance, kRingImpedancePhase, kRingPpdr}) {
    NoteRingWritten(h, ring);
    AdvanceRing(h, ring);
  }
  return 0;
}

}  // namespace kv
