// The driver data sheet: the response plot shared by the "Driver
// Characteristics" window and the printed reports (SPL, phase, impedance and
// impedance phase over the system frequency range on an 18-step grid), its
// pure geometry, and the parameter listings of a driver record.
#pragma once

#include <cstdint>

#include "records/driver_record.h"
#include "numerics/frequency_ranges.h"
#include "platform/draw.h"

namespace kv {

// Driver shown by the data sheet: 0..4 the slots woofer .. super tweeter, 5
// the current driver record.
extern int32_t DataSheetDriver;

// Start and stop frequencies of the system range codes 0..7 (Hz).

// A plot box in device pixels. On paper the frame and the traces start one
// pixel further left.
struct PlotBox {
  int32_t ox = 0;
  int32_t oy = 0;
  int32_t width = 0;   // Wb
  int32_t height = 0;  // Hb
  bool paper = false;
  double fs = 20;     // start frequency, Hz
  double fe = 20000;  // stop frequency, Hz
};

// The box's frequency axis from the system entries of `FrequencyRangeCodes`.
PlotBox SystemRangeBox(int32_t ox, int32_t oy, int32_t width, int32_t height, bool paper);

// ---- Geometry (relative to the box origin; conversions truncate) ----------
double GridStep(const PlotBox& box);                  // s = (Hb - 40) / 18
int32_t FrequencyX(const PlotBox& box, double f);     // 60 + kf log10(f / fs)
int32_t TraceX(const PlotBox& box, int32_t j);        // 60 (59 on paper) + j (Wb - 80) / 750
int32_t LevelY(const PlotBox& box, double levelDb);   // 5 dB a step, 35 dB and below on the bottom
int32_t PhaseY(const PlotBox& box, double radians);   // 2.875 steps per radian around 20 + 9s
int32_t ImpedanceY(const PlotBox& box, double ohms);  // 10 ohms a step, 180 and more on the top
// The grid frequency after f: steps of 1, 10, 100, 1000 below 10, 100, 1000,
// 10000 Hz, then 10000.
double NextGridFrequency(double f);
// The label of a grid frequency ("20", "600", "1k", "20k"), or false when the
// frequency carries none.
bool FrequencyLabel(double f, char* text, int32_t size);

// ---- Drawing ------------------------------------------------------------------
enum class Trace { Level, LevelPhase, Impedance, ImpedancePhase };
// Frame (dark blue 2 px, filled with the current brush), dotted grid and the
// zero-phase line.
void DrawPlotGrid(plat::Dc& dc, const PlotBox& box);
// One 750-point trace of a driver record with the selected pen; `sensitivity`
// is added to the level in dB.
void DrawDriverTrace(plat::Dc& dc, const PlotBox& box, const DriverRecord& record, Trace trace,
                     double sensitivity);
// Frequency labels at (x(f) - 1, Hb - 15) and "Hz" at (Wb - 20, Hb - 15).
void DrawFrequencyLabels(plat::Dc& dc, const PlotBox& box);
// The 19 scale labels of one quantity at column x (device pixels).
void DrawScaleLabels(plat::Dc& dc, const PlotBox& box, Trace trace, int32_t x);

// ---- Listings ---------------------------------------------------------------
constexpr int32_t kListingTextSize = 2200;
// Entry i of the T/S column (0..27 with the ribbon entries, which are 18 and
// 19); printed listings skip the ribbon entries.
constexpr int32_t kTsEntryCount = 28;
void TsEntry(const DriverRecord& record, int32_t i, char* text, int32_t size);
constexpr int32_t kVolterraEntryCount = 12;
void VolterraEntry(const DriverRecord& record, int32_t i, char* text, int32_t size);
constexpr int32_t kMotorEntryCount = 8;
void MotorModelEntry(const DriverRecord& record, int32_t i, char* text, int32_t size);
constexpr int32_t kMountingEntryCount = 3;
void MountingEntry(const DriverRecord& record, int32_t i, char* text, int32_t size);

// Writes entries 0..count-1 of one listing column at x, each `step` below the
// one before, the first at y; returns y + count * step.
using ListingEntry = void (*)(const DriverRecord& record, int32_t i, char* text, int32_t size);
int32_t WriteListingEntries(plat::Dc& dc, const DriverRecord& record, ListingEntry entry,
                            int32_t count, int32_t x, int32_t y, int32_t step);
// The sensitivity text (dB at 1 W / 1 m) as a number.
double DriverSensitivity(const DriverRecord& record);

// The driver record chosen by `DataSheetDriver`, or null.
const DriverRecord* DataSheetRecord();

// Paints the whole "Driver Characteristics" client area of W x H pixels: the
// plot in the upper half, the listings below. Returns 0.
int32_t PaintDriverDataSheet(plat::Dc& dc, int32_t width, int32_t height);

// Commands 207..212: sets `DataSheetDriver` (0..5) and destroys the open
// "Child_60" window, so that its creator makes it again at its remembered
// rectangle.
void SelectDataSheetDriver(int32_t driver);

}  // namespace kv
