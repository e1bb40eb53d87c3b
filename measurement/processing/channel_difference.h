// "In1 - In2": the difference between the two capture channels, measured
// from the reference and measurement impulses of the last run, into the
// driver record's SPL and phase, the measured rings (ten times magnified)
// and the program-wide channel-difference record, which is written whole to
// "NCD_Calibration.ncd" in the base directory.
//
// The record (6,104 bytes, the store's NcdCalibrationRecord): int32 start and
// stop range codes at 0 and 4, float[757] level (dB) at 8, float[757] phase
// (degrees) at 3,036, 40 reserved bytes at 6,064 (written as zeros).
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

constexpr int32_t kNcdLevelWord = 2;
constexpr int32_t kNcdPhaseWord = 759;
constexpr int32_t kNcdReservedWord = 1516;
constexpr int32_t kNcdReservedWords = 10;
inline constexpr const char* kNcdFileName = "NCD_Calibration.ncd";
inline constexpr const char* kNcdSaveFailedText = "Unable To SAVE NCD Calibration File";
inline constexpr const char* kReduceFrontWindowText = "Please Reduce Front Time Window Length";

// The record's range codes (the system's) and reserved words (zeros), then
// the whole record into "NCD_Calibration.ncd" in the base directory; a
// failed write is reported and the record stands. Both measurement pages'
// "In1 - In2" end with it.
void SaveChannelDifferenceRecord();

// What a page's impulses and window settings give the command.
struct ChannelDifferenceSource {
  bool impulses = false;  // both impulse flags set
  int32_t points = 0;     // n, the transform length
  double rate = 0.0;      // Hz
  const char* frontWindowText = "";
  const char* windowWidthText = "";
  int32_t windowType = 0;   // TimeWindowType of the windows
  int32_t windowStart = 0;  // of the measurement channel's window, its time origin
  void (*buildWindows)() = nullptr;  // the page's reference and measurement windows
};

// The command on either page: the reference from sample 52 under the
// reference window and the measurement from the window start under the
// measurement window (a two-sided one reaching back before the start, which
// stays time 0), n points each, averaged onto the grid; the level and
// the wrapped angles of In - Ref. Every refusal (no impulses, a front window
// over 64 samples, a window width over n - 1) comes before anything changes.
// True when it measured (a failed file write is reported and the curves
// stand).
bool MeasureChannelDifference(plat::Hwnd page, const ChannelDifferenceSource& source);
// The MLS page's impulses and settings, and its command.
ChannelDifferenceSource MlsChannelDifferenceSource();
bool MeasureChannelDifference(plat::Hwnd page);

}  // namespace kv
