// The polar curve collection of the "Polar Plots" dialog and its measured-project group: the 74
// angle buttons that store the current curve as the curve of their angle, the choice of what is
// stored ("Use System Model", "Use HBT Data For Polar"), and the clears of the collected curves.
// The functions here change the records only; the dialog repaints the views and the marks.
#pragma once

#include <cstdint>

namespace kv {

// "Use System Model" (10559): 1 stores the system's response at the listening point.
extern int32_t PolarUseSystemModel;
// "Use HBT Data For Polar" (10555): 1 stores the driver's complex SPL, else its level and phase.
extern int32_t PolarUseHbtData;

// The plane and angle index (0..36, 18 on axis) of an angle button: base + n stores -5n degrees
// for n = 0..18 and +5(n - 20) degrees for n = 21..38, the base 10500 horizontal and 10700
// vertical. False for any other id (base + 19 and base + 20 are not buttons).
struct PolarAngleButton {
  bool horizontal;
  int32_t angleIndex;
};
bool PolarAngleButtonOf(int32_t id, PolarAngleButton* out);

// Stores the current curve as the curve of one angle and sets its data flags. With "Use System
// Model" the system is solved at the current listening point first (plot modes 2 and 4 with the
// drivers divided by the diffraction there) and its response stored; otherwise the current
// driver's own curves. 0 when stored; 1 when the baffle or the solver refused (after their
// message), nothing stored then.
int32_t StorePolarAngle(bool horizontal, int32_t angleIndex);

// "Clear Default Driver ->": the current driver's 37 + 37 angle slots emptied (levels -150,
// phases 0, flags 0); the project untouched.
void ClearDriverPolarCurves();
// "Clear Default Driver Plot": the project's horizontal display flags and request marker
// (words 750..755), the driver's horizontal angle slots emptied, the project's vertical rows
// set to -150 with their flags 0, the driver's vertical flags 0 (levels kept).
void ClearDefaultDriverPlot();
// "Clear Collected Data" once answered Yes: every collected curve of both planes emptied in the
// project and in the current driver.
void ClearCollectedPolarData();
// The paint buttons' request: the display flag (word 750) of all 40 horizontal project rows
// 1.0, and the request marker (word 751 of row 0) `marker`.
void RequestProjectPolarCurves(float marker);

// The request marker of the first project (0 without a project).
float ProjectPolarRequestMarker();

}  // namespace kv
