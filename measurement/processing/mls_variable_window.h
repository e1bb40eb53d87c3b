// "VariableWin->SPL": the SPL measured with a time window whose length
// follows the frequency (the long window up to Fl, about 8.2 periods of f
// between Fl and Fh, the short window above Fh). The conversion runs once
// per grid point with that point's window and keeps only that point,
// drawing its progress into the frequency-domain window when it is open.
#pragma once

#include <cstdint>
#include <string>

#include "measurement/processing/mls_settings.h"
#include "platform/window.h"

namespace kv {

// Fl = 1.8 / (0.22 L / 1000) and Fh likewise of S (ms).
struct VariableWindowBand {
  double fl;
  double fh;
};
VariableWindowBand VariableWindowBandOf(double longMs, double shortMs);
// "Fl=%.1f Fh=%.0f" of the two texts (no range check).
void VariableWindowLabel(const char* longText, const char* shortText, char* out, int32_t size);

// The window width in samples at f.
double VariableWindowWidth(double f, double longMs, double shortMs, double rate);

// The longest "Var. Windows" texts (ms) the conversion takes.
inline constexpr double kLongestLongWindowMs = 500.0;
inline constexpr double kLongestShortWindowMs = 50.0;
// The check of the long (`longWindow`) or short window's text for a record of `n` points at
// `rate` Hz: "" and the window in ms stored in `ms` when the whole text is a number above 1 ms,
// at most 500 (long) or 50 ms (short), whose window of ms x rate / 1000 samples is no wider
// than n - 1. A number above the longest gets "Please Reduce ... Window", one of 1 ms or less
// "Please Increase ... Window"; any other text, and a window past the record, "Long Window
// <value> Out Of Range (1-<highest> ms)" (likewise "Short Window"), the highest the smaller of
// the longest and (n - 1) x 1000 / rate.
std::string VariableWindowTextFault(bool longWindow, const char* text, int32_t n, double rate,
                                    double* ms = nullptr);

// The highest window (ms) the record of `n` points at `rate` Hz holds for the long
// (`longWindow`) or short window: the smaller of the longest and (n - 1) x 1000 / rate, the
// n - 1 samples from the window's first to its last inside the transform of n points.
double HighestVariableWindowMs(bool longWindow, int32_t n, double rate);

// Brings the long and short windows of `s` inside the record its rate and length give: a text
// that is a window within its longest but past the record becomes the highest the record
// holds, as "%.2f" rounded down. Returns what was changed, one line a window, "Long Window 400
// Out Of Range (1-341.323 ms): Now 341.32 ms"; "" when both fit (or are refused for another
// reason, which the edits and readers say themselves).
std::string FitVariableWindows(MlsAcquisitionSettings& s);

// The refusal with the settings and run as they stand, or null (a message composed for the
// call lasts until the next one).
const char* VariableWindowRefusal();

// The command: checks (a refusal shows its warning owned by `owner` and
// changes nothing), the 750 conversions, the SPL and phase slots and the
// driver record; WindowWidthText and the time windows as the user had them
// afterwards. True when it converted.
bool ComputeVariableWindowSpl(plat::Hwnd owner);

inline constexpr const char* kReduceLongText = "Please Reduce Long Window";
inline constexpr const char* kIncreaseLongText = "Please Increase Long Window";
inline constexpr const char* kReduceShortText = "Please Reduce Short Window";
inline constexpr const char* kIncreaseShortText = "Please Increase Short Window";
inline constexpr const char* kLongNotAboveShortText =
    "Long Window Must Be Greater Than Short Window";

}  // namespace kv
