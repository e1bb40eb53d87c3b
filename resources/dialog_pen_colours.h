// The colour-scheme controls shared by the two pen editors (the "Pen Colours"
// window and the "Graph Colour Scheme" box of the preferences window): ids,
// labels and rows, and the "Pen Colours" window's own control table. Both
// windows create their controls themselves; positions are client pixels.
#pragma once

#include <cstdint>
#include <span>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kIdRedBar = 10005;
constexpr int32_t kIdGreenBar = 10006;
constexpr int32_t kIdBlueBar = 10007;
constexpr int32_t kIdThicknessList = 10036;
constexpr int32_t kIdStyleList = 10037;

// Check box id and label of each `PenColourTable` entry 0..18.
inline constexpr int32_t kPenCheckBoxIds[19] = {10008, 10009, 10010, 10011, 10012, 10013, 10014,
                                                10015, 10016, 10017, 10018, 10019, 10020, 10021,
                                                10022, 10038, 10039, 10040, 10041};
inline constexpr const char* kPenItemLabels[19] = {"Dialogue Box Background",
                                                   "SPL Curve",
                                                   "Phase Curve",
                                                   "Impedance Curve",
                                                   "Impedance Phase Curve",
                                                   "Group Delay Curve",
                                                   "Cone Excursion Curve",
                                                   "Cone Velocity Curve",
                                                   "Port/PR Excursion Curve",
                                                   "Port/PR Velocity Curve",
                                                   "Port/PR SPL Curve",
                                                   "Enclosure Pressure Curve",
                                                   "Power Demand Curve",
                                                   "Back EMF Curve",
                                                   "Phase Difference Curve",
                                                   "Time Domain FFT",
                                                   "Time Domain MNM",
                                                   "MLS In",
                                                   "MLS Ref"};

inline constexpr const char* kThicknessRows[4] = {"1 = 1 pixel", "2 = 2 pixels", "3 = 3 pixels",
                                                  "4 = 4 pixels"};
inline constexpr const char* kStyleRows[3] = {"1 = Solid", "2 = Dotted", "3 = Dashed"};

// The "Pen Colours" window ("Child_22"): fixed rectangle in MDI-client
// coordinates.
constexpr int32_t kPenColoursX = 200;
constexpr int32_t kPenColoursY = 50;
constexpr int32_t kPenColoursWidth = 405;
constexpr int32_t kPenColoursHeight = 545;

// Controls of the "Pen Colours" window in client pixels: the three bars, the
// two lists, and the check boxes of entries 1..18 at (10, 150 + 20 (k - 1)).
std::span<const plat::ControlDef> PenColoursControls();

}  // namespace kv
