// The Zoom Window's data: the band codes that the crossover and system frequency pages share,
// the window's own 750-point frequency list, the driver curves resampled onto it (ZoomResults),
// the five zoom slots of the crossover curve history and the rows of the zoom super-component
// tables.
#pragma once

#include <cstdint>

#include "records/circuit_image.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv {

// ---- Band ---------------------------------------------------------------------------------
// Codes of the "From:" and "To:" lists (0..15) and the "Linear Frequency Scale" box.
struct ZoomRangeCodesRecord {
  int32_t start_code = 6;  // 100 Hz
  int32_t stop_code = 12;  // 10000 Hz
  int32_t linear = 0;
};
extern ZoomRangeCodesRecord ZoomRangeCodes;

constexpr int32_t kZoomBandCodeCount = 16;
// Frequency in Hz and list text of a band code; 0 Hz and "" outside 0..15.
float ZoomBandHz(int32_t code);
const char* ZoomBandText(int32_t code);

// True when the stop code is greater than the start code (and both are list codes).
bool ZoomBandValid();

// ---- Frequency list -----------------------------------------------------------------------
// Logarithmic: f[i] = Fs (Fe/Fs)^((i+1)/750), so f[749] = Fe. Linear: f[i] = (Fe - Fs)(i+1)/750,
// an axis from 0 Hz to Fe - Fs. Computed from the codes by UpdateZoomFrequencyGrid, which every
// zoom computation and the painter run first, so a solve never meets a list that only a paint
// would have filled. An invalid band leaves the list as it was.
extern float ZoomFrequencyGrid[kGridPoints];
void UpdateZoomFrequencyGrid();

// ---- Resampled driver curves --------------------------------------------------------------
// 24 arrays in six groups of four: group 0 the current driver record, groups 1..5 the records
// of the driver slots 0..4. In group g: 4g SPL real, 4g + 1 SPL imaginary, 4g + 2 impedance
// real (ohm), 4g + 3 impedance imaginary; ZoomResults keeps them (rows of 751 floats).
constexpr int32_t kZoomGroupCount = 6;
inline float* ZoomArray(int32_t array) {
  return ZoomResults[array];
}

// Sets all 24 arrays to a silent driver of 1 ohm (SPL 1e-13 + 0j, impedance 1 + 0j), then,
// for a valid band, resamples the six records' curves from FrequencyGrid onto the zoom list:
// linear in the zoom index between neighbouring main-grid points, zoom points outside the main
// grid keep the reset values, and points 748 and 749 copy point 747. 0, or 1 for an invalid
// band (arrays reset).
int32_t ResetZoomResults();

// ---- Zoom slots of CadCurveHistory --------------------------------------------------------
constexpr int32_t kZoomSplSlot = 35;
constexpr int32_t kZoomPhaseSlot = 36;
constexpr int32_t kZoomImpedanceSlot = 37;
constexpr int32_t kZoomImpedancePhaseSlot = 38;
constexpr int32_t kZoomGroupDelaySlot = 39;
constexpr int32_t kZoomSlotCount = 5;

// Super-component transfers on the zoom list, one CadValueRecord-shaped row per element
// position (only words 15..1514 are used). The rows are storage of their own: the optimizers'
// trial value set must not receive zoom-list tables.
extern CadValueRecord* const* const ZoomSuperElementTables;

// The system frequency page's "Overlap /  Zoom" boxes, in the order of OverlapCurveFlags; the
// Zoom Window draws the system group of its curves by them.
extern int32_t SystemOverlapCurveFlags[5];

// Start-up values of the codes, the list and the system boxes (tests, a new program state).
void ResetZoomSettings();

}  // namespace kv
