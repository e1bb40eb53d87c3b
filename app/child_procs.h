// The window procedures of the 54 MDI child classes, in registration order.
// Each handles what its class adds and leaves the rest to the shared rules
// (child_window_rules.h); a class that adds nothing is a PlainChildProc.
// "Child_21" and "Child_22" keep their handle entry here and pass every
// message to the preferences and pen colour windows.
#pragma once

#include "platform/window.h"
#include "room/del/del_sweep.h"
#include "room/fem/room_sweep.h"
#include "shell/child_window_rules.h"

namespace kv {

// The rows of the child classes in child-id order (child_classes.cpp).
const ChildClassRow* ChildClassRows();

// A class that adds nothing: the shared rules alone, for its own id.
template <int32_t kId>
plat::LResult PlainChildProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam) {
  // A window procedure receives no class id, so the id is a template argument and each id yields a
  // separate function with the plain WndProc signature. The result is returned unchanged because
  // the platform acts on it.
  return ChildWindowDefault(kId, window, message, wParam, lParam);
}

// A constant pointer that the class table uses like a function name. When a class gains behaviour
// of its own, this line becomes a declaration of the same name and the table row stays as it is.
inline constexpr plat::WndProc EnclosureDesignWindowProc = PlainChildProc<kWinEnclosureDesign>;
inline constexpr plat::WndProc EnclosureTimeDomainWindowProc =
    PlainChildProc<kWinEnclosureTimeDomain>;
inline constexpr plat::WndProc EnclosureOptimizerWindowProc =
    PlainChildProc<kWinEnclosureOptimizer>;
// The cursor plot handling sees each message first and ends the call if it takes it. Menu commands
// are forwarded to the floating menu and then still reach the shared rules.
plat::LResult DriverEditorWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
// Adds only the mouse read-out. In SPL mode the filter level is stored relative to 90 dB, so a
// stored -6.5 is shown as 83.50dB. Where the filter curve does not reach the bin, the title stays
// as it was.
plat::LResult TransferFunctionWindowProc(plat::Hwnd window, plat::Message message,
                                         plat::WParam wParam, plat::LParam lParam);
plat::LResult EnclosureControlClassProc(plat::Hwnd window, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam);
// CadClickGuard decides what a click does: at 2 the click only sets it back to 1, at other values
// it edits the schematic. Painting the editor also sets it to 1. While an area copy is armed,
// mouse input goes to the copy instead.
plat::LResult CadEditorWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam);
// On Destroy it sets CadClickGuard to 2 and closes the Zoom Window if that is open, both before
// the shared rules run.
plat::LResult CadFrequencyDomainWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
// The shared rules run first; after a Paint or Destroy CadClickGuard becomes 2, so the next click
// in the CAD editor only activates it.
plat::LResult CadTimeDomainWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
// Close is swallowed while the optimizer runs. The read-out needs all three curves at the bin, and
// each has 751 values, so bins 0 to 750 qualify.
plat::LResult CadOptimizerWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
plat::LResult TiltWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);
inline constexpr plat::WndProc SystemFrequencyDomainWindowProc =
    PlainChildProc<kWinSystemFrequencyDomain>;
inline constexpr plat::WndProc SystemTimeDomainWindowProc = PlainChildProc<kWinSystemTimeDomain>;
// Refuses Close during a run in the same way, but leaves mouse movement to the shared rules.
plat::LResult SystemCadOptimizerWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
inline constexpr plat::WndProc ImageMethodAnalyserWindowProc =
    PlainChildProc<kWinImageMethodAnalyser>;
// The brick model's sweep draws into its three windows: closing one stops the sweep first.
template <int32_t kId>
plat::LResult FemSweepViewProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam) {
  // Has to precede the shared handling of Destroy, or the sweep could still be drawing while its
  // window is taken down. Closing one of the three windows ends the sweep for the other two as
  // well.
  if (message == plat::Msg::Destroy) StopRoomSweepAndJoin();
  return ChildWindowDefault(kId, window, message, wParam, lParam);
}
inline constexpr plat::WndProc FemSolidModelWindowProc = FemSweepViewProc<kWinFemSolidModel>;
// The handle is entered before the preferences procedure sees Create and cleared after it has seen
// Destroy, so that procedure can find its own window throughout. It is cleared only if the entry
// still holds this window.
plat::LResult SystemPreferencesEntryProc(plat::Hwnd window, plat::Message message,
                                         plat::WParam wParam, plat::LParam lParam);
plat::LResult PenColoursEntryProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam);
plat::LResult DigitalFilterDesignWindowProc(plat::Hwnd window, plat::Message message,
                                            plat::WParam wParam, plat::LParam lParam);
inline constexpr plat::WndProc DigitalEqualizerDesignWindowProc =
    PlainChildProc<kWinDigitalEqualizerDesign>;
inline constexpr plat::WndProc MlsFrequencyDomainWindowProc =
    PlainChildProc<kWinMlsFrequencyDomain>;
