// The listening-point factors of the system's drivers. A driver sits at its front-panel slot;
// the direct factor carries it to the listening point through free air (distance law and path
// delay, from its centre or from points over its radiating area), the diffracted factor adds
// the baffle edges (the mean of the edge-diffraction sum over points covering the driver), and
// the geometry step divides the drivers' stored responses by the diffraction at the listening
// point before a solve and puts them back after it. Plain functions: the crossover and system
// solves and the room image method call them alike.
#pragma once

#include <cstdint>

#include "baffle/front_panel_state.h"
#include "numerics/solver_kernel.h"

namespace kv {

// The listening words as the factors read them, each clamped to what the front-panel dialog
// allows: angles 0..180 (90 on axis), distance 1..5000 mm, delay mode 0..2, source model 0..1.
struct ListeningWords {
  int32_t vertical;
  int32_t horizontal;
  int32_t distance_mm;
  int32_t delay_mode;    // 0 no delays, 1 all delays, 2 offsets relative to the listening depth
  int32_t source_model;  // 1 PISTON, 0 POINT
};
ListeningWords ClampedListeningWords();

// The listening point both factors use (cm, front-panel coordinates): the front panel's
// microphone position, which the 3-D views draw.
MicrophoneCm ListeningPointCm();

// While one lives, the two factors read each slot's driver (its record's size and offset texts
// and its slot's placement) once, the first time they are asked for that slot and kind, instead
// of at every call: a sweep over listening directions, which changes the listening words and
// nothing else, asks for the same drivers at every step. The owner keeps the driver records'
// texts and the placements as they are while it lives. Nested sweeps share the outermost one's
// readings. A PISTON driver also keeps the paths of its points toward the last listening point
// it was asked for, so that the factors of one direction over the grid take them once.
class ListeningFactorSweep {
 public:
  ListeningFactorSweep();
  ~ListeningFactorSweep();
  ListeningFactorSweep(const ListeningFactorSweep&) = delete;
  ListeningFactorSweep& operator=(const ListeningFactorSweep&) = delete;
};

// The free-field factor of the driver of front-panel slot `slot` (1..10) with record kind
// `kind` (0 the current driver, 1..5 the driver slots) at f Hz: w e^(-j phi), w the level
// relative to 1 m and phi the path delay at 344 m/s by the acoustic delay mode. POINT takes the
// driver's acoustic centre; PISTON the mean over 81 points of its circle, or over 25 points of
// its ribbon when both ribbon sizes are above 0. The port (kind 6), any other kind and slots
// outside 1..10 give 0.
ComplexPair ComputeDriverDirectResponse(float f_hz, int32_t slot, int32_t kind);

// One listening direction as the direct factors read it: the clamped words and the listening
// point. A sweep's step takes it once and hands it to each of its drivers.
struct ListeningDirection {
  ListeningWords words;
  MicrophoneCm point;
};
ListeningDirection CurrentListeningDirection();

// ComputeDriverDirectResponse toward a direction taken before: the same factor, without reading
// the listening words and point again for each driver.
ComplexPair DirectResponseToward(const ListeningDirection& to, float f_hz, int32_t slot,
                                 int32_t kind);

// The baffle-diffraction factor of the same driver at grid point `bin` (frequency
// DiffractionFrequencyTable[bin]): the mean of SumBaffleDiffractionAt over the piston grid of
// PistonSegments() covering the circle or the ribbon, the direct sound taken relative to its own
// path whatever the calculator's directivity option, and each point's sum divided by its direct
// term 2 / r0 (r0 the point's direct path in m): 1 where the edges are not heard, so that the
// distance law is the direct factor's alone. Writes the listening point into MK of
// BaffleRecord. The caller has prepared the baffle (PrepareBaffleEdges returned 0) and filled
// DiffractionFrequencyTable. 0 for the port, other kinds, slots outside 1..10 and an empty grid.
ComplexPair ComputeDriverDiffractedResponse(int32_t bin, int32_t slot, int32_t kind);

// The refusal of the drivers a solve takes the factors for (the current driver for the
// driver-type switch 0, each switched-on slot's driver kind for 1). The source model says what
// radiates. PISTON: the driver's circle, which the direct factor sums, so a round driver (no
// ribbon sizes) whose diameter is under 1 cm, not given included, is refused as the
// diffraction calculator refuses it. POINT: the acoustic centre, which the direct factor takes
// alone; the diffraction factor sums the circle of a given diameter, and of a driver given none
// the centre, the point the model says radiates. Null when none is refused, and always under
// POINT. Every solve that takes a factor asks it: the crossover's and the system's responses,
// the one-bin power (mode 0 included) and the room's image run.
inline constexpr const char* kListeningDiameterError = "Driver's Dia Data Error (< 1cm)";
const char* ListeningDriversRefusal(int32_t driver_type_switch);

// The delay (s) of the shortest centre path from a driver in use to the listening point, as the
// delay mode counts it (the slots ApplyListeningGeometryToDrivers would touch); 0 when no driver
// is in use. The system's group delay takes this known delay out of the phase before it
// differences it, so that a long path does not alias on the grid.
double ShortestListeningPathDelay();

// Divides (divide 1) or multiplies (any other value) the complex SPL curves of the driver
// records in use by their slots' diffraction factors over the grid, in place: the records of
// the switched-on slots of kinds 1..5 when some loudspeaker element names a driver slot,
// otherwise the current driver with slot 1's placement. A record used by two slots receives
// both factors. The divide keeps a copy of each record it touches and the next multiply puts
// the copy back bit for bit; a zero factor leaves its point unchanged. Preconditions as for
// ComputeDriverDiffractedResponse; MK is rewritten, so callers keep and restore it. Returns 0.
int32_t ApplyListeningGeometryToDrivers(int32_t divide);

// Whether a divide's copies are waiting for their multiply.
bool ListeningGeometryCopiesPending();

}  // namespace kv
