// The pages of the "System Frequency Domain" window, one procedure per tab, all made from
// "TAB_CAD_Spl": "SPL", "Phase", "Zin", "Zin Phase", "Gr Del", "Power / Directivity",
// "Overlap", "Compare", "PPDR". A page paints its kind through PaintSystemPlotFrame, shows the
// values under the pointer in the window title, copies a clicked curve of its own ring into the
// compare store (the Compare page erases one instead) and runs the scale dialog on a right click.
// The rings are read at their latest-written records.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

// The pages' background.
constexpr plat::Colour kSystemPageBackground = plat::Rgb(158, 194, 216);

// The messages every page handles alike: paint (with `kind`), erase background, left button up
// (a repaint that removes a highlight; not on the Overlap page) and right button (the scale
// dialog, then a repaint). True when handled, with the result in *result.
bool HandleSystemPageMessage(int32_t kind, plat::Hwnd page, plat::Message message,
                             plat::WParam wParam, plat::LParam lParam, plat::LResult* result);
// The read-out of page `kind` at grid index n (0..749).
std::string SystemPageReadout(int32_t kind, int32_t n);

plat::LResult SystemSplTabProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult SystemPhaseTabProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult SystemZinTabProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult SystemZinPhaseTabProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult SystemGroupDelayTabProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult SystemOverlapTabProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult SystemPpdrTabProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
// system_compare_page.cpp
plat::LResult SystemCompareTabProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
plat::LResult SystemOverlapCurvesControlProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);
std::string SystemCompareReadout(int32_t n);
// system_power_page.cpp
plat::LResult SystemPowerTabProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam);

}  // namespace kv
