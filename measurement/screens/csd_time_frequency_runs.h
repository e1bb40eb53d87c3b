// The decay page's time-frequency runs: "Show Burst", "Plot Map" and "Run
// Analysis" with its "Abort".
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

constexpr char kBurstMorletText[] = "Morlet Wavelet Selected";
constexpr char kBurstCyclesText[] = "Please Correct Number of Cycles 1-10";
constexpr char kBurstFrequencyText[] = "Please Correct Frequency Data";
constexpr char kBurstWindowText[] = "Please reduce Timw Window Length";
constexpr char kStftWidthText[] = "Window's Width Out Of Range ( 5 - 1000 )";
constexpr char kStftBaseText[] = "Base Level Out Of Range ( 1 - 89 )";
constexpr char kStftIncrementText[] = "Increment Out Of Range ( 1 - 20 )";
constexpr char kStftCentreText[] =
    "FFT Window Manually Located Too Far\nPlease Center The FFT Window On The Peak Of Impulse "
    "Response";
constexpr char kTwoSidedBeforeStartText[] =
    "Please reduce Time Window Length\n OR Re-position the Time Window";
constexpr char kAbortedText[] = "Process Aborted";
constexpr char kWorkerFailedText[] = "A Wavelet Worker Could Not Be Started";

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
