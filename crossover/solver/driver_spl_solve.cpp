// The driver-loaded SPL solve. The network is built once with the drivers as loads; at each
// grid point the node voltages give the trace voltages, which the plot mode combines with the
// records' on-axis responses, their polar slots and the listening-geometry factors. The phase
// is kept wrapped for the phase curve and unwrapped for the group delay.
#include "crossover/solver/driver_spl_solve.h"

#include <cmath>

#include "numerics/angle_factors.h"
#include "numerics/constants.h"
#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/super_elements.h"
#include "numerics/phase_unwrap.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

using Cx = std::complex<double>;

// Slightly below pi/180 (0.0174532925): a stored phase of 180 degrees comes out about 1.1e-6 rad
// short. Swapping in the exact value would shift the last digits of every polar result.
constexpr double kPolarRadiansPerDegree = 0.0174532863;    // the polar slots' phase scale
// Turns a phase step in radians per hertz into seconds. The solve multiplies by 1000 as well, so
// the delay curve is in milliseconds.
constexpr double kGroupDelayScale = 1.0 / kExactTwoPi;
constexpr int32_t kOnAxisIndex = 37;                       // polar angle index "Standard"
// Ten of these add up to 1e-12 + 1e-12j, whose power vanishes beside the 1e-15 floor in the solve.
// A run with every trace off therefore plots at about -150 dB plus the offset.
constexpr Cx kTraceOff{1e-13, 1e-13};

// The pointers are null until installed and Combine calls them without a test, so a run in an
// off-axis mode must pass PathFactorRefusal first.
DriverPathFactorHooks g_path_factors;

bool IsDriverElement(int32_t e) {
  return CadElements[e]->type == kCadDriver;
}

// These must be exactly the modes whose cases in Combine call the hooks; a new case that uses them
// has to be listed here too.
bool NeedsPathFactors(int32_t mode) {
  return mode == kPlotOffAxisDiffraction || mode == kPlotOffAxisFiltered ||
         mode == kPlotOffAxisDiffractionOnly;
}

using Run = SplCombination;

inline Cx Cxf(ComplexPair p) {
  return {p.re, p.im};
}

// A null record gives 0 here although DriverLevelGain gives it gain 1, so a missing driver is
// silent in the modes that read its response.
inline Cx OnAxis(const DriverRecord* r, int32_t i) {
  if (r == nullptr) return 0.0;
  return {r->curves.spl_real[i], r->curves.spl_imag[i]};
}

// The response of one driver (record kind `kind`, trace slot `slot`, polar angle index p)
// with the trace voltage v by the single path's table.
Cx Combine(const Run& run, int32_t i, Cx v, int32_t kind, int32_t slot, int32_t p) {
  struct {
    const DriverRecord* record;
    double gain;
  } d{run.records[kind], run.gains[kind]};
  const float f = FrequencyGrid[i];
  const bool on_axis = p < 0 || p >= kOnAxisIndex;  // 37 "Standard"; unknown indexes too
  auto polar = [&](int32_t q) { return d.record ? PolarFactor(*d.record, q, i) : Cx(0.0); };
  switch (run.mode) {
    case kPlotCrossoverOnly:
      return v;
    case kPlotHorizontalMeasured:
    case kPlotVerticalMeasured:
      return on_axis ? v * OnAxis(d.record, i) * d.gain : v * polar(run.polar_base + p) * d.gain;
    case kPlotOffAxisDiffraction:
      return OnAxis(d.record, i) * d.gain * Cxf(g_path_factors.direct(f, slot, kind)) *
             Cxf(g_path_factors.diffracted(i, slot, kind));
    // The trace voltage v is left out: these modes show the driver's response without the
    // network's effect.
    case kPlotHorizontalDriverType:
    case kPlotVerticalDriverType:
      return on_axis ? OnAxis(d.record, i) * d.gain : polar(run.polar_base + p) * d.gain;
    case kPlotOffAxisFiltered:
      return OnAxis(d.record, i) * v * d.gain * Cxf(g_path_factors.direct(f, slot, kind)) *
             Cxf(g_path_factors.diffracted(i, slot, kind));
    // Neither the voltage, the driver's response nor its gain enters, only the edge factor.
    case kPlotOffAxisDiffractionOnly:
      return Cxf(g_path_factors.diffracted(i, slot, kind));
    case kPlotHorizontalWindow:
    case kPlotVerticalWindow: {
      // A complex mean over the window, so angles that differ in phase partly cancel. The end is
      // exclusive: first 2 and end 5 add slots base+2 to base+4 and divide by 3. The window must
      // hold at least one slot, and the trace's own angle p is ignored.
      Cx sum = 0.0;
      for (int32_t q = run.window.first; q < run.window.end; q++) sum += polar(run.polar_base + q);
      return sum * v * d.gain / double(run.window.end - run.window.first);
    }
    default:
      return v;  // the sound-power modes belong to their own solve; shown as the network alone
  }
}

