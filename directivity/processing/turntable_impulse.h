// One angle slot of the turntable impulse set turned into SPL and phase on the frequency grid
// and filed as that angle's polar row of the current driver record and of project record 1
// ("IRs -> SPLs" runs it once per slot). A two-channel conversion: the reference impulse is
// converted too, and the measurement is divided by the reference response normalised to its
// highest level. Every check comes first: a refused call changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "measurement/processing/level_offset.h"
#include "platform/window.h"

namespace kv {

// The conversion's constants.
constexpr int32_t kTurntableRefFirstSample = 52;
constexpr double kTurntableSymmetricRefAdvance = 9.5;  // samples
constexpr float kTurntableUnwrapThreshold = 260.0f;
constexpr float kTurntableRefLevelFloor = 0.0001f;  // dB

// The grid work values of the last call, for the tests and the page's views.
struct TurntableGridCurves {
  float refLevel[750];   // A: the smoothed reference
  float refPhase[750];
  float correction[750];  // R
  float inLevel[750];    // B: the smoothed measurement
  float inPhase[750];
};
extern TurntableGridCurves TurntableWorkCurves;

// Log-grid averaging of n bins (interleaved pairs) into 750 complex grid pairs `g`: grid point
// k = 1..748 takes the mean of bins trunc(f[k]/df) .. trunc(f[k+1]/df) (at most six, none
// above n/2; an empty range repeats the previous mean) when f[k+1] is below fs/2; above it the
// reference rule writes (Re g[k1], 0) for the first point k1 at or above 1 kHz and the
// measurement rule leaves g[k]. Then g[749] = g[748] and g[0] = g[1].
enum class TurntableAboveNyquist : uint8_t { KeepValue, ReferenceAt1kHz };
void AverageTurntableGrid(const float* spectrum, int32_t n, double rate, const float* grid,
                          TurntableAboveNyquist rule, float* g);

// Whether slot `slot` of the impulse set holds a measurement: any sample not 0. A slot never
// saved (or saved from an empty In channel) holds none; converted, its zeros would read about
// -124 dB at every frequency.
bool TurntableSlotHoldsImpulse(int32_t slot);

// The plane a slot's impulse was saved in: "Save At Angle", an automatic run and "Load IRs"
// name it as they write the slot. A slot whose samples were written since without a plane
// named counts for either plane.
void TagTurntableSlotPlane(int32_t slot, bool horizontal);
// Every slot of the set named as of the plane (a set read from a file).
void TagTurntableSetPlane(bool horizontal);
// Whether slot `slot` holds an impulse of the plane, or one saved in the other plane. A plane's
// row is measured only from an impulse of its own plane.
bool TurntableSlotHoldsPlaneImpulse(int32_t slot, bool horizontal);
bool TurntableSlotHoldsOtherPlaneImpulse(int32_t slot, bool horizontal);
// The angles of slots 0..72 holding an impulse of the other plane, runs of 5-degree steps
// joined ("0 To 30, 90"); "" when none.
std::string TurntableOtherPlaneAngles(bool horizontal);

// The angles of slots 0, stride, 2 stride, ... 72 that hold no impulse, runs of them joined:
// "No Impulse Saved At 5 To 90, 100 To 355 Degrees\nThose Angles Were Left Out"; then, on a
// line of its own, the saved slots between the stride's steps, which are not converted either:
// "Impulse Saved At 35, 55 Degrees\nLeft Out By The 10 Deg Stride". "" when every slot of the
// stride holds an impulse and none between them does. The slots of the stride whose impulse
// was saved in the other plane than the selected one are named on their own lines:
// "Impulse Saved In The Horizontal Plane At 0 To 30 Degrees\nLeft Out Of The Vertical Plane";
// the stride's left-out slots are those of the selected plane.
std::string TurntableLeftOutAnglesText(int32_t stride);
inline constexpr const char* kNoSavedImpulseText =
    "No Impulse Saved At Any Angle\nPlease Save At Angle OR Load IRs First";

// The checks of "IRs -> SPLs" before any slot is converted: a window start that leaves no
// room for a window within a slot (kSlotWindowStartText), the window width and position texts,
// the matched filter's texts, at least one of the slots 0, stride, 2 stride, ... 72 holding an
// impulse of the selected plane (when none does but slots between them or of the other plane
// do: "No Impulse Saved At Any Angle Of The 10 Deg Stride\n" or "... In The Vertical Plane" and
// the saved angles as TurntableLeftOutAnglesText names them), then the fitted measurement
// window must hold the peak on every such slot (WindowPeakRefusal). 0 when the set may be converted; 1 when refused
// (missing buffers silently, else the first refusal's warning owned by `page`).
int32_t CheckTurntableSetWindow(plat::Hwnd page, int32_t stride);

// The check "Execute" makes before an automatic run, whose conversion of each angle's capture
// is filed as the row of the slot that keeps the capture's first kTurntableIrSamples samples
// and read through the window fitted to them: a window start that leaves no room for one is
// refused (kSlotWindowStartText), and so is a matched filter whose 2^order samples read from
// the window start reach past them (kMatchedReadPastText), each a
// warning owned by `page`, so that the rows are what "IRs -> SPLs" of the slots gives. 0 when
// the run may start (a window text no conversion takes is left to each conversion's own
// refusal).
int32_t CheckTurntableRunWindow(plat::Hwnd page);

// 0 when slot `slot` was processed and stored into the selected plane; 1 when refused (a slot
// outside 0..73, a slot that holds no impulse of that plane, an automatic run, missing buffers:
// silently; the window width, the window position, the matched filter's texts, the level
// offset, a window start that leaves no room for a window within the slot, a fitted window that
// misses the slot's impulse peak: a warning owned by `page`). The slot is read where it lies
// through the window fitted to it: the In channel keeps the capture.
int32_t ProcessTurntableImpulse(plat::Hwnd page, int32_t slot);

// "IR -> SPL" of the turntable page and each angle of an automatic run: the measured impulse
// in the In channel (the matched filter reads the aligned copy RawInImpulse) into the driver's
// SPL and phase with the same steps, but: no impulse yet (a peak index 0) is refused with
// "Please Generate Impulse Response First"; the matched filter in its "Fwd Filter" mode keeps
// the measured level and phase without the reference correction; only the microphone's curve
// is divided out; the polar rows are written only during an automatic run, at row
// runAngle / 5; the SPL ring's legend names the rate, length and smoothing; the group-delay
// record is filled but hidden; the wait cursor from the window check to the end. Then
// ShowTurntableConversion. 0 when converted, 1 when refused.
int32_t ConvertTurntableImpulseToSpl(plat::Hwnd page);

// "Save At Angle": the measured impulse's first kTurntableIrSamples samples into slot `slot`
// (0..73), named as of the plane of horizontalPlane. A level goes with it only when it is a
// conversion of that very impulse: when the page's last "IR -> SPL" converted exactly these
// samples (and the reference's), as "IRs -> SPLs" of the slot would (its fitted measurement
// window within them, the reference corrected; with the matched filter, its copy of the capture
// equal to them and zeros past them), its curves become polar row `slot` of that plane in the
// current driver record and project record 1 (row 0 also the on-axis curve), with the "Use For
// CAD" copies. Otherwise that plane's row `slot` in both records goes back to the defaults of
// a row never measured (the impulse it was measured from is replaced), and an information
// owned by `page` says what was saved, why no level was stored, the saved angles of that plane
// whose row holds no measurement, and "IRs -> SPLs". Refused with a warning, nothing saved: no
// impulse (kNoImpulseText), an impulse whose peak lies past the samples a slot keeps
// (kPeakPastSlotText). 0 when saved; 1 when refused (missing buffers and a slot outside the set
// silently).
int32_t SaveTurntableImpulseAtSlot(plat::Hwnd page, int32_t slot);
// The page's last "IR -> SPL" forgotten: a page opened anew has converted nothing.
void ForgetTurntablePageConversion();
inline constexpr const char* kPeakPastSlotText =
    "The Impulse Peak At Sample %d Lies Past The %d Samples Kept At Each Angle (Samples 0 To "
    "%d)\nNothing Was Saved At %d Degrees";
inline constexpr const char* kNotConvertedReason = "No [ IR -> SPL ] Of This Impulse";
inline constexpr const char* kFwdFilterReason =
    "The Last [ IR -> SPL ] Skipped The Reference Correction (\"Fwd Filter\")";
inline constexpr const char* kReadPastSlotReason =
    "The Last [ IR -> SPL ] Read More Than The Samples Kept At Each Angle";
// The matched filter reads the deconvolution's copy of the last cycle, which an average of
// cycles does not equal.
inline constexpr const char* kMatchedCopyReason =
    "The Matched Filter Of The Last [ IR -> SPL ] Read Other Samples Than Those Saved";
// Every conversion of the page, its own "IR -> SPL" among them, reads the impulse through the
// same window: the widest, up to the width typed, whose reference and measurement windows read
// no sample past the kTurntableIrSamples a slot keeps and whose width the transform holds.
// What was fitted: the typed width and its span, the slot's, then the width used and its span;
// or the typed width, the transform's length and the width used.
inline constexpr const char* kSlotWindowFittedText =
    "Window Width %d (Samples %lld To %lld) Reaches Past The %d Samples Kept At Each Angle "
    "(Samples 0 To %d)\nConverted With Window Width %d (Samples %lld To %lld)";
inline constexpr const char* kTransformWindowFittedText =
    "Window Width %d Is Wider Than The %d-Point Transform Holds\nConverted With Window Width %d";
// A window start that leaves no room for the narrowest window within the slot's samples: the
// start, the narrowest width, the slot's samples, then the latest start that fits.
inline constexpr const char* kSlotWindowStartText =
    "The Time Window Start (Sample %lld) Leaves No Room For A Window Of %d Samples Within The %d "
    "Samples Kept At Each Angle (Samples 0 To %d)\nPlease Re-position The Time Window Start To "
    "Sample %lld OR Earlier";
// The matched filter of the turntable's conversions always divides, windows and multiplies
// back, so that a row holds the measured response: said when the MLS page chose another mode.
inline constexpr const char* kMatchedModeNoteText =
    "The Turntable's Matched Filter Runs \"Inv+Fwd+Wind\", Not The \"%s\" Chosen On The MLS "
    "Page\n"
    "A Turntable Row Holds The Measured Response";
// What the conversions of the settings as they stand say once: the window fitted to a slot
// and the matched filter's mode, a line each; "" when they read as typed.
std::string TurntableConversionNote();
// The note when it differs from the one last said (then kept as said), else "": "IR -> SPL",
// "IRs -> SPLs" and "Execute" say it once.
std::string TakeTurntableConversionNote();
// The same of the matched filter, which reads the transform's length of the capture from the
// window start, unwindowed: "Execute" refuses it, naming what fits: the shortest MLS (its
// length, then the latest window start for it).
inline constexpr const char* kMatchedReadPastText =
    "The Matched Filter Reads Samples %lld To %lld, Past The %d Samples Kept At Each Angle "
    "(Samples 0 To %d)\nPlease Choose MLS Length %d With The Time Window Start At Sample %lld OR "
    "Earlier, OR Turn The Matched Filter Off";
// "MLS Sam=%dkHz, Len=%d, Smo=%s" of the settings.
constexpr size_t kTurntableLegendSize = 265;
void TurntableSplLegend(char* text, size_t size);
// What the page shows after a conversion of its own (the plot tab, the repaints); installed
// by the page (null: nothing).
inline void (*ShowTurntableConversion)(plat::Hwnd page) = nullptr;

}  // namespace kv
