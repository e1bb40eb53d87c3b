// The one entry point through which the enclosure screens compute curves: for each ticked
// enclosure type, in a fixed order, it calls the family member of every switched-on curve
// after preparing the slot that member fills (visible, tagged with the type); with a family
// flag set and a usable range it instead sweeps one box text of the driver over five values
// for the first ticked type that accepts the flag, and restores the text afterwards.
#pragma once

#include <cstdint>

#include "enclosure/solver/enclosure_curve_store.h"

namespace kv {

// A family member: computes one curve by its code, 0 after success, 1 after a data error.
using EnclosureMember = int32_t (*)(int32_t code);

// The members of one enclosure type by group; an empty entry is a family not built in this
// program, whose curves are passed over without touching their slots.
struct EnclosureFamily {
  EnclosureMember response = nullptr;   // R
  EnclosureMember cone = nullptr;       // C
  EnclosureMember impedance = nullptr;  // I
  EnclosureMember vent = nullptr;       // V: rear vent, radiator or line terminal
  EnclosureMember front = nullptr;      // F: front vent or the port of a two-chamber box
  EnclosureMember rear = nullptr;       // B: rear vent of a two-vent box
};
// By EnclosureType.
extern EnclosureFamily EnclosureFamilies[kEnclosureTypeCount];

// The windows a run repaints: the shown curve page (after a sweep and after a dipole type),
// and the dipole polar painter (after a dipole type, when its window is open; empty until
// the dipole families provide it).
struct EnclosureDispatchHooks {
  void (*repaintCurvePage)() = nullptr;
  void (*paintDipolePolar)() = nullptr;
};
extern EnclosureDispatchHooks EnclosureDispatch;

// The program's members and windows in every entry.
void ResetEnclosureFamilies();

// The longest text a family sweep writes into a box text (the field holds 11 bytes).
constexpr int32_t kSweepTextChars = 10;

// Runs the curves of the plot selection of the current driver record. `familyStart` and
// `familyStop` are the first and last value of a family sweep (0 and 0 never sweep).
// Returns 1 when any member called reported a data error, or when a family range was refused
// because its values do not fit the box text; kEnclosurePlotCancelled when a finite-element
// run was cancelled (no member runs after it); 0 otherwise (also when nothing was called).
constexpr int32_t kEnclosurePlotCancelled = 2;
int32_t DispatchEnclosureCurves(float familyStart, float familyStop);

}  // namespace kv
