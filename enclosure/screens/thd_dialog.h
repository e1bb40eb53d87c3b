// "THDData" ("Harmonic Distortion Estimation"): the distortion estimate of the current driver in
// a chosen enclosure type at a chosen input power. The THD curves of successive runs overlay in
// the curve window; the bar window shows the spectrum of the last grid point and the legend.
// The dialog keeps pictures of both for repainting. On its end the shared FrequencyGrid is
// rebuilt for the windows that remain.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Runs the dialog modally, then rebuilds FrequencyGrid; returns 0.
int32_t ShowTHDData(plat::Hwnd owner);

plat::LResult THDData(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                      plat::LParam lParam);

// The enclosure type the dialog selects, kept between openings.
extern int32_t ThdSelectedEnclosure;

// The painters of the two windows; each gets and releases its own context; 0.
int32_t DrawTHDAxis(plat::Hwnd curveWindow);
int32_t DrawTHDPlotFrame(plat::Hwnd curveWindow);
int32_t DrawTHDSpectrumFrame(plat::Hwnd barWindow);
int32_t DrawTHDBarCaption(plat::Hwnd barWindow);

// FrequencyGrid on the enclosure range codes when the enclosure design or optimizer window is
// open, else on the system codes: f[i] = start (stop / start)^((i + 1) / 750), column 80 + i.
void RebuildThdFrequencyGrid();

// The windows over the curve and bar areas of an open dialog (null otherwise), for tests.
plat::Hwnd ThdCurveWindow();
plat::Hwnd ThdBarWindow();

}  // namespace kv
