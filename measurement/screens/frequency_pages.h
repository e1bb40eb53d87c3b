// The seven pages of the "MLS Frequency Domain" window ("Child_25"), all
// made from "TAB_MLS_Spl": each paints its view of the curve slots, shows
// the values under the pointer in the window title, picks a clicked curve
// (copying it into the comparison buffers 105..124 on most pages) and runs
// "CAD_Scales" on a right click. The comparison page shows the copies,
// erases a pair on request and opens the label dialog
// "MLS_Overlap_Curves_Control".
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

inline constexpr const char* kMlsFrequencyTitle = "MLS Frequency Domain";

// The curve each page's read-out follows (group-relative; all 0 at start-up).
inline int32_t MlsSelectedCurve[7] = {};
// The post-processing page's two merge-buffer numbers (1..5; others show no
// read-out), set by that page.
inline int32_t MlsMergeBuffers[2] = {0, 0};

plat::LResult SplPhaseGroupDelayTabProc(plat::Hwnd page, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam);
plat::LResult ZinPhaseTabProc(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);
plat::LResult StepResponseTabProc(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam);
plat::LResult MikePreampTabProc(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                plat::LParam lParam);
plat::LResult RlcTabProc(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                         plat::LParam lParam);
plat::LResult CompareInFreqTabProc(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);
plat::LResult PostProcessingPlotTabProc(plat::Hwnd page, plat::Message message,
                                        plat::WParam wParam, plat::LParam lParam);
plat::LResult MlsOverlapCurvesControlProc(plat::Hwnd dialog, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam);

// The read-out text of `page` for a pointer at (x, y) ("" where the page
// leaves the title as it is).
std::string MlsReadoutText(int32_t page, int32_t x, int32_t y);

// Brings the open window to its first page as a tab change does.
void SelectMlsFrequencyFirstPage();
// Brings the open window to page `index` (0 SPL, 1 Zin, 2 step, 6 post
// processing) as a tab change does.
void SelectMlsFrequencyPage(int32_t index);

}  // namespace kv
