// The room correction's design: per stereo channel the measured room curve of the
// RoomCorrectionRecord plus the target shape (a roll-off between two frequencies and three
// peak/dip ripples), extended by the channel's tails and run through the Bode integral to a
// minimum-phase response; its inverse, turned by the channel's delay, is the channel's EQ,
// which becomes an 8192-tap FIR filter at 48000 Hz: link 1 of FilterPartitionSpectra for the
// left channel, link 2 for the right. Links 3 and 4 are not touched.
//
// Everything runs on the user-interface thread, between two blocks of a running player, and
// recomputes from the record and the ripples; nothing is allocated per call.
#pragma once

#include <cstdint>

namespace kv {

// One ripple of the target: the section (s^2 + s/Qz + 1) / (s^2 + s/Qp + 1) at
// s = j f / centre, whose level at the centre is 20 log10(Qp / Qz); flat when Qz = Qp.
struct RoomRipple {
  char centreText[12];  // centre frequency, Hz, as typed
  float qz;
  float qp;
};
constexpr int32_t kRoomRipples = 3;
struct RoomRippleSections {
  RoomRipple ripple[kRoomRipples];
};
// The three ripples both channels share, for the program's life (not saved in the room
// file); at start "100.0", "500.0" and "2500.0" with Qz = Qp = 1.
extern RoomRippleSections RoomRippleSet;
// The start values of RoomRippleSet.
void ResetRoomRipples();

// Level in dB that ripple `r` adds at `hz`. A centre that is not a positive finite number
// (also a text that is no number) or a Qz or Qp that is not above 0 makes the ripple flat:
// 0 dB everywhere.
double RoomRippleLevelDb(const RoomRipple& r, double hz);

// The bins of the room correction's spectra: 48000 Hz over an 8192-point transform.
constexpr double kRoomSampleRateHz = 48000.0;
constexpr double kRoomBinHz = kRoomSampleRateHz / 8192.0;  // 5.859375 Hz
constexpr int32_t kRoomSpectrumBins = 65536;               // bins cleared per channel

// The channel's target and minimum-phase response: row 1 of HbtWorkGrid cleared, then per
// point j of FrequencyGrid the roll-off level, the channel's SPL and the three ripple levels
// at work-grid point j + 79, the channel's high-pass and low-pass tails (their frequencies kept
// within 1.02 start .. 0.98 stop of the current range), the Bode integral with the channel's
// slopes, and the response at work-grid points 79..828 into the channel's response blocks.
// Row 1 keeps the tailed curve. Returns 0 (nothing written without the record or for range
// codes outside 0..7).
int32_t BuildLeftRoomTarget();
int32_t BuildRightRoomTarget();

// Both targets, then per channel the EQ e^(-j 2 pi f tau) / H into its EQ blocks, the EQ
// interpolated onto DriverTransferBins slot 1 (left) or 2 (right) at each bin's own frequency
// (bins at or above the grid's last point 0), and the filter designed from bins 0..4095 into
// link 1 or 2 (Hermitian completion, the causal
// windows with the taper over all 8192 taps).
void BuildRoomCorrectionFilters();

}  // namespace kv
