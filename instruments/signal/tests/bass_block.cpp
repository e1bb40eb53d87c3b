// The bass processor's block processing on test buffers over many blocks:
// a flat chain passes the input through within 1 LSB across block edges, the
// output level and the polarities scale it, the clip stops at +-32,767; the
// band's bins; the synthesized tone one octave below a peak at the level the
// chain of gains predicts, and silent below the threshold; the equalized tones
// at the analog prototypes' magnitudes at their own frequencies; "Bypass EQ"; the
// recorder's titles up to a full take.
#include "instruments/signal/bass_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "instruments/signal/bass_eq.h"
#include "instruments/signal/tests/bass_work_arrays.h"

namespace kv {
namespace {
namespace bass_block_test {

constexpr double kPi = 3.14159265358979323846;

BassEqSettingsRecord AllFlat() {
  BassEqSettingsRecord s;
  SetBassEqAllFlat(s);
  return s;
}

// A run of the processor over a stream of interleaved frames: block after
// block, the outputs concatenated.
struct BlockRun {
  testing::BassWorkArrays buffers;
  BassBlockSettings settings;
  BassSynthStateRecord synth;
  std::vector<int32_t> peaks;  // the peak bin of each block

  explicit BlockRun(const BassEqSettingsRecord& eq, double rate = 44100.0, int32_t blockBytes = 16384) {
    settings.rate = rate;
    settings.frames = blockBytes / 4;
    const BassWorkBuffers w = buffers.Work();
    ClearBassWork(w);
    FillBassEqTables(ReadBassEqParameters(eq), BassBinWidth(rate, blockBytes), w.eqResponse,
                     w.synthLowPass);
    SetBassBand(synth, 50.0f, 150.0f, BassBinWidth(rate, blockBytes));
  }

