// The "Compare" page of the "CAD Frequency Domain " window and its label dialog "Floating Label
// Control". The page overlays the fifteen compare slots, reads out every slot's value under the
// pointer (a text of any length), erases a clicked curve after a question and empties the store
// with "Clear"; a right click opens the label dialog, which shows or hides each compared curve
// and edits its label.
#pragma once

#include <cstdint>
#include <string>

#include "crossover/plots/plot_mapping.h"
#include "crossover/solver/curve_history.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kCompareClearButton = 2164;

// The read-out at grid index n (0..749): the title, every compare slot's piece, the frequency.
std::string CompareReadout(int32_t n);

// One copy's piece of the read-out by its compare kind, the SPL value + 90 unless `relativeSpl`:
// "SPL=%.1f  ", "Ph=%.1f  ", "Zin=%.1f  ", "ZinPh=%.1f  ", "GD=%.2f  ", "PPDR=%.2f  " (x 0.05),
// two blanks for any other kind.
std::string CompareReadoutPiece(int32_t kind, float v, bool relativeSpl);
// The pick of the compare pages at grid index n and pointer row y: the first copy of `h` with a
// kind whose exact row at n lies within 3 pixels is highlighted on `page` and, after "Yes" to
// "Do You Wish To Erase This Curve ?", erased. Its number, or -1 when none lies there.
int32_t PickAndEraseCompareCurve(const CurveHistory& h, plat::Hwnd page, int32_t n, int32_t y,
                                 const CadScaleValues& s, const CadPlotArea& a,
                                 int32_t (*plotMode)(const float*));
// The overlap-curves control over the compare copies and names of `h`; a shown box repaints
// the plot window `window` and its page.
plat::LResult CompareCurvesControl(const CurveHistory& h, int32_t window, plat::Hwnd dialog,
                                   plat::Message message, plat::WParam wParam, plat::LParam lParam);

plat::LResult TabCadComparePage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                plat::LParam lParam);
plat::LResult CadOverlapCurvesControlProc(plat::Hwnd dialog, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam);

}  // namespace kv
