// SolveCadSplResponse: the schematic loaded with the project's drivers, solved at every grid
// point, its trace voltages combined with the drivers' responses by the plot mode into the
// acoustic response H: SPL, phase and group delay into the next slots of the crossover curve
// rings, H itself into EnclosureTransferBuffer. Also the preparation and the driver-type
// switch that the sound-power solve shares.
#pragma once

#include <complex>
#include <cstdint>

#include "crossover/solver/cad_plot_settings.h"
#include "records/driver_record.h"
#include "numerics/solver_kernel.h"

namespace kv {

// ---- Shared with the sound-power solve ----------------------------------------------------
inline constexpr const char* kVariableElementsRefused = "Variable R and L Are Not Allowed";
inline constexpr const char* kDriverTypeNotNominated =
    "Plot INCLUDING Driver(s) Frequency Response Is Being Requested\n"
    "However 'Driver Type Is' Has Not Been Nominated\n"
    "Please Enter: 1, 2, 3, 4 or 5 For 'Driver Type Is'";
constexpr float kDriverSolveSourceResistance = 0.00001f;  // ohm, the driver solves' input

// 1 when the traces combine with the drivers of their own kinds (the per-trace path), 0 when
// the trace sum meets the current driver (the single path). Every driver element sets it as it
// is stamped, kind 0 to 0 and kinds 1..5 to 1, so the last such element of the list decides;
// without one it is 1 when some driver element has a kind of 1 or more.
int32_t DriverTypeSwitch();

// True when every trace's driver kind is 0.
bool NoDriverTypeNominated();

// True when the element list holds a variable resistor or inductor (types 16, 19), which the
// driver-loaded solves refuse.
bool HasVariableRorL();

// Parses the traces, refuses a variable R or L ("Variable R and L Are Not Allowed", owned by
// the crossover plot window) and builds the network with the drivers as loads behind a 10
// micro-ohm source. 0, or 1 after the warning.
int32_t PrepareDriverLoadedNetwork();

// The record a driver kind selects (0 the current driver, 1..5 the slots); null otherwise.
const DriverRecord* DriverOfKind(int32_t kind);

// ---- The factors of the listening geometry ------------------------------------------------
// The direct factor (distance law and propagation from the trace slot's place on the front
// panel to the listening point) and the baffle-edge diffraction factor of the driver of trace
// slot `slot` (1..10) and record kind `kind` (0..5) at grid point `bin`. The system solver
// provides them at start-up; without them the plot modes that need them are refused.
struct DriverPathFactorHooks {
  ComplexPair (*direct)(float f_hz, int32_t slot, int32_t kind) = nullptr;
  ComplexPair (*diffracted)(int32_t bin, int32_t slot, int32_t kind) = nullptr;
  // The refusal of the drivers the factors would be taken for (by the driver-type switch), or
  // null: a round driver without its diameter has no radiating area to sum.
  const char* (*refusal)(int32_t driver_type_switch) = nullptr;
};
void InstallDriverPathFactorHooks(const DriverPathFactorHooks& hooks);
const DriverPathFactorHooks& InstalledDriverPathFactorHooks();
inline constexpr const char* kPathFactorsNotAvailable =
    "The off-axis plot modes need the system solver, which is not available";
// What refuses a run of `mode` that takes the path factors, or null: the factors not installed
// (kPathFactorsNotAvailable), or the drivers' refusal.
const char* PathFactorRefusal(int32_t mode, int32_t driver_type_switch);

// ---- The combination of the traces with the drivers ---------------------------------------
// What one run of a plot mode reads: the polar set (216 horizontal, 16 vertical), the listening
// window and the records of kinds 0..5 with their level gains. The crossover and the system
// solves combine by the same table.
struct SplCombination {
  int32_t mode;
  int32_t polar_base;
  PolarSlotRange window;
  const DriverRecord* records[kDriverSlotCount + 1];
  double gains[kDriverSlotCount + 1];
};
SplCombination SplCombinationFor(int32_t mode);
// The acoustic response H at grid point i after a solved bin: the trace sum against the
// current driver (driver_type_switch 0) or each switched-on trace against the driver of its
// kind (1; an OFF trace adds 1e-13 + 1e-13j, kind 0 adds 1, a port nothing).
std::complex<double> CombinedResponseAt(const SplCombination& run, int32_t i,
                                        int32_t driver_type_switch);
// The ten terms of the per-trace sum at grid point i after a solved bin, before they are added
// up (terms[t] for trace slot t + 1, whatever the driver-type switch): what CombinedResponseAt
// adds on the per-trace path.
void CombinedTraceTermsAt(const SplCombination& run, int32_t i, std::complex<double>* terms);
// The traces weighted by the level gains of their drivers alone, by the same sum: the trace sum
// times the current driver's gain (switch 0), or each switched-on trace of a driver kind times
// the gain of its kind (an OFF trace adds 1e-13 + 1e-13j, kind 0 adds 1, a port nothing).
std::complex<double> GainWeightedTraceSum(const SplCombination& run, int32_t driver_type_switch);
// Whether a run in `mode` needs the listening-geometry factors.
bool CombinationNeedsPathFactors(int32_t mode, int32_t driver_type_switch);

// ---- The solve ----------------------------------------------------------------------------
// Runs PrecomputeSuperElements and the preparation, then the 750 points. legend_flag 1 (a plot)
// ends with the closing steps of the curve history (legends, pens, ring advance); 0 writes the
// curves, EnclosureTransferBuffer and the per-slot trace records only. 0 on success; 1 after a
// warning: a refused super-component or variable element, the per-trace path without a
// nominated driver type, an off-axis mode without the system solver, or a singular network
// ("Please reconnect network differently 0" / "1", owned by the frame) at some point, whose
// earlier points stay written. The caller has run CheckNetlist.
int32_t SolveCadSplResponse(int32_t legend_flag);

// The complex factor of polar slot q (0..255) of a driver record at grid point i:
// 10^(L/20) (cos P + j sin P) with L dB and P degrees as stored.
std::complex<double> PolarFactor(const DriverRecord& record, int32_t q, int32_t i);

// The level gain of a record: 10^((E - 90)/20) with E its efficiency text, when its SPL curves
// hold data; 1 otherwise.
double DriverLevelGain(const DriverRecord* record);

}  // namespace kv
