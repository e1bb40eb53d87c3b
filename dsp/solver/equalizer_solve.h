// The digital equalizer's solves. Each output d (1..5) is attached to the schematic through
// SystemDriverSlots slot d; its equalizer is the network's transfer at the output's nodes
// divided by the minimum-phase response of the output's driver and turned by the output's
// delay, so that the driver played through the equalizer follows the network. The network is
// solved at the 750 points of FrequencyGrid with every loudspeaker element a resistor of the
// R(load) text.
//
// Which outputs are processed: when the kind selectors of slots 1..5 are all 0 ("Default"),
// output 1 alone, whatever its ON flag, against the current driver record; otherwise every
// switched-on output d against the record its kind selector names. A processed slot whose
// kind is a port has no driver to equalize and refuses the solve.
#pragma once

#include <complex>
#include <cstdint>
#include <string>

#include "numerics/solver_kernel.h"

namespace kv {

constexpr int32_t kEqualizerGridPoints = 750;
constexpr int32_t kEqualizerBinLimit = 65536;  // bins an output's transfer may fill

// The five output transfers, d = 1..5: output 1 is the store's EqualizerResponseBuffer (the
// one the target export reads), 2..5 the solve's own. After a solve a processed output holds
// its equalizer E_d, another one its plain network transfer (0 while its slot is off). Null
// for another d or while the store is not allocated.
ComplexPair* EqualizerOutputTransfers(int32_t d);

// The minimum-phase response of the driver of selector t (0 the current driver record with
// output 1's tails, 1..5 the record slot t's kind names with output t's): its SPL on the work
// grid from point 79, below output u = max(t, 1)'s "To" corner and above its "From" corner the
// driver's own roll-off as its measured level reads there (see EqualizerTailOrderText; an end
// whose order it leaves unknown a tail of the order the output's slope sets, the shape of that
// order nearest the level where one fits cleanly, else a straight line), less the efficiency
// text's value, through the Bode integral (singular shift 0.08). Where the record holds its
// measured phase (a complex response within 1 dB of its SPL from the grid's first point over
// two octaves) and that leads the result there by more than a degree rms, a delay taken out,
// the bass tail is read from that lead instead (an all-pole high-pass below the grid whose
// minimum phase leaves under a third of it and turns nothing above 1 kHz but its own 1 / f
// lead): a corner far below the grid bends the level there by hundredths of a decibel, too
// little to read, yet leads the phase at 50 Hz by tens of degrees. Writes
// EnclosureTransferBuffer[0..749] (relative pressure), design curve 14 + u (dB) and 19 + u
// (degrees) and leaves the final levels in row 1 of HbtWorkGrid. Returns 0; 1 (nothing
// written) without a record, for a port or outside 0..5.
int32_t ComputeDriverMinimumPhaseResponse(int32_t t);

// The tails of a minimum-phase response: the high-pass tail below `to` Hz and the low-pass tail
// above `from` Hz with their slopes (dB per octave).
struct MinimumPhaseTails {
  float to = 10.0f;
  float toSlope = 0.0f;
  float from = 50000.0f;
  float fromSlope = 0.0f;
};
// The four tail texts of an output as the equalizer's edits give them (field 0 the high-pass
// corner, 1 its slope, 2 the low-pass corner, 3 its slope), each checked whole against the
// driver file's range of the same tail: a corner 0 or 0.1 to 100000 Hz, a slope -200 to 200
// dB/oct.
// "" and the number in `value` when the text passes, else the refusal and `value` left alone.
std::string EqualizerTailTextFault(int32_t field, const std::string& text, double* value = nullptr);

// Output u's tails as EqualizerSettings holds them.
MinimumPhaseTails EqualizerOutputTails(int32_t u);
// As above with the caller's tails in place of the output's, as they stand: straight lines at
// their slopes, nothing read from the measurement.
int32_t ComputeDriverMinimumPhaseResponse(int32_t t, const MinimumPhaseTails& tails);

// The largest boost an equalizer gives. Where E_d = H_d / M would exceed it at an end of the
// grid (a target flat below the driver's own roll-off asks for a boost without end), E_d and so
// the target are rolled off there by a Butterworth section of the order of E_d's steepest rise
// per octave towards that end, at the corner that holds |E_d| within the limit (the equalizer's
// in whole hertz, moved inward to the next one, so that the corner the screen names is the
// applied one); when both ends exceed it, the two corners are placed together so that the whole
// band holds. The solve says so, naming every corner. Where no section up to the eighth order
// holds an end, the limit is refused (EqualizerBoostLimit::refused) and the design solve plays
// nothing of that output.
constexpr double kEqualizerMaxBoostDb = 12.0;

// An excess inside the band (a notch's inverse, an octave and more from either end of the grid)
// is no end to roll off: it is held where it is by a fill, a cut of the Q-parametric family
// (H = (1 - x^2 + j x / Q) / (1 - x^2 + j x / (Q r^2)), x = f / fc, r = 10^(gain / 40)) at the
// excess's peak in whole hertz, as narrow as holds it (Q and the gain to hundredths, as the
// screen names them). At most this many fills; an excess beyond them is left to the roll-offs.
constexpr int32_t kBoostMaxFills = 4;

struct EqualizerBoostLimit {
  bool limited = false;
  // No roll-off of any order up to the eighth holds the largest boost: E is left as it was and
  // must not be played.
  bool refused = false;
  float lowCornerHz = 0.0f;  // the bass roll-off's corner (order lowOrder, 0: none)
  int32_t lowOrder = 0;
  float highCornerHz = 0.0f;  // the treble roll-off's corner (order highOrder, 0: none)
  int32_t highOrder = 0;
  int32_t fills = 0;  // the fills placed, each a cut of fillDb (below 0) at fillHz with fillQ
  float fillHz[kBoostMaxFills] = {};
  float fillDb[kBoostMaxFills] = {};
  float fillQ[kBoostMaxFills] = {};
};

// Where the limit must hold beyond the grid. A filter plays down to 0 Hz: below the grid's
// first point |E| rises as f^-bassRise (the driver's high-pass tail over the network's own
// slope there; 0 flat, negative falling), so a rise without end there is rolled off too, by a
// section of at least that order, and the limit holds down to 0 Hz. No treble corner is
// placed above `nyquistHz`.
// The roll-offs hold |E| `marginDb` below the largest boost, room for what the played filter's
// ripple adds.
// A treble roll-off is at least of the order `trebleFall` of the driver's low-pass tail.
// `belowGrid` holds |E| at f0 2^(-k/4), k = 1..kBelowGridSteps, below the grid's first point f0
// (null: the limit holds on the grid only).
constexpr int32_t kBelowGridSteps = 80;
struct BoostLimitReach {
  double bassRise = 0.0;
  const double* belowGrid = nullptr;
  double trebleFall = 0.0;
  double nyquistHz = 0.0;  // 0: no cap
  double marginDb = 0.0;
  double excessMarginDb = 0.0;  // |E| above the largest boost less this is an excess
  bool wholeHertz = false;      // corners moved inward to whole hertz, as the screen names them
  bool fillInBand = false;      // an excess inside the band filled where it is, not rolled off
};
// The limit applied to a transfer on the 750 points of FrequencyGrid (in place); what it did.
EqualizerBoostLimit LimitBoostOnGrid(ComplexPair* e, const BoostLimitReach& reach = {});
// The Butterworth roll-offs and the fills of `limit` at f (1 where it has none).
std::complex<double> BoostLimitRollOff(const EqualizerBoostLimit& limit, double f);
// "EQ Boost Limited To +12 dB, Target Rolled Off Below 40 Hz At 12 dB/Oct"; empty when not
// limited. Each roll-off is named with its corner and its slope, 6 dB/Oct per order, each fill
// after them as ", Notch At 1000 Hz Filled By 0.62 dB, Q 9.53" (the target cut so much there).
std::string DescribeBoostLimit(const EqualizerBoostLimit& limit);
// What a solve says when no roll-off holds output d's boost, or its taps would still play past
// it: "Driver 1: EQ Boost Cannot Be Held To +12 dB: No Filter Designed, Output Silent".
std::string EqualizerBoostRefusalText(int32_t d);
// The first output the last design solve refused so (0: none), whose filter must not be started.
int32_t EqualizerRefusedOutput();
// Output d's limit as the last solve of it left it (none for another d).
const EqualizerBoostLimit& EqualizerOutputBoostLimit(int32_t d);
// What the screen says of it: "Driver 1: EQ Boost Limited To +12 dB, Target Rolled Off Below
// 40 Hz At 12 dB/Oct"; empty when output d is not limited.
std::string EqualizerBoostLimitText(int32_t d);

// How far output d's taps, as the last design solve made them, play through its measured driver
// from what the design says plays, at the grid points from 50 Hz to 10 kHz: the taps' own
// transform times the record's measured response D against E_d M (the target times the stated
// roll-offs and the delay, where it lies within 60 dB of its largest there), in level (dB) and
// in phase (degrees); where the record's complex response is not that of its SPL curve (more
// than 1 dB off it, or none) the design's driver M stands in. 0 when none was designed.
double EqualizerPlayedMissDb(int32_t d);
double EqualizerPlayedMissDegrees(int32_t d);
// What the screen says when the filter does not play the design through the driver (a miss
// beyond 0.5 dB or 5 degrees): "Driver 1: Filter Misses The Design By 0.55 dB / 25 Deg From 50
// Hz To 10 kHz", each figure to two significant figures; empty otherwise.
std::string EqualizerPlayedMissText(int32_t d);

// Which driver phase the miss was judged against: where the record holds no complex response of
// its own SPL (an SPL curve alone, or a pair more than 1 dB off it), the design's minimum phase of
// that SPL with the tails it read or set stood in, and the screen says so: "Driver 1: No
// Measured Phase: Played Against The Minimum Phase Of Its SPL" (the tail line names a tail set
// where the level left one unknown); empty where the measured response was judged.
std::string EqualizerAssumedPhaseText(int32_t d);

// The tails of an output's driver beyond the grid are read from its measured level, each the
// driver's own roll-off (its order, lower or steeper than the output's slope, none where it is
// flat there). Where the level next to an edge does not settle the order (no clean roll-off, or
// a corner too far beyond the edge to show it), that tail falls at the output's own slope (of
// the shape of that order nearest the measured level where one fits it cleanly), unless the
// measured phase reads the bass one (see ComputeDriverMinimumPhaseResponse), and the screen
// says so: "Driver 1: Tail Order Unknown Below 21 Hz, 12 dB/Oct As Set", "...
// Unknown Above 19505 Hz, 12 dB/Oct As Set", both ends joined by "; "; empty when both were read
// by the output's last minimum-phase response (a solve, or its "Driver n" button). A bass level
// that contradicts the output's slope (the least order that fits it as well as its single
// precision allows differs, and the output's order misses it by far more) goes on at the order it
// reads, said as "Driver 1: Tail Order Unknown Below 21 Hz, 24 dB/Oct As Read".
std::string EqualizerTailOrderText(int32_t d);
// Where the design's driver stood in for a measured phase and the level left the bass order open
// (see EqualizerTailOrderText), the record cannot tell apart the bass tails that meet its level
// as well as its single precision allows, and their phases from 50 Hz up lie tens of degrees
// apart where the corner lies below the grid. The miss is then bounded over all of them: at each
// grid point from 50 Hz to 10 kHz, the largest phase miss of the taps times the design's driver
// turned by each tail's lead over the one applied (the applied one among them). Where that bound
// passes 5 degrees the screen says so, naming the point above which it holds and the bound:
// "Driver 1: Phase Below 60 Hz Uncertain Up To 21 Deg (Tail Order Unknown)" (the bound to two
// significant figures); empty otherwise, and wherever the order was read or the measured phase
// was judged.
std::string EqualizerPhaseBoundText(int32_t d);

// Whether that response read output d's bass (`low`) or treble tail from the measured level (or
// the bass one from the measured phase).
bool EqualizerTailOrderKnown(int32_t d, bool low);

// The design solve: E_d of the processed outputs into their transfers, their EQ levels into
// curves 9 + d (with pens from the pen table's entry d - 1), the equalized drivers P = D E_d
// into curves d - 1 (dB) and d + 4 (degrees) as they play (the driver times the DTFT of the
// taps the output's bins make, the design's delay taken out), E_d before its delay interpolated
// onto the linear bins of DriverTransferBins[d] (at df = fs / 8192; bins at or above the grid's
// last point are not written, those below its first, down to 0 Hz, hold E_d continued as a real
// response of its rise does there, as the inverse of the driver's read bass tail where there is
// one, times the limit's roll-offs) and each bin then turned by the delay at its own frequency,
// then the FIR design of the four links of EqualizerSettings (the causal window set falling over
// all 8192 taps, a bass correction ringing for tens of milliseconds; the fall starts at the
// output's delay, so that the delayed impulse is faded no more than an undelayed one). How far
// the taps play from E_d is kept for EqualizerPlayedMissDb. Returns 0, or 1 after its message
// with no curve, bin, filter or transfer changed (a filter design that met a value that is no
// number returns 1 with that link silent). An output whose boost no roll-off holds, or whose
// taps would play past it from 0 Hz to half the rate after the rounds, gets no taps: its bins
// are zeroed, its link silent, and the solve returns 1 after EqualizerBoostRefusalText.
int32_t SolveEqualizerNetwork();

// The system solve: E_d as above with the EQ levels into curves 26 + d, and the sum of D_d E_d
// over the processed outputs into curve 25 (dB) and 26 (degrees, kept where the real part is
// 0). No bins, no filters. Returns 0, or 1 after its message with nothing changed; an output
// whose boost no roll-off holds returns 1 after EqualizerBoostRefusalText, the transfers and EQ
// curves of the outputs up to it written, the system curves not.
int32_t SolveEqualizerNetworkAlt();

}  // namespace kv
