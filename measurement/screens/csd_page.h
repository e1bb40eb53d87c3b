// The decay page "TAB_MLS_CSD" (tab "CSD" of the measurement container): the
// settings of its four analyses, the cumulative spectral decay with its
// comparison file, the impulse preview, "Print" and "Clear", and the tone
// burst, STFT and wavelet runs (csd_time_frequency_runs.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

plat::LResult TAB_MLS_CSD(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam);

// The preview of the impulse segment under analysis into the static `window`:
// mode 1 the In channel from the time-window start (from width + 1 samples
// before it for a two-sided window type), mode 0 the wavelet source `source`
// (545 samples, or none). Samples outside the In channel read 0. Returns 0.
int32_t PaintCsdImpulsePreview(plat::Hwnd window, int32_t mode, const float* source = nullptr);
// The same into a device context and client rectangle.
void DrawCsdImpulsePreview(plat::Dc& dc, const plat::Rect& client, int32_t mode,
                           const float* source);

// "Clear": every row of the four result stores back to its empty value and
// flag; the four windows repainted.
void ClearCsdResultStores();

// The wavelet group's controls of the open page (if any) from the settings.
void RefreshCsdWaveletControls();

// The refusal of the working CSD window width as a run reads it ("CSD Window Width 0 Out Of
// Range (1-262143 samples)"), or "" when the runs may take it.
std::string CsdWindowWidthFault();

// The message of a refused CSD run, or null when the run went ahead.
const char* RunCsdPlots(plat::Hwnd page);

constexpr char kCsdNoImpulseText[] =
    "Please Generate Impulse Response First\nUsing MLS OR ESS Method";
constexpr char kCsdOneSidedText[] = "Please Select One-Sided Window";
constexpr char kCsdFarWindowText[] = "Manually Located FFT Window Seems Quite Far";
constexpr char kCsdSliceFrequencyText[] = "Incorrect Slice Frequency Selected";
constexpr char kCsdSaveFailedText[] = "Unable To SAVE CSD File";
constexpr char kCsdOpenFailedText[] = "Unable To OPEN CSD File";

}  // namespace kv
