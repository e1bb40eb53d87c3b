// The non-coherence analyser: a modeless dialog that plays the instruments'
// test signal (or a WAV file) and, independently, captures the reference
// (left) and the device's signal (right), delays the reference by the Delay,
// and accumulates from RUN on the coherence of the two channels in the 749
// bands of its log-frequency axis. It draws both band levels, the
// non-coherent part per band in per cent, and the overall NCD figure over the
// bands between From and To.
#pragma once

#include <cstdint>

#include "instruments/screens/instrument_stream.h"
#include "instruments/signal/ncd_analysis.h"
#include "platform/window.h"

namespace kv {

extern const InstrumentProfile kNcdAnalyserProfile;

constexpr int32_t kNcdDelayLineBytes = 4962818;
constexpr const char* kNcdReadFailedText = "Unable To READ NCD Calibration File";
constexpr const char* kNcdRangeTitle = "Frequency Range in NDC is Different From Current Preferences";
constexpr const char* kNcdTwentyFourBitText = "System Is Set To 24Bits. Please Use 16Bit in Preferences";
constexpr const char* kNcdNoMemoryText = "Not Enough Memory For The Delay Lines";

// The open analyser's state (tests read it).
struct NcdScreenState {
  InstrumentStream stream;
  int32_t refresh = 1;          // 1 Refresh, 0 Store
  bool printed = false;
  double frames = 1.0;          // M: the frame the next analysed buffer is
  double binHz = 48000.0 / kNcdFftPoints;
  int32_t fromIndex = 0, toIndex = 0;  // found at RUN
  int32_t delaySamples = 0;     // D of the last returned buffer
  bool primed = false;          // the delay line holds the previous capture's reference
  uint64_t buffersShown = 0;    // buffers analysed and drawn
  uint64_t buffersSkipped = 0;  // returned while F1 <= 0.1 Hz: queued again, not analysed
};
extern NcdScreenState NcdScreen;

// The analysis of the open run (kept for the program run).
NcdAnalysis& NcdArrays();

// True while the two delay lines are allocated (from the opening to the closing).
bool NcdDelayLinesAllocated();

// "NCD_Calibration.ncd" of the base directory read into a copy, which replaces the record only
// when every check passes: Unreadable when it is missing or not 6,104 bytes (no box: RUN says
// so and goes on with the record in memory); Refused, after a box naming what is wrong, when a
// level or phase lies outside its range or the frequency range differs from the system's.
enum class NcdCalibrationLoad { Taken, Unreadable, Refused };
NcdCalibrationLoad LoadNcdCalibration(plat::Hwnd dialog);
constexpr const char* kNcdRangeEmptyText = "NCD Frequency: From Must Be Below To";

plat::LResult NonCoherenceAnalyser(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);

// "Analog - Non-Coherence": creates the dialog when it is not open, at its entry's place with
// its fixed size, and shows it; returns it.
plat::Hwnd OpenNonCoherenceAnalyser();

}  // namespace kv
