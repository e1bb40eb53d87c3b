// The 22 pages of the enclosure curve window ("TAB_BOX_Spl"): each paints its plot, reads the
// picked curve's value under the pointer into the window's caption, picks a curve with the left
// button and copies it into the Compare plot (highlighted until the button is released), and
// opens "VerticalResolution" on a right click. The Compare page erases a copied curve after a
// question and clears them all with its "Clear" button.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

constexpr int32_t kBoxCompareClearButton = 2164;

// The pick of one curve page: the selected slot (0..4, 5 after a click that hit nothing) and
// whether it is valid. Kept for the life of the program.
struct BoxCurveSelection {
  int32_t slot;
  int32_t selected;
};
extern BoxCurveSelection BoxCurveSelections[21];
// Start-up state of the picks.
void ResetBoxCurveSelections();

plat::LResult BoxCurveProcSysSPL(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcSysPhase(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcGrDel(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcZin(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcZinPhase(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcConeExc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcConeVel(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcPowerDemand(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcBackEMF(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcFrontVentAirExc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcFrontVentAirVel(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcFrontVentSPL(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcFrontBoxPress(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcDriverSPL(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcDriverPhase(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcVentPhase(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcRearVentAirExc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcRearVentAirVel(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcRearVentSPL(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcRearBoxPress(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcEQ(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult BoxCurveProcCompare(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);

// The page procedures in tab order.
extern const plat::WndProc kBoxCurvePageProcs[22];

}  // namespace kv
