// "Use Saved Buffer": a run of the MLS page that takes its measurement from
// a file instead of the sound card. The chosen name's last three letters
// select the import: "res" a stored recording (processed as a capture),
// "wav" an impulse recording (its measurement channel from In[50], a
// reference pulse of 32000 at Ref[51]), "txt" the numbers of a text file
// (In from 0, the reference pulse where "ImportTXTIRBox" puts it). Nothing
// changes unless a file was read and checked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "measurement/processing/mls_cycle.h"
#include "platform/window.h"

namespace kv {

// Values of a WAV import that fit from In[50].
constexpr int64_t kWavImportMaxValues = 1071950;
// Numbers a text import takes.
constexpr int32_t kTextImportMaxValues = 256000;

// The chooser and the import; true when the impulses were replaced.
bool RunMlsFromSavedBuffer(plat::Hwnd page, MlsRunKind kind);

// The imports of a chosen file (the chooser's step done). An impulse file "*.RES" sets the
// rate and sequence length it was measured at, then tells the page (MlsCycle.recordChanged).
bool ImportMlsImpulseFile(plat::Hwnd page, const char* path);
// A WAV file sets the rate it was recorded at (a rate of the list, or it is refused) and
// tells the page when that changed the rate.
bool ImportMlsWav(plat::Hwnd page, const char* path);
bool ImportMlsText(plat::Hwnd page, const char* path);

// Takes the imported channels as a processed capture: both peak indices 1,
// the peaks and previews, the time window.
void FinishChannelImport(plat::Hwnd page, int64_t peakValues, float meterDivisor);

inline constexpr const char* kWavOpenFailedText = "Failed to open WAV file 3";
inline constexpr const char* kWavStereoQuestion =
    "Importing LEFT Channel? [Press YES]\nImporting RIGHT Channel [Press NO]";

}  // namespace kv