  std::vector<int16_t> Process(const std::vector<int16_t>& input) {
    const BassWorkBuffers w = buffers.Work();
    const size_t blockValues = size_t(2 * settings.frames);
    std::vector<int16_t> output;
    for (size_t at = 0; at + blockValues <= input.size(); at += blockValues) {
      std::copy(input.begin() + long(at), input.begin() + long(at + blockValues), w.block);
      peaks.push_back(BassBlockSpectra(settings, synth, w, nullptr));
      BassBlockOutput(settings, w, nullptr);
      output.insert(output.end(), w.block, w.block + blockValues);
    }
    return output;
  }
};

// Interleaved frames of a sum of sines (frequency, amplitude, phase) per channel.
struct Tone {
  double hz, amplitude, phase;
};
std::vector<int16_t> Tones(const std::vector<Tone>& left, const std::vector<Tone>& right,
                           int32_t frames, double rate) {
  std::vector<int16_t> v(2 * size_t(frames));
  for (int32_t t = 0; t < frames; ++t) {
    double l = 0, r = 0;
    for (const Tone& k : left) l += k.amplitude * std::sin(2 * kPi * k.hz * t / rate + k.phase);
    for (const Tone& k : right) r += k.amplitude * std::sin(2 * kPi * k.hz * t / rate + k.phase);
    v[2 * size_t(t)] = int16_t(std::lround(l));
    v[2 * size_t(t) + 1] = int16_t(std::lround(r));
  }
  return v;
}

// The amplitude of channel `ch` at `hz` over `count` frames from `first` (a
// whole number of cycles in the span).
double Amplitude(const std::vector<int16_t>& v, int ch, size_t first, size_t count, double hz,
                 double rate) {
  double re = 0, im = 0;
  for (size_t t = 0; t < count; ++t) {
    const double a = 2 * kPi * hz * double(t) / rate;
    re += v[2 * (first + t) + size_t(ch)] * std::cos(a);
    im += v[2 * (first + t) + size_t(ch)] * std::sin(a);
  }
  return 2.0 * std::hypot(re, im) / double(count);
}

int32_t LargestDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b,
                          int ch, double factor) {
  int32_t worst = 0;
  for (size_t i = size_t(ch); i < std::min(a.size(), b.size()); i += 2)
    worst = std::max(worst, int32_t(std::lround(std::fabs(a[i] - factor * b[i]))));
  return worst;
}

}  // namespace bass_block_test

using bass_block_test::BlockRun;
using bass_block_test::Tone;

TEST(BassBlockPassage, AFlatChainPassesTheInputAtTheOutputLevelsAndPolarities) {
  struct Case {
    int32_t level, leftPolarity, rightPolarity;
    double leftFactor, rightFactor;
  };
  const Case cases[] = {{50, 1, 1, 1.0, 1.0}, {100, 1, 1, 2.0, 2.0}, {50, -1, 1, -1.0, 1.0},
                        {50, 1, -1, 1.0, -1.0}, {25, 1, 1, 0.5, 0.5}};
  const int32_t frames = 5 * 4096;
  // Tones off the bins, so each block edge cuts them anywhere.
  const std::vector<int16_t> input =
      bass_block_test::Tones({{97.3, 6000, 0.2}, {1234.5, 3000, 1.0}, {9876.1, 2000, 0.0}},
                             {{61.7, 7000, 0.7}, {3001.9, 4000, 0.3}}, frames, 44100.0);
  for (const Case& c : cases) {
    BlockRun run(bass_block_test::AllFlat());
    run.settings.outputLevel = c.level;
    run.settings.leftPolarity = c.leftPolarity;
    run.settings.rightPolarity = c.rightPolarity;
    const std::vector<int16_t> output = run.Process(input);
    ASSERT_EQ(output.size(), input.size());
    EXPECT_LE(bass_block_test::LargestDifference(output, input, 0, c.leftFactor), 1) << c.level;
    EXPECT_LE(bass_block_test::LargestDifference(output, input, 1, c.rightFactor), 1) << c.level;
  }
}

TEST(BassBlockPassage, TheOutputClipsAtPlusMinus32767) {
  const std::vector<int16_t> input = bass_block_test::Tones({{215.33, 30000, 0.0}},
                                                            {{430.66, 30000, 1.0}}, 8192, 44100.0);
  BlockRun run(bass_block_test::AllFlat());
  run.settings.outputLevel = 100;
  const std::vector<int16_t> output = run.Process(input);
  int16_t lowest = 0, highest = 0;
  size_t clipped = 0;
  for (size_t i = 0; i < output.size(); ++i) {
    lowest = std::min(lowest, output[i]);
    highest = std::max(highest, output[i]);
    if (std::abs(2 * input[i]) > 32767) clipped += std::abs(output[i]) == 32767;
    else EXPECT_LE(std::abs(output[i] - 2 * input[i]), 1) << i;
  }
  EXPECT_EQ(lowest, -32767);
  EXPECT_EQ(highest, 32767);
  EXPECT_GT(clipped, 1000u);
}

TEST(BassBlockBand, BinsOfTheBandFollowRateAndBlockLength) {
  struct Case {
    double rate;
    int32_t blockBytes, b1, b2;
  };
  // 50 / (rate / (B / 2)) and 150 / (rate / (B / 2)), truncated.
  const Case cases[] = {{44100.0, 16384, 9, 27}, {48000.0, 16384, 8, 25}, {44100.0, 32768, 18, 55}};
  for (const Case& c : cases) {
    BassSynthStateRecord s;
    SetBassBand(s, 50.0f, 150.0f, BassBinWidth(c.rate, c.blockBytes));
    int32_t first = 0, last = 0;
    BassBandLimits(s, &first, &last);
    EXPECT_EQ(first, c.b1) << c.rate << " " << c.blockBytes;
    EXPECT_EQ(last, c.b2) << c.rate << " " << c.blockBytes;
  }
  // A band beyond the per-bin state is limited to it.
  BassSynthStateRecord s;
  SetBassBand(s, 300.0f, 5000.0f, BassBinWidth(44100.0, 16384));
  int32_t first = 0, last = 0;
  BassBandLimits(s, &first, &last);
  EXPECT_EQ(first, 55);
  EXPECT_EQ(last, kBassSynthBins);
}

TEST(BassBlockSynthesis, APeakOnBin20GivesATheToneOneOctaveDownAtItsPredictedLevel) {
  const double rate = 44100.0, df = rate / 8192.0;  // 5.3833 Hz
  const int32_t frames = 4096, blocks = 8;
  struct Case {
    double amplitude;
    bool sounds;
  };
  // 0.000992 sqrt(2 (A F/2)^2 + 0.1): 2.87 A, so 3 lies below the threshold 10.
  for (const Case& c : {Case{1000.0, true}, Case{3.0, false}}) {
    const std::vector<int16_t> input = bass_block_test::Tones(
        {{20 * df, c.amplitude, 0.4}}, {{20 * df, c.amplitude, 0.4}}, blocks * frames, rate);
    BlockRun run(bass_block_test::AllFlat());
    run.settings.bassLevel = 50;
    run.settings.outputLevel = 50;
    const std::vector<int16_t> output = run.Process(input);
    EXPECT_EQ(run.peaks.back(), c.sounds ? 20 : 0);
    // Two blocks of steady output: the tone at bin 10 of 8,192 points.
    const double measured =
        bass_block_test::Amplitude(output, 0, 4 * frames, 2 * frames, 10 * df, rate);
    if (!c.sounds) {
      EXPECT_LT(measured, 0.5);
      continue;
    }
    const double f = 10 * df;  // the low-pass at the tone's own frequency
    const double lowPass = 1 / std::sqrt(1 + std::pow(f / 80.0, 16));
    const double magnitude = 0.0009922480620155039 *
                             std::sqrt(2 * std::pow(c.amplitude * frames / 2.0, 2) + 0.1);
    const double expected = 0.02 * 50 * 0.04 * 50 * magnitude * lowPass;
    const double errorDb = 20 * std::log10(measured / expected);
    EXPECT_NEAR(errorDb, 0.0, 0.3) << measured << " vs " << expected;
    RecordProperty("synth_tone_error_db", std::to_string(errorDb));
    // The right channel carries the same tone.
    EXPECT_NEAR(bass_block_test::Amplitude(output, 1, 4 * frames, 2 * frames, 10 * df, rate),
                measured, 0.01 * measured);
  }
}

// Tones on bins of the 8,192-point transform through three charts of sections, each against the
// magnitude of its analog prototype at the tone's own frequency: Butterworth |H| = x^n /
// sqrt(1 + x^2n) (high-pass) or 1 / sqrt(1 + x^2n) (low-pass), Linkwitz-Riley of order 2n the
// square of the Butterworth of order n.
TEST(BassBlockEqualizer, EachToneLeavesAtItsPrototypesMagnitudeAtItsOwnFrequency) {
  const double rate = 48000.0;
  const int32_t blockBytes = 32768, frames = blockBytes / 4;
  const double df = rate / (2.0 * frames);
  const auto butterworth = [](bool high, int32_t n, double f, double fo) {
    const double x = f / fo;
    return (high ? std::pow(x, n) : 1.0) / std::sqrt(1 + std::pow(x, 2 * n));
  };
  struct Case {
    const char* name;
    int32_t highType, highSlope;
    const char* highFo;
    int32_t lowType, lowSlope;
    const char* lowFo;
    std::function<double(double)> h;
  };
  const Case cases[] = {
      {"3rd-order high-pass at 60 Hz, 1st-order low-pass at 2 kHz", kBassFilterButterworth, 7, "60",
       kBassFilterButterworth, 0, "2000",
       [&](double f) { return butterworth(true, 3, f, 60) * butterworth(false, 1, f, 2000); }},
      {"4th-order Butterworth high-pass at 100 Hz", kBassFilterButterworth, 8, "100", kBassFilterFlat, 0, "2000",
       [&](double f) { return butterworth(true, 4, f, 100); }},
      {"LR8 high-pass at 30 Hz (the start values' section)", kBassFilterLinkwitz, 9, "30", kBassFilterFlat, 0, "2000",
       [&](double f) { return std::pow(butterworth(true, 4, f, 30), 2); }},
  };
  // 11.7, 41.0 (the 40 Hz tone), 70.3, 117, 439, 1758 and 8789 Hz.
  const int32_t bins[] = {4, 14, 24, 40, 150, 600, 3000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BassEqSettingsRecord eq = bass_block_test::AllFlat();
    eq.highPassType = c.highType;
    eq.highPassSlope = c.highSlope;
    SetBassEqText(eq.highPassFo, c.highFo);
    eq.lowPassType = c.lowType;
    eq.lowPassSlope = c.lowSlope;
    SetBassEqText(eq.lowPassFo, c.lowFo);
    std::vector<Tone> tones;
    for (int32_t k : bins) tones.push_back({k * df, 2500.0, 0.3 * k});
    const std::vector<int16_t> input = bass_block_test::Tones(tones, tones, 6 * frames, rate);
    BlockRun run(eq, rate, blockBytes);
    run.settings.outputLevel = 50;
    const std::vector<int16_t> output = run.Process(input);
    double worst = 0.0;
    for (int32_t k : bins) {
      const double expected = 2500.0 * c.h(k * df);
      if (expected < 2.0) continue;  // below the output's last bit
      const double out = bass_block_test::Amplitude(output, 0, 4 * size_t(frames), 2 * size_t(frames), k * df, rate);
      const double errorDb = 20 * std::log10(out / expected);
      EXPECT_NEAR(errorDb, 0.0, 0.1) << "bin " << k << ", " << k * df << " Hz";
      worst = std::max(worst, std::fabs(errorDb));
    }
    RecordProperty("equalized_tone_worst_db", std::to_string(worst));
  }
}

TEST(BassBlockEqualizer, BypassPassesTheInputAndFreezesTheSynthesizedSpectrum) {
  const double rate = 44100.0, df = rate / 8192.0;
  BassEqSettingsRecord eq;  // the start values: a 48 dB/octave high-pass at 30 Hz and a notch
  const std::vector<int16_t> input =
      bass_block_test::Tones({{20 * df, 4000, 0.0}, {333.3, 3000, 0.0}}, {{20 * df, 4000, 1.0}},
                             6 * 4096, rate);
  BlockRun run(eq, rate);
  run.settings.bassLevel = 80;
  run.settings.outputLevel = 50;
  const std::vector<int16_t> first(input.begin(), input.begin() + 2 * 2 * 4096);
  run.Process(first);
  const std::vector<float> synth = run.buffers.spectra[3];
  run.settings.bypassEq = true;
  const std::vector<int16_t> rest(input.begin() + 2 * 2 * 4096, input.end());
  const std::vector<int16_t> output = run.Process(rest);
  // The first bypassed block still adds the tail of the last equalized one.
  const std::vector<int16_t> later(output.begin() + 2 * 4096, output.end());
  const std::vector<int16_t> source(rest.begin() + 2 * 4096, rest.end());
  EXPECT_LE(bass_block_test::LargestDifference(later, source, 0, 1.0), 1);
  EXPECT_LE(bass_block_test::LargestDifference(later, source, 1, 1.0), 1);
  EXPECT_EQ(run.buffers.spectra[3], synth);
}

TEST(BassRecorder, TitlesCountTheTakeUntilItIsFull) {
  RecordedBlockList list;
  char title[96] = {};
  std::vector<std::byte> block(64);
  EXPECT_FALSE(RecordBassBlock(list, block.data(), 64, title, sizeof title));  // no table
  EXPECT_STREQ(title, "");
  ASSERT_TRUE(list.Allocate());
  EXPECT_EQ(list.capacity, 3000);
  for (int32_t n = 1; n <= 3001; ++n) {
    block[0] = std::byte(n & 0xff);
    const bool kept = RecordBassBlock(list, block.data(), 64, title, sizeof title);
    EXPECT_EQ(kept, n <= 3000);
    if (n == 1) {
      EXPECT_STREQ(title, "Wave Recorder, WAV File Buffer = 0.0 %");
    }
    if (n == 1500) {
      EXPECT_STREQ(title, "Wave Recorder, WAV File Buffer = 50.0 %");
    }
    if (n == 3000) {
      EXPECT_STREQ(title, "Wave Recorder, WAV File Buffer = 100.0 %");
    }
  }
  EXPECT_STREQ(title, "Wave Recorder, WAV File Buffer = FULL");
  EXPECT_EQ(list.count, 3000);
  EXPECT_EQ(list.table[2].data[0], std::byte(3));
  EXPECT_EQ(list.table[2].bytes, 64);
  list.ReleaseBlocks();
  EXPECT_EQ(list.count, 0);
  EXPECT_TRUE(RecordBassBlock(list, block.data(), 64, title, sizeof title));
  EXPECT_STREQ(title, "Wave Recorder, WAV File Buffer = 0.0 %");
}

}  // namespace
}  // namespace kv
