/*
 * Builds the service table from one function both at start-up and on reset, so a reset also drops
 * finite-element entries installed since.
 */
#include "enclosure/solver/enclosure_services.h"

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_sums.h"
#include "crossover/solver/circuit_transfer.h"

namespace kv {

namespace {

EnclosureServiceTable OwnServices() {
  EnclosureServiceTable t;
  t.solveCircuitResponse = SolveCircuitResponse;
  t.prepareBaffleEdges = PrepareBaffleEdges;
  t.sumBaffleDiffraction = SumBaffleDiffraction;
  return t;
}

}  // namespace

// Filled during static initialisation, so another file's static initialiser may still find every
// entry null.
EnclosureServiceTable EnclosureServices = OwnServices();
int32_t FemSourceMode[2] = {0, 0};
bool EnclosureRunCancelled = false;

void ResetEnclosureServices() {
  EnclosureServices = OwnServices();
  FemSourceMode[0] = FemSourceMode[1] = 0;
  EnclosureRunCancelled = false;
}

}  // namespace kv
