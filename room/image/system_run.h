// The "Your System" run: the designed loudspeaker (crossover network, drivers, listening
// geometry) heard at the microphone of the room. The system factor H is solved once on the
// driver-data grid, where the drivers' curves, the stored transfers and the diffraction table
// live; each image frequency f_i then takes H at the first driver-data frequency above it and
// multiplies it by the room factor at f_i, through the same run frame as "Your Room".
#pragma once

#include <array>
#include <complex>
#include <cstdint>

#include "platform/window.h"
#include "room/image/image_curves.h"
#include "store/global_store.h"

namespace kv {

inline constexpr char kImageNoDriverText[] =
    "UNABLE TO EXECUTE\nPlease Load At Least One Driver \nUsing Project Facility";
inline constexpr char kImageDriverDataMissingText[] =
    "UNABLE TO EXECUTE\nDriver's Data Is Missing\nOR No Driver is Switched ON";

using ImageSystemFactor = std::array<std::complex<double>, kGridPoints>;

// The first index of `grid` (750 rising frequencies) whose entry lies above f; 749 when none
// does.
int32_t DriverDataBinAbove(const float* grid, float f);

// The system factor H[m], m = 0..749, on the driver-data grid SystemFrequencyGrid(), which
// FrequencyGrid holds for this step only (its contents are put back after it): the
// super-elements precomputed, the network built for the room run, then at every bin the
// network solved and the ten slots combined by plot mode `mode` (0..9) on the per-slot path.
// In modes 2, 4 and 5 the baffle is checked and the diffraction table filled from that grid,
// and in modes 2 and 4 the drivers are divided by their diffraction for the step; the drivers
// and the baffle's microphone point are as they were afterwards. No floors are added. 0, or 1
// after the warning of a refused baffle, super-element or network or of a singular bin. The caller has run
// CheckNetlist.
int32_t ComputeImageSystemFactor(int32_t mode, ImageSystemFactor& h);

// Runs "Your System" into buffer `slot` (5..9) with its pen words and legend. Every check comes
// before anything is written: a driver element naming a driver slot, the room, the netlist,
// the plot mode (0..9), no variable R or L, a nominated driver type, in the off-axis modes the
// baffle, then the system factor (a singular bin, a slot sum of exactly 0). A refusal shows its
// message and returns kImageRunRefused with the store, the drivers and the microphone point as
// they were; otherwise as RunImageCurve.
int32_t RunImageMethodAnalyser(plat::Hwnd control, int32_t slot,
                               const float penWords[kImagePenWords], const char* legend);

}  // namespace kv