// The sum over the traces after a solved bin: the trace sum as one term of the current driver
// (switch 0), or each switched-on trace of a driver kind as its own term (1); `term` gives a
// term from the trace voltage, the record kind, the trace slot (1..10) and the polar index.
// The term of trace slot t (0..9) in the per-trace sum.
template <typename Term>
Cx TraceTerm(int32_t t, Term term) {
  const int32_t kind = SystemDriverSlots.driver_kinds[t];
  // Tested before the kind, so an OFF trace of kind 0 gives 1e-13 + 1e-13j and not 1.
  if (SystemDriverSlots.on_flags[t] != 1) return kTraceOff;
  if (kind == 0) return 1.0;
  // The tables and TracePairVoltage count traces from 0, the term and the path hooks from 1, hence
  // t + 1.
  if (kind >= 1 && kind <= kDriverSlotCount)
    return term(Cxf(TracePairVoltage(t)), kind, t + 1, SystemDriverSlots.polar_angle_indexes[t]);
  return 0.0;  // a port (kind 6), and any other kind, adds nothing
}

template <typename Term>
Cx SumTraces(int32_t driver_type_switch, Term term) {
  // The whole sum is treated as one source: it takes the polar angle of trace 0 and, in the
  // off-axis modes, the path factors of slot 1.
  if (driver_type_switch == 0)
    return term(Cxf(TraceSum()), 0, 1, SystemDriverSlots.polar_angle_indexes[0]);
  Cx h = 0.0;
  for (int32_t t = 0; t < kCadTraceSlots; t++) h += TraceTerm(t, term);
  return h;
}

}  // namespace

// The trace voltages are fetched without a bin number, so i must be the bin solved last; otherwise
// one frequency's voltages would meet another's driver data.
Cx CombinedResponseAt(const Run& run, int32_t i, int32_t driver_type_switch) {
  return SumTraces(driver_type_switch, [&](Cx v, int32_t kind, int32_t slot, int32_t p) {
    return Combine(run, i, v, kind, slot, p);
  });
}

void CombinedTraceTermsAt(const Run& run, int32_t i, Cx* terms) {
  for (int32_t t = 0; t < kCadTraceSlots; t++)
    terms[t] = TraceTerm(t, [&](Cx v, int32_t kind, int32_t slot, int32_t p) {
      return Combine(run, i, v, kind, slot, p);
    });
}

// Needs no grid index and never calls the path hooks, so it works in every plot mode once a bin is
// solved.
Cx GainWeightedTraceSum(const Run& run, int32_t driver_type_switch) {
  return SumTraces(driver_type_switch,
                   [&](Cx v, int32_t kind, int32_t, int32_t) { return v * run.gains[kind]; });
}

bool CombinationNeedsPathFactors(int32_t mode, int32_t driver_type_switch) {
  if (!NeedsPathFactors(mode)) return false;
  if (driver_type_switch == 0) return true;
  // Repeats the conditions under which TraceTerm calls its term. If no trace passes them, Combine
  // is never reached and the run can go ahead without the hooks. The two tests must stay in step.
  for (int32_t t = 0; t < kCadTraceSlots; t++) {
    const int32_t kind = SystemDriverSlots.driver_kinds[t];
    if (SystemDriverSlots.on_flags[t] == 1 && kind >= 1 && kind <= kDriverSlotCount) return true;
  }
  return false;
}