plat::LResult MlsImpulseResponseWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
plat::LResult CsdFrequencyDomainWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
plat::LResult TsFrequencyDomainWindowProc(plat::Hwnd window, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam);
inline constexpr plat::WndProc TsImpulseResponseWindowProc = PlainChildProc<kWinTsImpulseResponse>;
// Left and right presses mark a floor cell and stop there, so the shared rules do not see them. At
// creation a remembered size below 610 by 360 is raised to it, within the usable frame.
plat::LResult FemFloorPlanWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
inline constexpr plat::WndProc FemWireMeshWindowProc = FemSweepViewProc<kWinFemWireMesh>;
inline constexpr plat::WndProc FemFrequencyResponseWindowProc =
    FemSweepViewProc<kWinFemFrequencyResponse>;
// A left click opens the pen colours window, unless that or the preferences window is already
// open. It returns 1 either way.
plat::LResult EnclosureDiffractionWindowProc(plat::Hwnd window, plat::Message message,
                                             plat::WParam wParam, plat::LParam lParam);
// Handles the right click itself, which is why its table row has RC::None: after the scales dialog
// it repaints this window and the horizontal polar plots.
plat::LResult SystemPolarWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);
inline constexpr plat::WndProc DipolePolarWindowProc = PlainChildProc<kWinDipolePolar>;
plat::LResult CsdToneBurstWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
// Mouse moves and button messages go to the plan editor and end there; the rest follows the shared
// rules.
plat::LResult DelaunayFloorPlanWindowProc(plat::Hwnd window, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam);
inline constexpr plat::WndProc DelaunayFloorMeshWindowProc = PlainChildProc<kWinDelaunayFloorMesh>;
inline constexpr plat::WndProc DelaunayModesWindowProc = PlainChildProc<kWinDelaunayModes>;
// Acts on Destroy rather than Close, so the "Show" flag is also cleared when the CAD frequency
// window takes the zoom window down with it.
plat::LResult ZoomWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);
plat::LResult RoomCorrectionWindowProc(plat::Hwnd window, plat::Message message,
                                       plat::WParam wParam, plat::LParam lParam);
inline constexpr plat::WndProc FilterPreviewWindowProc = PlainChildProc<kWinFilterPreview>;
inline constexpr plat::WndProc CrossoverPreviewWindowProc = PlainChildProc<kWinCrossoverPreview>;
// The DEL sweep stores into the response window: closing it ends the sweep first.
inline plat::LResult DelaunayFrequencyResponseWindowProc(plat::Hwnd window, plat::Message message,
                                                         plat::WParam wParam, plat::LParam lParam) {
  // Same order as in FemSweepViewProc, but for the other solver's sweep, so the two stop calls are
  // not interchangeable.
  if (message == plat::Msg::Destroy) StopDelSweepAndJoin();
  return ChildWindowDefault(kWinDelaunayFrequencyResponse, window, message, wParam, lParam);
}
inline constexpr plat::WndProc Rt60WindowProc = PlainChildProc<kWinRt60>;
inline constexpr plat::WndProc DriverCharacteristicsWindowProc =
    PlainChildProc<kWinDriverCharacteristics>;
// Dragging turns the view by one degree per 4 pixels from the client centre, where both angles are
// 90. A pointer 40 pixels left of the centre gives 90 + 40 / 4 = 100, drawn as a turn of 10
// degrees.
plat::LResult FrontRotationWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
inline constexpr plat::WndProc CepstrumAnalysisWindowProc = PlainChildProc<kWinCepstrumAnalysis>;
plat::LResult CepstrumEditorWindowProc(plat::Hwnd window, plat::Message message,
                                       plat::WParam wParam, plat::LParam lParam);
// Closing clears check box 4041 and show flag 0 in the polar dialog, if that is open.
plat::LResult HorizontalPolarWindowProc(plat::Hwnd window, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam);
plat::LResult SpectrogramWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);
plat::LResult WaveletSpectrogramWindowProc(plat::Hwnd window, plat::Message message,
                                           plat::WParam wParam, plat::LParam lParam);
// Shares its code with the horizontal window but uses check box 4040 and show flag 1; the two
// numberings run in opposite directions.
plat::LResult VerticalPolarWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam);
// Shares the rotation code with the front view but keeps its own angles and drag state. It clears
// show flag 2 on Destroy, not on Close.
plat::LResult BalloonRotationWindowProc(plat::Hwnd window, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam);
// This and the three below add no messages of their own; what sets them apart is their table rows,
// including the size bounds.
inline constexpr plat::WndProc CsdHorizontalWindowProc = PlainChildProc<kWinCsdHorizontal>;
inline constexpr plat::WndProc CsdVerticalWindowProc = PlainChildProc<kWinCsdVertical>;
inline constexpr plat::WndProc PerformanceSplWindowProc = PlainChildProc<kWinPerformanceSpl>;
inline constexpr plat::WndProc PolarSplWindowProc = PlainChildProc<kWinPolarSpl>;

}  // namespace kv
