// The harmonic-distortion estimate of the current driver in each enclosure type: one member per
// EnclosureType (0 sealed .. 12 H-frame dipole), each drawing the THD in % of its run over the
// grid into the curve picture and the spectrum of the last grid point (the fundamental and the
// harmonics 2..14), its readouts and the legend into the bar picture. Runs overlay: the legend
// table numbers them in a ring of 11 lines.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "store/global_store.h"

namespace kv {

// ---- The legend of the overlaid runs ----------------------------------------------------
constexpr int32_t kThdLegendRows = 11;
constexpr int32_t kThdLegendTextBytes = 40;

struct ThdLegendRow {
  char text[kThdLegendTextBytes];
  int32_t x, y;  // where the run's number sits on the curve picture; 0: nowhere
  int32_t run;
};

struct ThdLegendTable {
  ThdLegendRow rows[kThdLegendRows];
  int32_t runCounter;      // number of the next run
  int32_t labelThreshold;  // a run's number goes to its first point past this grid index
  int32_t rowIndex;        // the row the next run writes, 0..10
};
extern ThdLegendTable ThdLegendState;

// Run counter 0, label threshold 10, row 0, every row empty.
void ResetThdLegendState();

// The legend frame and "Legend..." on the bar picture, this run's line (run number, the type
// name of legendCode 1..13, the input-power text as "%f" cut to 5 characters, " W"), all 11
// lines and the run numbers on the curve picture; then the table moves on. Returns 0.
int32_t DrawThdRunLegend(plat::Dc& curveDc, plat::Dc& barDc, int32_t legendCode);

// ---- The members ----------------------------------------------------------------------------
// Each returns 0 when the estimate was drawn, 1 when the inputs were refused (with the
// message of a geometry or limit check, or silently) and nothing was drawn. The horn returns 0
// with nothing drawn after refusing the "Tractrix" law.
int32_t ComputeSealedBoxThd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeVentedBoxThd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeBp1Thd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeBp2Thd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeBp3Thd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeBp4Thd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeBp5Thd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputePassiveRadiatorThd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeTransmissionLineThd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeHornThd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeTlVentedThd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeUDipoleThd(plat::Dc& curveDc, plat::Dc& barDc);
int32_t ComputeHDipoleThd(plat::Dc& curveDc, plat::Dc& barDc);

constexpr int32_t kThdEnclosureTypes = 13;
using ThdMember = int32_t (*)(plat::Dc& curveDc, plat::Dc& barDc);
// The member of an EnclosureType 0..12; null for another value.
ThdMember ThdMemberOfType(int32_t type);

// ---- What the last drawn run computed ----------------------------------------------------
// THD (%) and the excursion X (mm) reached at every grid point, and the magnitudes of the
// transform of the last grid point (bin m at index m, 0..63). A refused run leaves it as it is.
struct ThdRunRecord {
  float thd[kGridPoints];
  float excursion[kGridPoints];
  float spectrum[64];
  int32_t points;  // grid points computed (750 after a drawn run)
};
extern ThdRunRecord ThdLastRun;

}  // namespace kv