SplCombination SplCombinationFor(int32_t mode) {
  SplCombination run{};
  run.mode = mode;
  run.polar_base = mode == kPlotVerticalMeasured || mode == kPlotVerticalDriverType ||
                           mode == kPlotVerticalWindow
                       ? kPolarVerticalBase
                       : kPolarHorizontalBase;
  run.window = ListeningWindowRange();
  // Inclusive bound: entry 0 is the current driver, the rest the numbered slots. Gains are parsed
  // from text once here, so the grid loop does not repeat it.
  for (int32_t k = 0; k <= kDriverSlotCount; k++) {
    run.records[k] = DriverOfKind(k);
    run.gains[k] = DriverLevelGain(run.records[k]);
  }
  return run;
}

const DriverRecord* DriverOfKind(int32_t kind) {
  return DriverRecordOfKind(kind);
}

double DriverLevelGain(const DriverRecord* record) {
  if (record == nullptr || record->spl_complex_valid != 1) return 1.0;
  // An efficiency of 96 gives 10^0.3, about 2.0; 84 gives about 0.5; 90 leaves the level as it is.
  const double e = ParseFieldNumber(record->parameters.efficiency);
  return std::pow(10.0, (e - 90.0) * 0.05);
}

Cx PolarFactor(const DriverRecord& record, int32_t q, int32_t i) {
  if (q < 0 || q >= kCadMaxElements || i < 0 || i >= kCadGridPoints) return 0.0;
  // The polar data sit in the value records of the driver's own circuit. Despite the field names,
  // transfer_real holds a level in dB and transfer_imag a phase in degrees: -6 and 90 give about 0
  // + 0.5j.
  const CadValueRecord& slot = record.circuit.schematic.values[q];
  const double level = slot.transfer_real[i],
               phase = slot.transfer_imag[i] * kPolarRadiansPerDegree;
  const double m = std::pow(10.0, level * 0.05);
  return {m * std::cos(phase), m * std::sin(phase)};
}

int32_t DriverTypeSwitch() {
  const int32_t count = CadElementListLength();
  int32_t sw = 0;
  for (int32_t e = 0; e < count; e++)
    if (IsDriverElement(e) && CadElements[e]->driver_kind >= 1) sw = 1;
  // List order matters: kinds 2 then 0 give 0, kinds 0 then 2 give 1. A kind above 5 counts in the
  // first pass only, so it yields 1 unless a later pass meets a kind 0.
  for (int32_t e = 0; e < count; e++) {
    if (!IsDriverElement(e)) continue;
    const int32_t kind = CadElements[e]->driver_kind;
    if (kind == 0) sw = 0;
    if (kind >= 1 && kind <= kDriverSlotCount) sw = 1;
  }
  return sw;
}

// Reads the trace table, whereas DriverTypeSwitch reads the elements. The two can disagree, and
// the solve refuses a per-trace run when they do.
bool NoDriverTypeNominated() {
  for (int32_t t = 0; t < kCadTraceSlots; t++)
    if (SystemDriverSlots.driver_kinds[t] != 0) return false;
  return true;
}

bool HasVariableRorL() {
  const int32_t count = CadElementListLength();
  for (int32_t e = 0; e < count; e++) {
    const int32_t type = CadElements[e]->type;
    if (type == kCadVariableResistorH || type == kCadVariableInductorH) return true;
  }
  return false;
}

int32_t PrepareDriverLoadedNetwork() {
  ParseTraceNodeTexts();
  if (HasVariableRorL())
    return WarnUser(WindowHandle(kWinCadFrequencyDomain), kVariableElementsRefused);
  NetworkVariant variant;
  variant.source_resistance = kDriverSolveSourceResistance;
  variant.drivers_are_branches = true;
  variant.branch_currents = false;
  if (BuildNetworkModel(variant) != kNetworkBuilt)
    return WarnUser(FrameWindow, "Too Many Elements In Schematic");
  return 0;
}

// Replaces all three pointers at once; installing a default-constructed set makes the off-axis
// modes unavailable again.
void InstallDriverPathFactorHooks(const DriverPathFactorHooks& hooks) {
  g_path_factors = hooks;
}
const DriverPathFactorHooks& InstalledDriverPathFactorHooks() {
  return g_path_factors;
}

