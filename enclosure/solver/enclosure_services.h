// The services an enclosure member calls outside its own subsystem, as one table: the
// crossover transfer, the baffle outline and its diffraction sums, the finite-element box
// models and their progress indicator. The crossover and diffraction entries start as the
// program's own routines; the finite-element entries stay empty until the room models that
// solve a box are installed, and an empty entry means the option is not available (the
// member then runs with the lumped box, as when the option is off). Tests put fakes in.
#pragma once

#include <cstdint>

namespace kv {

struct EnclosureServiceTable {
  int32_t (*solveCircuitResponse)() = nullptr;
  int32_t (*prepareBaffleEdges)() = nullptr;
  // Adds the pressure of a point source (x, y cm on the baffle) at bin i to the accumulator.
  int32_t (*sumBaffleDiffraction)(float x, float y, int32_t bin) = nullptr;
  // Brick and wedge box models at bin i: {Re, second} with Zb = Re - j / second, {-1, 0}
  // after an error. Each sets its model's enclosed volume (m^3), read through the next two.
  void (*solveBrickBox)(float* pair, int32_t bin) = nullptr;
  void (*solveWedgeBox)(float* pair, int32_t bin) = nullptr;
  float (*brickBoxVolume)() = nullptr;
  float (*wedgeBoxVolume)() = nullptr;
  // Progress of a finite-element run. Begin shows the indicator (range 0..30); false when
  // another run holds it (runs do not nest: the member is refused). Step is called at every
  // bin and handles the queue, stepping the indicator when `advance`; false when the run is
  // to end (its "Cancel", or the program's close). End removes the indicator.
  bool (*progressBegin)() = nullptr;
  bool (*progressStep)(bool advance) = nullptr;
  void (*progressEnd)() = nullptr;
};
extern EnclosureServiceTable EnclosureServices;

// The source modes of the brick and the wedge model pages; 2 ("My Enclosure") lets the
// members use that model when the driver's "FEM for Box Modes" is on.
constexpr int32_t kFemMyEnclosure = 2;
extern int32_t FemSourceMode[2];

// Set by a member whose finite-element run was ended by its "Cancel" or the program's close:
// the dispatcher then calls no further member of the plot (each would run its own) and
// reports the plot as cancelled rather than as a data error. The dispatcher clears it.
extern bool EnclosureRunCancelled;

// The program's own routines in every entry that has one, the others empty; modes 0.
void ResetEnclosureServices();

}  // namespace kv
