// The live re-solve of the open crossover and system plot windows, and the services of higher
// layers it needs.
#pragma once

#include <cstdint>

#include "records/driver_record.h"

namespace kv {

// The services of higher layers the re-solve needs; each may be null (not available), and the
// re-solve then leaves that step out.
struct CadResolveHooks {
  int32_t (*prepare_baffle_edges)() = nullptr;       // 0 when the baffle outline is valid
  void (*fill_diffraction_frequencies)() = nullptr;  // the grid into the diffraction sums
  void (*apply_listening_geometry)(int32_t on) = nullptr;
  // The system frequency window: 0 re-solved (or nothing to do), 1 netlist refused, 2 the
  // baffle check refused. And the system polar sweeps.
  int32_t (*resolve_system_plots)() = nullptr;
  void (*resolve_system_polars)() = nullptr;
};
void InstallCadResolveHooks(const CadResolveHooks& hooks);
const CadResolveHooks& InstalledCadResolveHooks();

// The steps around a solve in the plot modes that read the baffle: 2 and 4 ("Off-Axis SPL+Diffr",
// "Off-Axis SPL+Dif+Flt") and 5 ("Off-Axis Dif ONLY"), through the installed hooks: the begin
// step checks the baffle (false when it refused, after its warning; nothing else is done then),
// fills the diffraction frequencies from the grid of this solve, keeps the microphone point in
// `mic` and, in modes 2 and 4 (by ResponsePlotMode), divides the drivers by the diffraction at
// the listening point; the end step multiplies them back and puts the microphone point back.
bool ListeningGeometryMode(int32_t mode);
bool BeginListeningGeometrySolve(BafflePointBlock* mic);
void EndListeningGeometrySolve(const BafflePointBlock& mic);

// Re-solves and invalidates the open crossover and system plot windows. 1 when netlist
// validation refused the schematic, otherwise 0 (also when no plot window is open). Installed
// as the value stepping's resolver (InstallCadPlotResolver) at start-up.
int32_t ResolveOpenCadPlots();

// The schematic was cleared or replaced: every curve computed from the one before is hidden (the
// frequency rings, the branch powers and the time rings and stores; the compare store, which the
// user filled and labelled, stays), the rings start again, and the open crossover frequency and
// time windows are redrawn. Installed as the schematic store's replaced step at start-up.
void DropCadSchematicPlots();

}  // namespace kv
