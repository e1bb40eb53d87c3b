// The phase linearizers' crossover model and their phase-correcting filter. The loudspeaker is
// described as five ways of textbook sections (`LinearizerWaySettings`): the woofer (the
// enclosure's high-pass times the woofer's low-pass), upper bass, midrange and tweeter (a
// high-pass times a low-pass each) and the super tweeter (a high-pass alone); each way has a
// delay and a polarity. The sum of the ways S(f) is the system; the filter is its pure phase
// inverse, one filter for both channels in output link 1 of FilterPartitionSpectra.
//
// Kept apart from the plain reading of the design, for the correction's sake:
// - Bin k of the filter takes S at k df (bin 0 at 0.001 df), the bins' own frequencies.
// - When every way is silent (each holds an OFF section) there is no phase to correct: the
//   response and the filter are left as they were.
//
// Thread context: the user-interface thread; a design rewrites the filter between two blocks of
// a running stream.
#pragma once

#include <complex>
#include <cstdint>
#include <string>

#include "dsp/solver/equalizer_solve.h"
#include "dsp/solver/fir_design.h"
#include "numerics/solver_kernel.h"
#include "store/global_store.h"

namespace kv {

constexpr int32_t kLinearizerWayCount = 5;
constexpr int32_t kLinearizerSectionCount = 9;
constexpr int32_t kLinearizerTextBytes = 32;  // a corner or delay text with its NUL
constexpr int32_t kLinearizerTextChars = 9;   // the characters an edit stores

// Sections in order: 0 the enclosure's high-pass and 1 the woofer's low-pass (way 1), then the
// high-pass and low-pass of upper bass (2, 3), midrange (4, 5) and tweeter (6, 7), and 8 the
// super tweeter's high-pass. Section 2w is way w's high-pass, 2w + 1 its low-pass.
enum LinearizerSectionSlot : int32_t {
  kEnclosureHighPass = 0,
  kWooferLowPass = 1,
  kSuperTweeterHighPass = 8,
};
enum LinearizerWaySlot : int32_t {
  kWooferWay = 0,
  kUpperBassWay = 1,
  kMidrangeWay = 2,
  kTweeterWay = 3,
  kSuperTweeterWay = 4,
};

struct LinearizerSection {
  int32_t type = 3;   // LinearizerSectionType
  int32_t slope = 1;  // slope row 0..6
  char corner[kLinearizerTextBytes] = {};  // Hz, parsed at every sum
};

struct LinearizerWay {
  char delay[kLinearizerTextBytes] = {};  // ms, parsed at every sum
  int32_t polarity = 1;                   // +1 "In Phase", -1 inverted
  char gain[kLinearizerTextBytes] = {};   // dB, the advanced screen's way gain
};

// The advanced screen's notch/peak section: centre (Hz), gain (dB) and Q, as texts.
struct LinearizerNotchSettings {
  char fo[kLinearizerTextBytes] = {};
  char gain[kLinearizerTextBytes] = {};
  char q[kLinearizerTextBytes] = {};
};

// The crossover both linearizer screens describe; program-wide while the program runs, never
// saved.
struct LinearizerWaySettings {
  LinearizerSection sections[kLinearizerSectionCount];
  LinearizerWay ways[kLinearizerWayCount];
  LinearizerNotchSettings notch;
};

// The way a section belongs to, and whether it is that way's high-pass.
constexpr int32_t LinearizerWayOfSection(int32_t section) {
  return section / 2;
}
constexpr bool IsLinearizerHighPass(int32_t section) {
  return section % 2 == 0;
}

// Woofer: Butterworth 24 dB/oct at 100 Hz and Linkwitz 24 dB/oct at 2000 Hz; tweeter: Linkwitz
// 24 dB/oct at 2000 Hz and Butterworth 12 dB/oct at 25000 Hz; the other sections OFF; delays
// "0.0", polarities +1; way gains "0.0" but the super tweeter's "2.0"; the notch "1000.0",
// "0.00", "1.00".
LinearizerWaySettings DefaultLinearizerWaySettings();
extern LinearizerWaySettings LinearizerWays;

// Every section OFF.
void TurnLinearizerSectionsOff(LinearizerWaySettings& settings);
// What the screens say of a Linkwitz section on the 6, 18 or 30 dB/oct row: a Linkwitz-Riley
// section is a Butterworth section squared, of even order only, so these rows have no section
// (their response is silence) and would drop their way from the sum unsaid.
inline constexpr const char* kLinearizerOddLinkwitzText = "Option NOT Applicable";
// Whether `section` is a Linkwitz on slope row 0, 2 or 4.
bool IsOddLinkwitzSection(const LinearizerSection& section);
// "Option NOT Applicable" when a section from `firstSection` on (the system screen reads all
// nine, the advanced screen from the woofer's low-pass) is a Linkwitz on an odd row; else "".
std::string LinearizerSectionFault(const LinearizerWaySettings& settings, int32_t firstSection);

// Whether every way is silent: each way holds an OFF section (the super tweeter its high-pass;
// the woofer its low-pass, the enclosure's high-pass being no section of the way).
bool LinearizerWaysSilent(const LinearizerWaySettings& settings);

// S(f): the sum of the ways, each the product of its sections (an OFF section contributes 0,
// but the enclosure's high-pass set OFF is no section: the woofer way is its low-pass alone),
// turned by its delay (e^(-j 2 pi f delay)) and multiplied by its polarity; sections rounded to
// float as they are stored.
std::complex<double> LinearizerSystemValue(const LinearizerWaySettings& settings, double f);

// S on the 750 points of FrequencyGrid, as stored floats.
extern ComplexPair LinearizerSystemResponse[kGridPoints];
void ComputeLinearizerResponse(const LinearizerWaySettings& settings);

// The taps the last filter design leads by (its delay, the latency it adds is
// LinearizerFilterLead() / fs): the fewest, from 100 in steps of 16, that hold the correction's
// impulse before its centre where the 8192 taps also hold its ring-out after it; else the split
// of the taps that leaves the least of either out (FirLeadSplitForImpulse). The design's taper
// falls over all the taps after the lead.
int32_t LinearizerFilterLead();

// The filter for rate `fs`: bin k of 65536 (k = 0..32767, df = fs / 65536, eight times as dense
// as the taps' own transform, so that an impulse reaching further back than the taps is read
// whole) takes S at k df (bin 0 at 0.001 df), X[k] = e^(-j arg S) with the phase rounded to
// float, no mirror (gain one half; bin 0, which has no mirror, goes in at half its value, so
// 0 Hz plays at one half too), cut into 8192 taps with the causal onset and the taper's fall
// from the lead it needs, into output link 1; the bins are built in DriverTransferBins' first
// array. Then what the taps play through S is judged from 20 Hz to 20 kHz (below 0.45 fs) in
// 1/48 octaves against one half at 0 degrees: LinearizerFilterMiss. Returns 0; 1 without the
// store's blocks or a rate, or when the taps were not finite (the link is then silent); 2 for
// a section LinearizerSectionFault refuses (nothing designed: link 1 keeps its filter).
// A call whose inputs (every section's type, slope and corner, every way's delay and polarity,
// as the sum takes them, and fs) are those of the last design repeats its outcome without
// designing: its taps back into link 1 (which another screen may have written since), its lead
// and miss as the last, its result; the bins are not built again.
int32_t DesignLinearizerFilter(const LinearizerWaySettings& settings, double fs);
// How many designs DesignLinearizerFilter carried out since the program started (repeats not
// counted).
int32_t LinearizerFilterDesignCount();

// How far the last design's taps play from it (DesignLinearizerFilter's or
// DesignAdvancedLinearizerFilter's), and whether its taps held the correction's lead and
// ring-out; what the screens say of it: "Filter Misses The Design By 1.8 dB / 6.8 Deg From 20 Hz
// To 20 kHz" (with "; It Needs ... Taps (Lead ...), The Filter Has 8192" where a need the
// taps could be given is measured, FirTapsNeed), empty when it plays within 0.5 dB and 5
// degrees.
const FirPlayedMiss& LinearizerFilterMiss();
std::string LinearizerFilterMissText();

// The advanced screen's target: way 1 is the woofer's low-pass alone (the enclosure's high-pass
// takes no part), ways 2..4 high-pass x low-pass, way 5 the super tweeter's high-pass; each way
// turned by its delay and polarity, then times 10^(gain / 20); the sum times the notch/peak.

// The notch/peak as used: Fo raised to 5 Hz, the gain lowered to 40 dB, Q lowered to 100. A Q
// of 0 or below (or not a number) has no section: `valid` is false and nothing may be computed.
struct LinearizerNotch {
  double fo = 1000.0;
  double gain = 0.0;
  double q = 1.0;
  bool valid = true;
};
LinearizerNotch ParseLinearizerNotch(const LinearizerNotchSettings& notch);

// The numbers the linearizer screens' edits give the sums, each with the range it is taken in:
// - a section's corner "Fo": 1 to 96,000 Hz, the top of the band the fastest rate (192 kHz)
//   plays; the sums divide by it;
// - a way's "Delay": -1000 to 1000 ms, a second either way, far beyond any driver's offset;
// - a way's "Gain" (the advanced screen): -100 to 100 dB, where 10^(gain / 20) stays finite;
// - the notch's "Fo": 5 to 96,000 Hz, "Gain": -40 to 40 dB and "Q-factor": 0 to 100, what the
//   notch takes (a Q of 0 is no notch, which the design steps refuse by their own message);
// - the advanced screen's tails "To" and "From": 1 to 98686.91 Hz, the frequency grid's widest
//   span, and their slopes "Slope": -200 to 200 dB per octave.
enum class LinearizerValue : int32_t {
  Corner,
  Delay,
  WayGain,
  NotchFo,
  NotchGain,
  NotchQ,
  TailTo,
  TailFrom,
  TailSlope,
};
// "" and the number stored in `value` when the whole text (blanks around it aside) is one finite
// number within the range, in at most kLinearizerTextBytes - 1 characters; else "<name> <text>
// Out Of Range (<low>-<high> <unit>)" ("... Too Long (At Most 31 Characters)") and `value` left
// alone.
std::string LinearizerTextFault(LinearizerValue which, const std::string& text,
                                double* value = nullptr);
// The first refusal among the texts of `settings` the sums read (the corners, delays, way gains
// and the notch), or "".
std::string LinearizerSettingsFault(const LinearizerWaySettings& settings);
// N(f) = (1 - x^2 + j a x) / (1 - x^2 + j b x), x = f / Fo, r = 10^(g / 40), Q' = Q / r for
// g >= 0 else Q r, a = r / Q', b = 1 / (r Q'): g dB at Fo, N(g) N(-g) = 1.
std::complex<double> LinearizerNotchValue(const LinearizerNotch& notch, double f);

// Whether every way of the advanced sum is silent (the woofer way when its low-pass is OFF).
bool AdvancedLinearizerWaysSilent(const LinearizerWaySettings& settings);
// S(f) of the advanced screen, the notch included (an invalid notch counts as 1).
std::complex<double> AdvancedLinearizerSystemValue(const LinearizerWaySettings& settings, double f);
// S on FrequencyGrid into LinearizerSystemResponse, as stored floats.
void ComputeAdvancedLinearizerResponse(const LinearizerWaySettings& settings);

// The advanced screen's correction, step by step, on FrequencyGrid:
// - C = |S| / M, with S as LinearizerSystemResponse holds it and M the current driver record's
//   minimum-phase response with the screen's own tails (M = 1 without a record);
// - P = C D with D the record's measured response 10^((SPL - 90) / 20) e^(j phase);
// - T: P on the filter's bins, K: C (recomputed from M) on the bins; the filter
//   X[k] = K[k] e^(-j arg T[k]) (arg 0 where T[k] is 0) has the magnitude |S| / |M| and cancels
//   the measured phase.

// C of the last "HBT Corrections", 1 + j0 since the screen opened; a design never changes it.
extern ComplexPair HbtCorrectionCurve[kGridPoints];
void ResetHbtCorrectionCurve();

// C = |S| / M into `out` (750 points). Writes EnclosureTransferBuffer (M) as the minimum-phase
// routine does; never EqualizerSettings. M is computed again only when the record's SPL curve or
// efficiency, the tails or the frequency range changed since the last call (or another record
// is current); otherwise the last M is used.
// A correction that would boost by more than the equalizer's largest boost (a target flat
// below the driver's roll-off) is limited as the equalizer's is: rolled off where the limit
// holds (the played target |S| with that roll-off); LinearizerCorrectionLimit says how.
void ComputeLinearizerCorrection(const MinimumPhaseTails& tails, ComplexPair* out);
const EqualizerBoostLimit& LinearizerCorrectionLimit();

// D of the current driver record at grid point i (1 without a record).
std::complex<double> LinearizerMeasuredValue(int32_t i);

// The design at rate `fs`: P = HbtCorrectionCurve x D into `product` (750 points, may be null),
// P onto the bins T (DriverTransferBins' first array) and C2 = |S| / M onto the bins K (its
// second), both at df = fs / 65536 (bins 0..32767, as DesignLinearizerFilter's), 1 + j0 over
// 131072 points and 0 from bin 0 to 65535 where the grid does not reach, then
// BuildLinearizerFirFilter. Then what the taps play through the record's measured response D is
// judged at the grid's points from 20 Hz to 20 kHz (below 0.45 fs and 0.95 of the grid's top)
// against what the screen promises, one half of the target |S| times the correction limit's
// roll-offs at 0 degrees, on the record's level against M's (the median of |D| / |M| there):
// LinearizerFilterMiss. The design's own estimate M takes no part in the judge. Returns BuildLinearizerFirFilter's result (1 without a rate).
int32_t DesignAdvancedLinearizerFilter(const MinimumPhaseTails& tails, double fs,
                                       ComplexPair* product);

// The filter from the bins T and K (bins 0..32767 at fs / 65536) into output link 1 (one-sided,
// bin 0 at half its value as in DesignLinearizerFilter, the lead it needs). Returns 0; 1 without
// the store's blocks or when the taps were not finite (the link is then silent).
int32_t BuildLinearizerFirFilter();

}  // namespace kv
