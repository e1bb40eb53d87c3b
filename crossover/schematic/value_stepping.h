// Stepping component values and the live re-solve that follows each step. The step rules are
// shared by the value dialogs' edits (Up and Down arrows, wheel) and the component tweak list
// (Right and Left arrows, wheel): 10 % per step, 1 % with Ctrl held; a signed gain in dB steps
// additively by 1 dB (0.1 dB with Ctrl) and keeps its sign. ResolveAndRefreshCadPlots re-runs
// the solves behind every open plot window and repaints them, through the resolver the plots
// install at start-up.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// ---- The step rule ------------------------------------------------------------------------
enum class StepKind : int32_t {
  Magnitude,  // multiplied or divided by 1.1 (1.01); below the floor becomes the floor
  Delay,      // multiplied or divided likewise; below 0 becomes 0
  SignedDb,   // plus or minus 1 dB (0.1 dB); no floor, the sign is kept
};
constexpr float kCoarseStep = 0.1f;           // 10 %
constexpr float kFineStep = 0.01f;            // 1 %, Ctrl held
constexpr float kCoarseDbStep = 1.0f;         // dB
constexpr float kFineDbStep = 0.1f;           // dB, Ctrl held
constexpr float kValueEditFloor = 0.000001f;  // the value dialogs' edits
constexpr float kTweakListFloor = 1e-7f;      // the component tweak list

// One step of `value` (32-bit float arithmetic throughout).
float StepValue(float value, StepKind kind, bool up, bool fine, float floor);

// `value` for parameter `parameter` of element `element` kept inside the parameter's range for
// the element's type (records/component_value_ranges.h): a step or a tweak stops at its ends.
// A parameter without a range is returned as it is.
float KeepInComponentRange(int32_t element, int32_t parameter, float value);

// The direction a KeyDown or MouseWheel message asks for: +1 up, -1 down, 0 not a step. Keys:
// `upKey` steps up and `downKey` down; the wheel steps up for a delta above 0 and down for any
// other, one step per message whatever the delta.
int32_t StepDirection(plat::Message message, plat::WParam wParam, uint32_t upKey, uint32_t downKey);
// Whether the step is the fine one: Ctrl held now, or carried in a wheel message's key flags.
bool FineStep(plat::Message message, plat::WParam wParam);

// ---- The value dialogs' edits -------------------------------------------------------------
// The three stepping procedures, one per value edit id (1020 parameter 0, 1021 parameter 2,
// 1022 parameter 1 of element EditedElementIndex). They consume Up, Down and the wheel (the
// parameter steps, the edit shows it with "%f", the plots re-solve) and pass every other
// message on to the edit.
plat::LResult ComponentValueEditProc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
plat::LResult ComponentValueEdit2Proc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
plat::LResult ComponentValueEdit3Proc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);

// The procedures installed on edits 1020, 1021 and 1022 (in that order) while a value dialog
// has them subclassed; null otherwise.
extern plat::WndProc ValueEditSavedProcs[3];
// Subclasses the value edits `dialog` has; the restore gives them their own handling back.
void SubclassValueEdits(plat::Hwnd dialog);
void RestoreValueEdits(plat::Hwnd dialog);
// True while some value dialog holds a subclassed edit.
bool ValueEditsSubclassed();

// ---- The live re-solve --------------------------------------------------------------------
// Re-solves and invalidates the open crossover and system plot windows through the resolver
// installed at start-up (the plots' ResolveOpenCadPlots). 1 when netlist validation refused
// the schematic, otherwise 0 (also when no plot window is open or nothing is installed).
int32_t ResolveAndRefreshCadPlots();
void InstallCadPlotResolver(int32_t (*resolver)());

}  // namespace kv
