// The room correction's design: per stereo channel the measured room curve of the
// RoomCorrectionRecord plus the target shape (a roll-off between two frequencies and three
// peak/dip ripples), extended by the channel's tails (the room beyond the band) and run through
// the Bode integral to a minimum-phase response; its inverse in the band, returning to the
// band's level beyond it and turned by the channel's delay, is the channel's correction, which
// becomes an 8192-tap FIR filter at 48000 Hz: link 1 of FilterPartitionSpectra for the left
// channel, link 2 for the right. Links 3 and 4 are not touched.
//
// Everything runs on the user-interface thread, between two blocks of a running player, and
// recomputes from the record and the ripples; nothing is allocated per call.
#pragma once

#include <cstdint>
#include <string>

#include "dsp/solver/fir_design.h"
#include "records/room_correction_ranges.h"

namespace kv {

struct RoomCorrectionRecord;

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

// Level in dB that ripple `r` adds at `hz`. A centre its range refuses (RoomRippleCentreTextFault:
// also a text that is no number, or is one only in part) or a Qz or Qp that is not above 0 makes the ripple flat:
// 0 dB everywhere.
double RoomRippleLevelDb(const RoomRipple& r, double hz);

// The bins of the room correction's spectra: 48000 Hz over an 8192-point transform.
constexpr double kRoomSampleRateHz = 48000.0;
constexpr int32_t kRoomSpectrumBins = 65536;               // bins cleared per channel
// The correction is sampled at 0.73 Hz (a 65536-point transform) and transformed back before
// the filter is cut from it: bins 0..32768.
constexpr int32_t kRoomDenseBins = 32768;
constexpr double kRoomDenseBinHz = kRoomSampleRateHz / (2.0 * kRoomDenseBins);

// The channel's target and minimum-phase response: row 1 of HbtWorkGrid cleared, then per
// point j of FrequencyGrid the roll-off level, the channel's SPL and the three ripple levels
// at work-grid point j + 79, the channel's high-pass and low-pass tails (their frequencies kept
// within 1.02 start .. 0.98 stop of the current range), the Bode integral with the channel's
// slopes, and the response at work-grid points 79..828 into the channel's response blocks.
// Row 1 keeps the tailed curve. Returns 0 (nothing written without the record or for range
// codes outside 0..7).
int32_t BuildLeftRoomTarget();
int32_t BuildRightRoomTarget();

// Both targets, then per channel the correction on the whole work grid: in the band between
// the channel's tails e^(-j 2 pi f tau) / H (the EQ), beyond it the level returning over one
// octave (a raised cosine in log f) to minus the target's shape (roll-off and ripples) on the
// room's median level in the band, with the phase still -arg H - 2 pi f tau, so the room times
// the correction has no phase but the delay's anywhere and the tails, which describe the room
// beyond the band, never make the correction boost. The 750 range points go
// into the EQ blocks; the bins 0..4095 of DriverTransferBins slot 1 (left) or 2 (right) take
// the correction at their own frequencies. Both links are designed with the lead the
// channels need (the larger of the two: see RoomCorrectionFilterLead), Hermitian completion and
// the onset over the whole lead; each lead is cut plainly (CutPlainTapsFromImpulse: a mode's
// ring kept whole) and with the taper over all the taps after it (CutTapsFromImpulse), and the
// cut whose worse channel plays its target best is kept (RoomCorrectionFilterMiss).
void BuildRoomCorrectionFilters();

// 1 when the channel's target alone (the roll-off and the ripples) asks the correction for a
// boost, more than 0.01 dB above 0 dB at a range point or at a work-grid point below the range
// or up to 24 kHz (the correction follows the shape in the band and beyond it); 0 otherwise.
// The shape is common to both channels. The tails are not the target: they describe the room
// beyond the band, so whatever their slopes they never make the correction boost.
int32_t RoomTargetBoosts(int32_t side);

// The taps the last room correction design leads by (its delay, both channels): 100 when the
// correction's impulse does not reach further back, more when the return to 0 dB beyond the
// band has to undo a room's roll-off there (a high-pass below the band: about 2000 taps), up to
// 7680 where the ring-out after it still fits in the 8192 taps (FirLeadSplitForImpulses, 1e-4 of
// the energy left out); where it does not fit, of the split that leaves the least out, the
// longest lead and the middle one, the lead whose worse channel plays its target best. The
// player's latency grows by the lead less 100.
int32_t RoomCorrectionFilterLead();

// How far channel `side`'s taps of the last design play from its target, at the range's points
// in the channel's band (between its tails) up to 0.98 times half the rate: the largest level and
// phase misses of the taps' transform, the lead's and the channel's delays taken back, times the
// room as recorded with the target's shape (its level, and the minimum phase of that level from a
// folded cepstrum on a 131072-point transform, apart from the design's Bode integral, beyond the
// band the roll-offs the tails' slopes and the level's slope at the band's ends give) against 1,
// whether the taps held the correction's lead and ring-out by its energy, and where they miss
// what the correction needs, measured by what plays (FirTapsNeed). Nothing before the first
// design.
const FirPlayedMiss& RoomCorrectionFilterMiss(int32_t side);
// What the screen says of it: "Left Channel: Filter Misses The Design By 0.59 dB / 5.7 Deg From
// 20 Hz To 9 kHz" (with "; It Needs ... Taps (Lead ...), The Filter Has 8192" where a need is
// stated); empty when it plays within 0.5 dB and 5 degrees.
std::string RoomCorrectionMissText(int32_t side);

// The numbers of the record the screen's edits give the design, their ranges and their check:
// records/room_correction_ranges.h.
// Ripple `n`'s centre ("F1".."F3") as typed: the whole text one finite number of 1 to 98686.91
// Hz, the frequency grid's widest span, in the 11 characters its text keeps. "" and the number
// in `value` when it passes, else the refusal and `value` left alone.
std::string RoomRippleCentreTextFault(int32_t n, const std::string& text, double* value = nullptr);

}  // namespace kv
