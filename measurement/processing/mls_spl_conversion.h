// "IR -> SPL": the two impulses of the last MLS run turned into the measured
// SPL, phase and group delay on the frequency grid, and the output stage
// that files them into the driver record, the curve slots, the project's
// measured rows and the room-correction record. Also "Clear IR".
//
// The passes themselves are both pages' (impulse_to_spl.h); this file gives
// them the MLS page's impulses, windows and settings, and its output stage
// serves the sweep page too.
#pragma once

#include <cstdint>
#include <string>

#include "measurement/processing/grid_spectrum.h"
#include "measurement/processing/impulse_to_spl.h"
#include "platform/window.h"
#include "store/preferences.h"

namespace kv {

struct DriverRecord;

constexpr int32_t kGridCount = 750;
// Work constants of the conversion.
constexpr double kDegreesPerRadianMls = kCurveDegreesPerRadian;
constexpr int32_t kRefFirstSample = kSplReferenceFirstSample;
constexpr float kSlotLevelOffset = 90.0f;  // dB

// What the last conversion produced: 1 SPL, 2 impedance, 3 a relative
// (tenths) SPL; the frequency window chooses its label columns by it.
inline int32_t LastResultKind = 0;

// Messages of the conversion's refusals.
inline constexpr const char* kNoImpulseText = "Please Generate Impulse Response First";
// The window widths, in whole samples. Below 16 a window cannot hold the reference's peak on
// its first half: the alignment puts that peak at least 8 samples after the window's first
// sample. 2^18 - 1 is the longest that the longest MLS (N = 262,144) holds, N - 1; the edits and
// the settings files keep any width up to it, and a conversion takes one up to its own record's
// N - 1.
constexpr int32_t kSmallestWindowWidth = 16;
constexpr int32_t kLargestWindowWidth = (1 << 18) - 1;
inline constexpr const char* kWindowWidthName = "Window Width";
// The one check of a window width: "" and the width stored in `width` when the whole text
// (blanks around it aside) is a whole number of samples within 16..`largest` ("4.8e2" and
// " 480 " are 480); else "Window Width <text> Out Of Range (16-<largest> samples)", the text
// named as it stands ("480.5"), or as %g shows a number far outside ("1e+300").
std::string WindowWidthTextFault(const char* text, int32_t largest = kLargestWindowWidth,
                                 int32_t* width = nullptr);
// A width kept as a number (a file's float) checked as its text "%.9g" would be.
std::string WindowWidthRangeFault(double width, int32_t largest = kLargestWindowWidth);
// A conversion's refusal of a width its record cannot hold (wider than N - 1): the MLS
// conversions name the time window, the sweep's and the channel difference the rear window.
inline constexpr const char* kTimeWindowTooLongText = "Please reduce Timw Window Length";
inline constexpr const char* kRearWindowTooLongText = "Please Reduce Rear Time Window Length";
// The check of a width text for a conversion of `n` points, one for every conversion: a text
// the edits would not keep gets their message (WindowWidthTextFault); a width above n - 1 gets
// WindowTooLongText(too_long, n).
std::string WindowWidthRefusal(const char* text, int32_t n,
                               const char* too_long = kTimeWindowTooLongText);
// Every refusal of a width above n - 1 names the widest that fits:
// "<too_long>\n(At Most <n - 1> Samples At <n> Points)", or with `field` (a width of its own,
// as the decay page's) "<too_long>\n(<field> At Most <n - 1> Samples At <n> Points)".
std::string WindowTooLongText(const char* too_long, int32_t n, const char* field = nullptr);
// The matched filter's trust note (MatchedFilterTrustText) as "IR -> SPL" last said it, followed
// by the settings it was said for ("": none): a conversion says a note only when note or
// settings differ, so that conversions again, an automatic repeat's among them, say it once.
inline char SaidMatchedFilterTrustNote[512] = "";
// The MLS page's refusal of a width above n - 1, naming that limit.
std::string TimeWindowTooLongText(int32_t n);
// True when `text` is a width the edits keep (WindowWidthTextFault passes it).
bool WindowWidthTextUsable(const char* text);
inline constexpr const char* kSymmetricStartText =
    "Please reduce Time Window Length\n OR Re-position the Time Window";
// A two-sided window reaching back before the first sample: kSymmetricStartText, then what fits,
// the widest width (the start less one sample) when `widthFits` and the edits keep a width that
// short, and the earliest start (the window's lead, WindowBLeadSamples).
inline constexpr const char* kSymmetricStartFitsText =
    "\nA Window Width Of %lld OR A Time Window Start At Sample %lld Fits";
inline constexpr const char* kSymmetricStartOnlyFitsText =
    "\nA Time Window Start At Sample %lld Fits";
std::string SymmetricStartRefusal(int64_t lead, int64_t start, bool widthFits = true);

// ---- Grid stages --------------------------------------------------------------

// Grid half-width of a SmoothingSpan: 16 -> 5, 8 -> 4, 4 -> 3, 2 -> 2, 1 -> 1, 0 -> 0.
int32_t SmoothingHalfWidth(int32_t span);

// The Ref and In time windows of the page's settings (TimeWindowA, TimeWindowB).
void GenerateMlsTimeWindows();
// The points of the transform TimeWindowA and TimeWindowB were last generated for (the MLS
// page's sequence, the sweep page's analysis): a two-sided window B is laid
// WindowBLeadSamples(type, width, TimeWindowPoints) before the window start, as that
// transform lays it.
inline int64_t TimeWindowPoints = int64_t(1) << 15;

// ---- Commands -----------------------------------------------------------------

// The refusal of a conversion with the settings and run as they stand, or ""
// when it may run.
std::string SplConversionRefusal();

// The check of the measurement window with the time windows as they stand: "" when the In
// channel's window holds the impulse's peak (WindowPeakRefusal), or the matched filter is on.
std::string MeasurementWindowRefusal();

// "IR -> SPL": checks first (a refusal shows its warning owned by `owner` and
// changes nothing), then both passes, the driver record's curves and the
// output stage. True when it converted.
bool ConvertImpulseToSpl(plat::Hwnd owner);

// Both passes with the time windows as they stand, into the current driver
// record's SPL and phase (offsets and calibration curves applied); the
// reference smoothed on its complex values when asked.
void RunSplConversionPasses(bool complexReferenceSmoothing);

// The pens of the SPL, phase and group-delay ring records written next: by
// ring index with the "Cycle Colour" option, else pen rows 0, 1 and 4.
struct MeasuredRingPens {
  PenEntry spl;
  PenEntry phase;
  PenEntry groupDelay;
};
MeasuredRingPens CurrentMeasuredRingPens();

// How the output stage files a conversion's curves: the SPL ring's legend,
// the smoothing span of the group delay, the measured-system rows (the group
// delay always goes there) and the driver record's complex curves.
struct MeasuredResponseFiling {
  const char* legend = nullptr;
  int32_t smoothingSpan = 0;
  bool saveAsSystem = false;
  bool complexWrite = false;
};
// The output stage of both pages (group delay, ring slots, project rows, room
// correction, complex curves) from the current driver record.
void StoreMeasuredResponse(const MeasuredResponseFiling& filing);
// The MLS page's: its legend and settings, then the window's first page.
void StoreMeasuredResponse();

// "Clear IR": no impulse, hidden previews and traces, cleared arrays, meters at 0.
void ClearImpulseResponses();

// The frequency window's first page; installed by the screens (null: none).
inline void (*ShowFrequencyWindowFirstPage)() = nullptr;

}  // namespace kv
