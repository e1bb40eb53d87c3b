// The "System Polar Plots" window: two half-polar diagrams of the front baffle (vertical plane
// on the left, horizontal on the right) with their rings, rays, labels and driver placements,
// the overlay curves of the sweeps at the test frequency Fo (PolarOverlayCurves) and, on the
// dialog's request, the project's measured polar curves; and the sweeps that fill the overlays,
// one single-bin system solve per degree, the trace drawn live.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Words of an overlay record (20 records of 757 floats: 0..9 vertical, 10..19 horizontal).
constexpr int32_t kOverlayAngles = 180;   // words 0..179: radius units per listening angle
constexpr int32_t kOverlayVisible = 750;  // 1.0 drawn
constexpr int32_t kOverlayPen = 751;      // red, green, blue, width, style
constexpr int32_t kOverlayRecordsPerPlane = 10;
constexpr int32_t kOverlayRecordWords = 757;

enum class PolarPlane : int32_t { Vertical = 0, Horizontal = 1 };

// The record (within its plane) that the next sweep of each plane fills, 0..9.
extern int32_t NextPolarOverlaySlot[2];
// 0 overlays only, 1 the project's curves at Fo, 2 the project's sweep From..To by Step.
extern int32_t ProjectPolarDrawMode;

inline constexpr const char* kFromToMessage = "Please Correct Frequencies, so: From [Hz] < To [Hz]";
inline constexpr const char* kStepMessage = "Please Correct Step Size, so: 0 < Step < 100";

// The diagram geometry of a W x H client: q horizontal and r vertical pixels per ring, the
// centre of each diagram, and where a radius (20 units per ring) at an angle lies. Angles in
// degrees, 0 on axis, positive downwards; listening angle j (90 on axis) is angle j - 90.
struct BaffleViewGeometry {
  int32_t width, height;
  double q, r;
  int32_t Origin(PolarPlane plane) const { return plane == PolarPlane::Vertical ? 0 : width / 2; }
  double CentreX(PolarPlane plane) const { return Origin(plane) + 30.0; }
  double CentreY() const { return 10.0 + 10.0 * r; }
  plat::Point At(PolarPlane plane, double radius_units, double angle_deg) const;
};
BaffleViewGeometry BaffleViewGeometryOf(int32_t width, int32_t height);

// Radius units of a level in dB at a resolution of s dB per ring: L x 20 / s + 160, at least 0
// (0 dB on ring 8, -8 s at the centre).
double PolarRadiusUnits(double level_db, double s);
// The grid bin of a frequency: the last grid point not above f; 0 below the grid, 749 above.
int32_t PolarBinOf(double f_hz);
// The bin of the project's Fo text (project slot 1), read whole; a text that is not one finite
// number reads 0 Hz.
int32_t FoBin();
// The SPL resolution (dB per ring) of the shared scale texts.
double PolarRingResolution();

// The whole window on its client size: nothing when the resolution is below 0.1. Returns 0.
int32_t PaintFrontBaffleViews(plat::Dc& dc, int32_t width, int32_t height);
// The child class's painter: the window's client size.
void PaintFrontBaffleViewsWindow(plat::Hwnd window, plat::Dc& dc);
// The overlays of one plane with their legends, then (ProjectPolarDrawMode 1 or 2 and the
// plane's sweep option on) the project curves. Returns 0.
int32_t DrawVerticalPolarOverlayCurves(plat::Dc& dc, int32_t width, int32_t height);
int32_t DrawHorizontalPolarOverlayCurves(plat::Dc& dc, int32_t width, int32_t height);

// The dialog's request: both planes' overlays and project curves in `mode` (1 at Fo, 2 the
// From..To sweep), a bad From/To or Step reported once; the mode is 0 again afterwards.
void DrawProjectPolarCurves(plat::Dc& dc, int32_t width, int32_t height, int32_t mode);

// The sweep options of the "Polar Plots" dialog ("Vertical", "Horizontal").
extern int32_t PolarSweepVertical;    // initially 0
extern int32_t PolarSweepHorizontal;  // initially 1

// The sweeps at Fo into the plane's next overlay record. Nothing happens while the "System
// Polar Plots" window is closed or the resolution is below 0.1. A record whose visible word is
// 1.0 is solved at the 180 listening angles 0..179 and its trace drawn live; the record (radii,
// pen, legend "SPL at %.1f Hz") is written only when the sweep ends, and the counter advances
// then (also for a record that is not visible). A refusal of the baffle or the solver shows its
// message, paints the live trace away and leaves the record and the counter as they were. The
// listening angles, the microphone point, the sphere flag and the driver records end as they
// began on every path. The argument is not read; both return 0.
int32_t SweepVerticalPolarAtFo(int32_t unused);
int32_t SweepHorizontalPolarAtFo(int32_t unused);

// The overlays, counters and legends back to their start-up state ("Clear").
void ClearPolarOverlays();

}  // namespace kv
