// The THD/IMD analyser's computing: its settings, the test signal of up to
// three sine generators (one of them frequency-modulated on request), and the
// analysis of one captured block: input peaks, two voltage traces, the
// spectrum reduced onto the analyser's log-frequency axis, the levels of the
// fundamental and of its harmonics or of seven intermodulation products, and
// the distortion percentage at the current axis index. Pure functions over
// the caller's buffers and rows; no device is needed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

constexpr int32_t kThdBlockFrames = 32768;   // frames of a play and of a capture block
constexpr int32_t kThdFftPoints = 65536;     // the block zero-padded to this transform
constexpr int32_t kThdAxisPoints = 750;
constexpr int32_t kThdRowWords = 756;        // values 0..749, visible flag, pen
constexpr int32_t kThdRows = 13;
constexpr int32_t kThdTraceWords = 760;
constexpr float kThdUnmeasured = -10000.0f;  // a row's value where nothing was measured
constexpr double kThdTwoPi = 6.283185307179586;

// What the analyser keeps for the program run. F1 and the two offsets are not among them:
// they are the generator words F1..F3 of the other instruments (ThdF1, ThdTonesAt).
struct ThdAnalyserSettingsRecord {
  int32_t volume[3] = {25, 0, 0};
  int32_t master = 10;
  float f2Ratio = 1.25f, f2Free = 330.0f;
  float f3Ratio = 1.4f, f3Free = 440.0f;
  int32_t f2Mode = 0;  // 0 free run, 1 F1 + offset, 2 F1 x ratio
  int32_t f3Mode = 0;  // the same, and 3 frequency modulation by generator 2
  int32_t showHarmonics = 1;
  int32_t updateSpectrum = 1;
  int32_t smoothing = 5;  // "None"
  int32_t doNotSweep = 1;
  int32_t imdMode = 0;
  int32_t normalize = 0;
};
extern ThdAnalyserSettingsRecord ThdSettings;

// The fundamental with the two offsets the lock modes add to it.
struct ThdTones {
  double f1 = 1000.0;
  double f2Offset = 200.0;
  double f3Offset = 400.0;
};

// F1, the F2 offset and the F3 offset of the analyser are the words that hold F1, F2 and F3 of
// the spectrum analyser's, the oscilloscope's and the non-coherence analyser's generator: what
// one screen leaves there the others show. ThdF1 is F1's word; SetThdF1 writes the word and its
// text ("%.1f"); ThdTonesAt gives `f1` with the two shared offsets.
float ThdF1();
void SetThdF1(double f1);
ThdTones ThdTonesAt(double f1);

// F2 and F3 of the settings' modes for the tones (F3 mode 3: the carrier's free value).
double ThdSecondFrequency(const ThdAnalyserSettingsRecord& s, const ThdTones& tones);
double ThdThirdFrequency(const ThdAnalyserSettingsRecord& s, const ThdTones& tones);

// The three generators' phases (radians), kept from block to block.
struct ThdGeneratorPhases {
  double p1 = 0.0, p2 = 0.0, p3 = 0.0;
};

// `frames` stereo frames of the test signal at `rate`, the same sample on both channels: in
// 16-bit, amplitudes master x 4 x volume; in 24-in-32, master x 4 x 261 x volume x 256. The sum
// is held within the sample's range (a sum past it would wrap). F3 mode 3: generator 1 and a
// carrier at F3 free x (1 + m sin p2), m = volume 2 / 100, generator 2 running silent at the F2
// free value held at 20 Hz.
void FillThdTestSignal(std::span<std::byte> buffer, const ThdAnalyserSettingsRecord& s, const ThdTones& tones, int32_t rate,
                       bool is24In32, ThdGeneratorPhases& phases, int32_t frames);

// What one block's analysis reads beside the block.
struct ThdBlockInput {
  double rate = 48000.0;
  double f1 = 1000.0;
  double f2 = 0.0;      // IMD mode's second tone (resolved by its mode)
  bool imd = false;
  bool is24In32 = false;
  const float* axis = nullptr;  // 750 frequencies
  int32_t currentIndex = 0;
};

// The analysis's own arrays: the Blackman window and the transform.
struct ThdBlockArrays {
  std::array<float, kThdBlockFrames> window{};
  std::array<float, 2 * kThdFftPoints> transform{};
  // The power summed over a sine's main lobe times this is the power of its peak bin were
  // it to lie on a bin: (sum w)^2 / (N sum w^2), set with the window.
  double lobeToPeak = 0.0;
  // w[n] = 0.42 - 0.5 cos(2 pi n / 32,768) + 0.08 cos(4 pi n / 32,768).
  void BuildWindow();
};

// A component's power read at its own frequency f: the transform's bins within the window's
// main lobe around f / df summed, brought to the peak power of the same sine on a bin. Reads
// the same wherever f falls between bins, and nothing of a tone more than the lobe away.
double ThdComponentPower(const ThdBlockArrays& a, double f, double df);

// The Blackman window's main lobe reaches this many block bins (rate / 32,768 Hz) each side of a
// tone; a component is read over it (twice as many bins of the padded transform).
constexpr double kThdLobeBlockBins = 3.0;
// The smallest spacing F2 - F1 of two IMD tones whose products the block resolves at `rate`:
// two main-lobe widths, 4 x 3 block bins, rounded up to the tenth of a hertz the read-out states
// (17.6 Hz at 48 kHz, 16.2 Hz at 44.1 kHz, 35.2 Hz at 96 kHz). Products lie |F2 - F1| from a
// carrier and from each other (and F2 - F1 from 0 Hz); read over its own lobe, each then keeps
// clear of the others' main lobes and first side lobes. The carriers' farther side lobes are
// taken out with the carriers themselves (AnalyseThdBlock).
double ThdResolvedSpacing(double rate);
// Whether the products of F1 and F2 are resolved at `rate`: |F2 - F1| at least the stated
// spacing, less a thousandth of a hertz for frequencies that arrive as float words.
bool ThdImdResolved(double f1, double f2, double rate);
// The read-out in the place of the IMD figure for a pair closer than the block resolves.
void ThdUnresolvedText(double rate, double f1, char* text, int32_t size);

// The outputs of a block.
struct ThdBlockOutput {
  float* rows[kThdRows] = {};  // 756 words each
  float* trace1 = nullptr;     // 750 values (row 20 of the auxiliary rows)
  float* trace2 = nullptr;     // row 21
  float peak1 = 0.0f, peak2 = 0.0f;
  double percent = 0.0;
  bool resolved = true;  // false: IMD tones closer than ThdResolvedSpacing, nothing read
};

// One captured block (32,768 stereo frames of the format): peaks, traces, row 0's spectrum on
// the axis intervals (for drawing), the component levels into rows 1..9 at the current index
// and row 12, each read at its own frequency (ThdComponentPower; a product m F1 + n F2 below
// 0 Hz at its magnitude). The tones played (F1, and F2 in IMD mode) are read from the block's
// transform; the harmonics and products from the transform of the block with those tones fitted
// at their own frequencies and taken out, so that no tone's side lobes add to a weak component
// beside it. Then the percentage into row 10 at the current index (0 when nothing
// was found). In IMD mode two tones closer than ThdResolvedSpacing are not read: rows 1..9 hold
// kThdUnmeasured at the current index, the words of row 12 and the percentage are 0 and
// `resolved` is false. A component counts while it lies above 0 Hz and below half the rate, also
// beyond the ends of the axis, which serves the drawing.
void AnalyseThdBlock(std::span<const std::byte> block, const ThdBlockInput& in, ThdBlockArrays& a,
                     ThdBlockOutput& out);

}  // namespace kv
