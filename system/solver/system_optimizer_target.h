// The system optimizer's targets: the page's texts read into the grid ranges, the driver pair
// and the level offset; BuildSystemTarget, which turns the settings into the SPL target
// (targetCurve) and the phase target (phaseTargetCurve) and writes the target ring of the
// "System CAD Optimizer" plot; the imported target kept apart from every scratch buffer; the
// ring steps, the ripple buttons' Q steps and the value sets taken when the Targets tab opens.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "numerics/solver_kernel.h"
#include "system/solver/system_optimizer_settings.h"

namespace kv {

// The phase driver a text names: the whole number 1..kCadTraceSlots it holds when the whole
// text is one (project_numbers::kPhaseDriver), else 0 (no phase comparison).
int32_t SystemPhaseDriverOfText(const SystemOptimizerText& text);

// Grid index of a frequency text: the number at its start, at least 5 Hz, at most 98686.90625 Hz;
// the index below the first grid value above it (0 when grid[0] is already above it, 749 when
// none is). The page's texts reach it only once SystemTargetTextsFault has taken them whole.
int32_t SystemTargetGridIndex(const char* text, size_t capacity);

// The first refusal among the texts a target reads, each read whole against the range its edit
// checks it by (project_numbers: "System Optimize From", ..., "Phase Target", "System Ripple
// ..."): "System Roll Off 1e300 Out Of Range (...)"; "" when all pass.
std::string SystemTargetTextsFault();

// The common first step of "Target" and "Add Ripples": phaseDriver1 and phaseDriver2
// (SystemPhaseDriverOfText), TargetLevelOffset and the six range indexes. A text that
// SystemTargetTextsFault refuses changes nothing and its refusal is returned; else "".
std::string ReadSystemTargetPage();

// The imported target: (SPL dB, phase degrees) of the last target file read in full, zeros
// until one was. Only a completed import replaces it.
std::span<const ComplexPair, 750> SystemImportedTarget();
void TakeSystemImportedTarget(std::span<const ComplexPair, 750> pairs);
void ClearSystemImportedTarget();

// Fills targetCurve, phaseTargetCurve and target slot nextTargetSlot of the system plot's
// slots from the settings (imported or flat); with the imported target the "System Frequency
// Domain" window's target rings (with their pens, advancing both) and the measurement window's
// target slot; while the "System CAD Optimizer" window exists, EnclosureTransferBuffer as
// (target, 0). Changes neither nextTargetSlot nor a visible flag. Returns 0; 1 with nothing
// changed when SystemTargetTextsFault refuses a text.
int32_t BuildSystemTarget();

// One new ring entry on the open plot window: the slot's flag set, the target built, the window
// invalidated, the ring advanced (4 wraps to 0). Nothing while the window is closed.
void AddSystemTargetEntry();
// All 25 slots of the system plot zeroed (values and flags) and the ring back to 0.
void ClearSystemOptimizerSlots();

// The ripple dialog's Q steps of ripple r (0..2).
enum class SystemRippleStep : int32_t { Peak, Dip, Narrow, Wide, Reset };
void StepSystemRipple(int32_t r, SystemRippleStep step);

// Opening the Targets tab: the steps cleared and the schematic's values copied into the working
// set; the old and new sets kept while the schematic's element list (count and types) is the one
// they were taken for, else all three sets are the schematic's values.
void TakeSystemValueSetsOnOpening();
// The schematic's values into all three sets, remembering the element list they belong to.
void CopySchematicIntoSystemValueSets();

}  // namespace kv
