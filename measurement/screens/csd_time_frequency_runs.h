// The decay page's time-frequency runs: "Show Burst", "Plot Map" and "Run
// Analysis" with its "Abort".
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

constexpr char kBurstMorletText[] = "Morlet Wavelet Selected";
// The burst's refusal of a CSD window width above N - 1, followed by the widest that fits
// ("\n(CSD Window Width At Most <N - 1> Samples At <N> Points)").
constexpr char kBurstWindowText[] = "Please reduce Timw Window Length";
constexpr char kStftCentreText[] =
    "FFT Window Manually Located Too Far\nPlease Center The FFT Window On The Peak Of Impulse "
    "Response";
constexpr char kTwoSidedBeforeStartText[] =
    "Please reduce Time Window Length\n OR Re-position the Time Window";
constexpr char kAbortedText[] = "Process Aborted";
constexpr char kWorkerFailedText[] = "A Wavelet Worker Could Not Be Started";

// The numbers the decay page's edits feed into its slice and its three runs:
// - "Slice Frequency", between the grid's second and next-to-last points (Hz), where the slice
//   has a point on either side;
// - the tone burst's "Cycles", 1 to 10, and "Frequency", on the grid (Hz);
// - the STFT's half "Width", 5 to 1,000 samples, and the map's "Base Level", 1 to 89 dB, and
//   "Increment", 1 to 20 dB per colour step;
// - the wavelets' "Wavelet Width", 0.1 to 50 ms, "Wavelet Scale", 0.1 to 8, the map's "Base
//   Level" and "Increment", 0.1 to 90,000,000 (units or dB), and the "IR Shift", -10 to 10 ms.
// A text is read whole; one longer than the page's field holds is refused as well.
enum class CsdValue : int32_t {
  SliceFrequency,
  BurstCycles,
  BurstFrequency,
  StftHalfWidth,
  StftBase,
  StftIncrement,
  WaveletWidth,
  WaveletScale,
  WaveletBase,
  WaveletIncrement,
  IrShift,
};
// "" and the value stored in `value` when the whole text is a number within the value's range;
// else "<name> <text> Out Of Range (<low>-<high> <unit>)".
std::string CsdValueTextFault(CsdValue which, const char* text, double* value = nullptr);

// "Show Burst": true when a check refused the run (its message shown).
bool RunToneBurst(plat::Hwnd page);
// "Plot Map".
void RunStft(plat::Hwnd page);
// "Run Analysis": returns once the four workers have ended (finished or
// aborted).
void RunWaveletAnalysis(plat::Hwnd page, plat::Hwnd preview);
// "Abort": stops and joins the workers, marks the map aborted and says so.
void AbortWaveletAnalysis();
// The page's wavelet settings to and from the wavelet file's working values
// (before a save or open, and after an open).
void PutWaveletSettingsForFile();
void TakeWaveletSettingsFromFile();
// True while a wavelet run is in its poll loop.
bool WaveletAnalysisRunning();

}  // namespace kv