const char* PathFactorRefusal(int32_t mode, int32_t driver_type_switch) {
  if (!CombinationNeedsPathFactors(mode, driver_type_switch)) return nullptr;
  if (g_path_factors.direct == nullptr || g_path_factors.diffracted == nullptr)
    return kPathFactorsNotAvailable;
  // A missing refusal hook counts as no objection.
  return g_path_factors.refusal != nullptr ? g_path_factors.refusal(driver_type_switch) : nullptr;
}

int32_t SolveCadSplResponse(int32_t legend_flag) {
  if (!CadTablesExist() || CadCurveHistory == nullptr || EnclosureTransferBuffer == nullptr)
    return 1;
  if (PrecomputeSuperElements() != 0) return 1;
  const int32_t driver_type_switch = DriverTypeSwitch();
  const Run run = SplCombinationFor(ResponsePlotMode);
  if (PrepareDriverLoadedNetwork() != 0) return 1;
  if (driver_type_switch == 1 && NoDriverTypeNominated())
    return WarnUser(FrameWindow, kDriverTypeNotNominated);
  if (const char* refusal = PathFactorRefusal(run.mode, driver_type_switch))
    return WarnUser(FrameWindow, refusal);

  // Picked only after every refusal above, so a refused run leaves the stored curves untouched.
  float* spl = CadCurve(CurrentRingSlot(kRingSpl));
  float* phase = CadCurve(CurrentRingSlot(kRingPhase));
  float* delay = CadCurve(CurrentRingSlot(kRingGroupDelay));
  const double offset = PlotOffsetDb();
  // One unwrapper serves the whole run and carries its state from point to point, so it must see
  // each point once, in grid order.
  PhaseUnwrapper<double> unwrap(360.0, 150.0);
  float phi_prev = 0.0f;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const int32_t result = SolveNetworkAtBin(i);
    if (result != kBinSolved) {
      // Leaves before any ring is noted or advanced: LatestCurveSlot still names the same position
      // as before, and the next run writes the same slots again.
      ShowSingularNetworkWarning(result, FrameWindow);
      return 1;
    }
    // The tiny bias keeps atan2 away from a zero argument: a response of exactly 0 gets a phase of
    // 45 degrees.
    const Cx h = CombinedResponseAt(run, i, driver_type_switch) + Cx(1e-15, 1e-15);
    const float re = static_cast<float>(h.real()), im = static_cast<float>(h.imag());
    // H is stored without the plot offset, which goes into the SPL curve alone.
    EnclosureTransferBuffer[i] = {re, im};
    EnclosureTransferFrequencies[i] = FrequencyGrid[i];
    const float power = re * re + im * im + 1e-15f;
    spl[i] = static_cast<float>(10.0 * std::log10(static_cast<double>(power)) + offset);
    const double wrapped = std::atan2(double(im), double(re)) * kCurveDegreesPerRadian;
    phase[i] = static_cast<float>(wrapped);
    const double theta = unwrap(wrapped);
    const float phi = static_cast<float>(theta * kCurveRadiansPerDegree);
    // Point 0 has no predecessor; FinishSplRun fills it from point 1. As an example, a phase
    // falling 0.1 rad between 100 and 110 Hz gives 0.1 * 1000 / (2 pi) / 10, about 1.59 ms.
    if (i > 0) {
      const double df = double(FrequencyGrid[i]) - double(FrequencyGrid[i - 1]);
      delay[i] =
          static_cast<float>(-((double(phi) - double(phi_prev)) * 1000.0 * kGroupDelayScale) / df);
    }
    phi_prev = phi;
  }
  // These four calls work on the current slots, so they must come before FinishSplRun moves the
  // rings on.
  RecordSplTraceSlots();
  NoteRingWritten(kRingSpl);
  NoteRingWritten(kRingPhase);
  NoteRingWritten(kRingGroupDelay);
  // Without the closing steps the rings stay where they are, and the next run overwrites these
  // curves.
  if (legend_flag != 1) return 0;
  FinishSplRun(run.mode == kPlotHorizontalWindow || run.mode == kPlotVerticalWindow
                   ? ListeningWindowName(ListeningWindowIndex)
                   : "Single Beam");
  return 0;
}

}  // namespace kv
