// The convolution engine against a direct-form convolution in double
// precision (every plan and input layout, each side's polarity, volumes 0 to
// 100, over nine blocks), then the edge cases as one table (impulse, clamps,
// truncation of 24-bit words, queue wrap and drain, stream orders, a redesign
// between blocks, pass-through, histories and tails cleared at Start), and the meters and
// readout on a real test dialog.
#include "dsp/solver/partitioned_convolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dsp/solver/tests/store_blocks.h"
#include "numerics/fft.h"
#include "numerics/soundcard/level_meter.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

// A block has 1024 frames and a filter 8192 taps, so a filter is exactly 8 partitions of one block
// each. SetTaps and the block counts in the tests rest on this ratio.
constexpr int32_t kFrames = 1024;
constexpr int32_t kTaps = 8192;

// A sample takes two bytes in Pcm16, four in Line24 and three in Wav24. Both 24-bit layouts give
// 32-bit output words.
enum class Layout { Pcm16, Line24, Wav24 };

const char* NameOf(Layout l) {
  return l == Layout::Pcm16 ? "16-bit" : l == Layout::Line24 ? "24-bit line" : "24-bit WAV";
}

// One block of frames in a layout from the samples of both sides (24-bit
// samples for the 24-bit layouts).
std::vector<uint8_t> Frames(Layout layout, const int32_t* left, const int32_t* right) {
  std::vector<uint8_t> out;
  for (int32_t j = 0; j < kFrames; ++j) {
    for (const int32_t v : {left[j], right[j]}) {
      if (layout == Layout::Pcm16) {
        const int16_t s = int16_t(v);
        const auto* p = reinterpret_cast<const uint8_t*>(&s);
        out.insert(out.end(), p, p + 2);
      } else if (layout == Layout::Line24) {
        // The shift is done unsigned because shifting a negative signed value left is not defined
        // in older C++. A sample of -1 becomes 0xFFFFFF00, which is -256 as a word.
        const int32_t w = int32_t(uint32_t(v) << 8);
        const auto* p = reinterpret_cast<const uint8_t*>(&w);
        out.insert(out.end(), p, p + 4);
      } else {
        // Packed samples go out low byte first and the top byte is dropped: -1 gives FF FF FF,
        // -8388608 gives 00 00 80.
        const uint32_t u = uint32_t(v);
        out.push_back(uint8_t(u));
        out.push_back(uint8_t(u >> 8));
        out.push_back(uint8_t(u >> 16));
      }
    }
  }
  return out;
}

// The stream's integer for a value: clamped to the word's symmetric range,
// truncated toward zero, 24-bit samples in the upper bits of the word.
int64_t Expected(double v, bool wide) {
  const double limit = wide ? 8388607 : 32767;
  // Clamping comes before the cast, so the conversion stays in range even for huge values. In 16
  // bits -32768 becomes -32767 and -2.7 becomes -2.
  const int64_t s = int64_t(std::trunc(std::clamp(v, -limit, limit)));
  return wide ? s * 256 : s;
}

// A test puts filters in place with SetTaps, begins a run with Start, feeds frames with Block and
// reads the result with Out. The engine's state and the preferences are global, so what one run
// leaves behind reaches the next unless Start or SetUp clears it.
class Convolver : public DspStoreTest {
 public:
  void SetUp() override {
    DspStoreTest::SetUp();
    Start(Layout::Pcm16, 1, 1);
    // Start leaves the filter spectra alone, and the tests rely on that by calling SetTaps before
    // it. Clearing them is therefore done here, or a link that a test does not set would still
    // hold an old filter.
    for (const auto& link : b_.filterPartitionSpectra)
      for (float* p : link) std::fill_n(p, 4096, 0.0f);
  }

  // A fresh run: settings and both reset steps.
  void Start(Layout layout, int32_t leftSign, int32_t rightSign) {
    // Both 24-bit layouts use the same width setting. What tells them apart is the source that
    // Block writes into the plan.
    Preferences.sampleWidth = layout == Layout::Pcm16 ? 0 : 1;
    // The reference channel is the left side and the data channel the right one.
    Preferences.referenceChannelSign = leftSign;
    Preferences.dataChannelSign = rightSign;
    ResetConvolver(ConvolverResetStep::BeforeDevices);
    ResetConvolver(ConvolverResetStep::AfterStart);
  }

  // The partitions of a link made by the test from its taps.
  void SetTaps(int32_t link, const std::vector<double>& taps) {
    // Links count from 1. Partition p takes taps 1024p to 1024p + 1023 and is transformed at 2048
    // points with its upper half zero, so the product with a block of 1024 samples (at most 2047
    // results) does not wrap around.
    for (int32_t p = 0; p < 8; ++p) {
      float* part = b_.filterPartitionSpectra[link - 1][p];
      // The transform works in place, so the buffer still holds the previous spectrum. It has to
      // be zeroed for the imaginary parts and the upper half to be zero.
      std::fill_n(part, 4096, 0.0f);
      for (int32_t j = 0; j < kFrames; ++j) part[2 * j] = float(taps[size_t(1024 * p + j)]);
      // The length counts floats, two for each of the 2048 complex points. A single tap of 1 at
      // position 0 gives a spectrum of 1 in every bin.
      ComplexFft(4096, -1, part, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
    }
  }

  void Block(Layout layout, const ConvolverPlan& plan, const int32_t* left, const int32_t* right) {
    // The source is set in a copy, so one plan of the caller serves several layouts.
    ConvolverPlan p = plan;
    p.source = layout == Layout::Wav24 ? ConvolverSource::WavFile : ConvolverSource::LineInput;
    const std::vector<uint8_t> frames = Frames(layout, left, right);
    ConvolveBlock(frames.data(), p);
  }

  void SilentBlock(Layout layout, const ConvolverPlan& plan) {
    const std::vector<int32_t> zero(kFrames, 0);
    Block(layout, plan, zero.data(), zero.data());
  }

  // Sample j of stream channel c in the interleaved output block.
  int64_t Out(const ConvolverPlan& plan, int32_t c, int32_t j) const {
    // With 4 channels, channel 2 of frame 300 is sample 4 * 300 + 2 = 1202 and starts at byte 2404
    // in 16 bits. In the wide format the word is returned whole, so one step of a 24-bit sample
    // counts as 256.
    const size_t at = size_t(j) * size_t(plan.Channels()) + size_t(c);
    if (Preferences.sampleWidth != 0) {
      int32_t v;
      std::memcpy(&v, b_.outputBlock + 4 * at, 4);
      return v;
    }
    int16_t v;
    std::memcpy(&v, b_.outputBlock + 2 * at, 2);
    return v;
  }
};

std::vector<double> RandomTaps(std::mt19937& rng, double scale) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> taps(kTaps);
  // The decay is slow enough for the last partition to matter: at its first tap, 7168, the
  // envelope is still about 0.008. An error in any of the eight partitions therefore shows in the
  // output.
  for (int32_t n = 0; n < kTaps; ++n) taps[size_t(n)] = scale * u(rng) * std::exp(-n / 1500.0);
  return taps;
}

TEST_F(Convolver, EveryPlanMatchesDirectConvolution) {
  // The ninth block is the first whose samples all use the full filter and the first in which
  // input of the run has dropped out of reach: sample 8192 looks back to sample 1, no longer to
  // sample 0. Fewer blocks would not test the reuse of the oldest history.
  constexpr int32_t kBlocks = 9;
  constexpr int32_t n = kBlocks * kFrames;
  // A fixed seed makes a failure repeatable.
  std::mt19937 rng(112);
  std::vector<std::vector<double>> taps;
  // At a scale of 0.03 noise comes out at about half its level (0.03 * 0.577 * sqrt(750), or
  // 0.47). Even doubled at volume 100 it stays far below the clamp, which could otherwise hide
  // errors.
  for (int32_t l = 1; l <= 4; ++l) taps.push_back(RandomTaps(rng, 0.03));
  // 16-bit samples; the 24-bit layouts play the same signal times 256.
  std::uniform_int_distribution<int32_t> u(-8192, 8192);
  std::vector<int32_t> x[2];
  for (auto& side : x) {
    side.resize(n);
    for (int32_t& v : side) v = u(rng);
  }
  // ref[side][link][j]: the direct sum of the taps over the past samples.
  std::vector<double> ref[2][4];
  // These sums take about 336 million multiplications, so they are made once. Convolution is
  // linear, so polarity, word scale and volume can be multiplied in afterwards for each setting.
  for (int32_t s = 0; s < 2; ++s) {
    for (int32_t l = 0; l < 4; ++l) {
      ref[s][l].assign(n, 0.0);
      const double* h = taps[size_t(l)].data();
      const int32_t* in = x[s].data();
      double* y = ref[s][l].data();
      for (int32_t j = 0; j < n; ++j) {
        double acc = 0;
        // Before sample 8191 the run has fewer past samples than there are taps. Sample 3 uses
        // taps 0 to 3, as if silence came before the start.
        const int32_t last = std::min(j, kTaps - 1);
        for (int32_t k = 0; k <= last; ++k) acc += h[k] * in[j - k];
        y[j] = acc;
      }
    }
  }
  for (int32_t l = 1; l <= 4; ++l) SetTaps(l, taps[size_t(l - 1)]);

  struct PlanCase {
    const char* name;
    ConvolverPlan plan;
  };
  std::vector<PlanCase> plans;
  // These plans keep the default filter choice and output and change only the number of ways.
  // Their streams are the left links followed by the right links.
  for (int32_t w = 2; w <= 4; ++w) {
    ConvolverPlan p;
    p.ways = w;
    plans.push_back({w == 2 ? "2x2-way" : w == 3 ? "2x3-way" : "2x4-way", p});
  }
  ConvolverPlan room;
  room.filters = ConvolverFilters::Link1LeftLink2Right;
  room.output = ConvolverOutput::Direct;
  plans.push_back({"link 1 left, link 2 right, direct", room});
  ConvolverPlan linearizer;
  linearizer.filters = ConvolverFilters::OneLinkBothSides;
  // Links count from 1 in the plan, so this one is compared with ref[side][2].
  linearizer.link = 3;
  linearizer.output = ConvolverOutput::Direct;
  plans.push_back({"link 3 on both sides, direct", linearizer});

  // Each polarity of each side meets a volume that lets it show.
  struct Setting {
    int32_t sign[2];
    int32_t volume;
  };
  // The volume position times 0.02 is the gain: 0 mutes, 50 gives 1, 75 gives 1.5 and 100 gives 2.
  // Position 0 hides the signs, so both positive signs occur again with a gain in the second and
  // third settings.
  const Setting settings[] = {{{1, 1}, 0}, {{-1, 1}, 50}, {{1, -1}, 100}, {{-1, -1}, 75}};
  for (const PlanCase& pc : plans) {
    for (Layout layout : {Layout::Pcm16, Layout::Line24, Layout::Wav24}) {
      const bool wide = layout != Layout::Pcm16;
      const int32_t scale = wide ? 256 : 1;
      std::vector<int32_t> xs[2];
      for (int32_t s = 0; s < 2; ++s) {
        xs[s] = x[s];
        // The largest sample becomes 8192 * 256 = 2097152, which still fits in 24 bits.
        for (int32_t& v : xs[s]) v *= scale;
      }
      for (const Setting& setting : settings) {
        const int32_t* sign = setting.sign;
        const int32_t volume = setting.volume;
        SCOPED_TRACE(::testing::Message() << pc.name << ", " << NameOf(layout) << ", signs "
                                        << sign[0] << " " << sign[1] << ", volume " << volume);
        // Each setting starts a new run, because the reference assumes silence before its first
        // block.
        Start(layout, sign[0], sign[1]);
        ConvolverPlan plan = pc.plan;
        plan.volumePosition = volume;
        const int32_t channels = plan.Channels();
        // The largest error is collected and checked once per run, so a broken engine gives one
        // failure instead of thousands.
        int64_t worst = 0;
        for (int32_t blk = 0; blk < kBlocks; ++blk) {
          Block(layout, plan, xs[0].data() + blk * kFrames, xs[1].data() + blk * kFrames);
          for (int32_t c = 0; c < channels; ++c) {
            int32_t side = 0, link = 0;
            // The left links come first, then the right ones. With 3 ways, channel 4 is side 1 and
            // link index 1, which is link 2 on the right.
            if (plan.filters == ConvolverFilters::EveryLink) {
              side = c < plan.ways ? 0 : 1;
              link = c - side * plan.ways;
            } else {
              // The other plans have one channel per side. Their link is the channel's own number
              // or the plan's single link, brought down to a zero-based index.
              side = c;
              link = plan.filters == ConvolverFilters::Link1LeftLink2Right ? c : plan.link - 1;
            }
            for (int32_t j = 0; j < kFrames; ++j) {
              const double v =
                  sign[side] * ref[side][link][size_t(blk * kFrames + j)] * scale * (volume * 0.02);
              worst = std::max(worst, std::abs(Out(plan, c, j) - Expected(v, wide)));
            }
          }
        }
        // One step of the sample is allowed, because single precision can land on the other side
        // of a whole number before truncation: 99.9999 gives 99 where the reference gives 100.
        EXPECT_LE(worst, wide ? 256 : 1);
      }
    }
  }
}

TEST_F(Convolver, EdgeCases) {
  struct Case {
    std::string name;
    std::function<void(Convolver&)> run;
  };
  // Makes a filter that is a pure delay of so many samples with a gain, so the expected output can
  // be told without a convolution.
  const auto delta = [](double gain, int32_t at) {
    std::vector<double> taps(kTaps, 0.0);
    taps[size_t(at)] = gain;
    return taps;
  };
  const std::vector<Case> cases = {
      {"an impulse at frame 0 gives the taps times its value and the volume over 8 blocks",
       [&](Convolver& t) {
         std::mt19937 rng(7);
         std::vector<std::vector<double>> taps;
         for (int32_t l = 1; l <= 3; ++l) {
           taps.push_back(RandomTaps(rng, 1.0));
           t.SetTaps(l, taps.back());
         }
         t.Start(Layout::Line24, 1, -1);
         ConvolverPlan plan;
         plan.ways = 3;
         // Position 25 gives the gain 0.5 used in the expected value below. The peak of 4000000 *
         // 0.5 stays under 8388607, so no tap is clamped.
         plan.volumePosition = 25;
         const double a = 4000000;
         std::vector<int32_t> left(kFrames, 0), right(kFrames, 0);
         left[0] = right[0] = int32_t(a);
         t.Block(Layout::Line24, plan, left.data(), right.data());
         // After the first block the input is silent, so what follows is the filter's response
         // alone: block b must return taps 1024b to 1024b + 1023.
         std::fill(left.begin(), left.end(), 0);
         std::fill(right.begin(), right.end(), 0);
         for (int32_t blk = 0; blk < 8; ++blk) {
           if (blk > 0) t.Block(Layout::Line24, plan, left.data(), right.data());
           for (int32_t c = 0; c < 6; ++c) {
             const double sign = c < 3 ? 1 : -1;
             for (int32_t j = 0; j < kFrames; ++j) {
               const double v = sign * a * 0.5 * taps[size_t(c % 3)][size_t(blk * kFrames + j)];
               ASSERT_NEAR(double(t.Out(plan, c, j)), double(Expected(v, true)), 256)
                   << "block " << blk << " channel " << c << " frame " << j;
             }
           }
         }
         // The last tap was heard in the eighth block. Sound in the ninth would mean that the
         // impulse is still in a history or a tail.
         t.Block(Layout::Line24, plan, left.data(), right.data());
         for (int32_t j = 0; j < kFrames; ++j) ASSERT_EQ(t.Out(plan, 0, j), 0) << "ninth block";
       }},
      {"clamps at +-8388607 and +-32767, and values beyond any range",
       [&](Convolver& t) {
         t.SetTaps(1, delta(1.0, 0));
         t.SetTaps(2, delta(1.0, 0));
         ConvolverPlan plan;
         // Position 100 doubles the samples, so inputs at half of full scale are already enough to
         // reach the limits.
         plan.volumePosition = 100;
         for (Layout layout : {Layout::Line24, Layout::Pcm16}) {
           const bool wide = layout != Layout::Pcm16;
           t.Start(layout, 1, 1);
           std::vector<int32_t> left(kFrames, 0), right(kFrames, 0);
           left[0] = wide ? 8388607 : 32767;
           left[1] = wide ? -8388608 : -32768;
           left[2] = wide ? 4194304 : 16384;  // doubled: exactly the first value out of range
           left[3] = wide ? -4194304 : -16384;
           t.Block(layout, plan, left.data(), right.data());
           // The wide limit is 8388607 * 256 = 2147483392, not the largest 32-bit integer, because
           // the low byte stays zero.
           const int64_t top = wide ? 8388607LL * 256 : 32767;
           EXPECT_EQ(t.Out(plan, 0, 0), top) << NameOf(layout);
           EXPECT_EQ(t.Out(plan, 0, 1), -top) << NameOf(layout);
           EXPECT_EQ(t.Out(plan, 0, 2), top) << NameOf(layout);
           EXPECT_EQ(t.Out(plan, 0, 3), -top) << NameOf(layout);
         }
         // A filter of a gain far beyond the word, and one that is not a number.
         t.SetTaps(1, delta(1e30, 0));
         t.SetTaps(2, delta(std::numeric_limits<double>::quiet_NaN(), 0));
         t.Start(Layout::Line24, 1, 1);
         std::vector<int32_t> left(kFrames, 0), right(kFrames, 0);
         left[0] = -5;
         t.Block(Layout::Line24, plan, left.data(), right.data());
         EXPECT_EQ(t.Out(plan, 0, 0), -8388607LL * 256);
         // NaN compares false with both limits, so clamping alone does not catch it. The stream of
         // link 2 must be silent, while link 1 beside it gives its clamped value.
         for (int32_t j = 0; j < kFrames; ++j) ASSERT_EQ(t.Out(plan, 1, j), 0) << j;
       }},
      {"24-bit words and packed samples as the input takes them",
       [&](Convolver& t) {
         struct Word {
           Layout layout;
           std::vector<uint8_t> bytes;  // left sample of frame 0
           float expected;
         };
         const auto w32 = [](int32_t v) {
           std::vector<uint8_t> b(4);
           std::memcpy(b.data(), &v, 4);
           return b;
         };
         // A line word is divided by 256 and truncated toward zero: -257 gives -1 and -255 gives
         // 0, where an arithmetic shift would give -2 and -1. The input is not limited
         // symmetrically, so -8388608 and -32768 come through unchanged.
         const std::vector<Word> words = {
             {Layout::Line24, w32(-257), -1.0f},
             {Layout::Line24, w32(-256), -1.0f},
             {Layout::Line24, w32(-255), 0.0f},
             {Layout::Line24, w32(511), 1.0f},
             {Layout::Line24, w32(int32_t(0x80000000u)), -8388608.0f},
             {Layout::Wav24, {0xFF, 0xFF, 0xFF}, -1.0f},
             {Layout::Wav24, {0x00, 0x00, 0x80}, -8388608.0f},
             {Layout::Wav24, {0xFF, 0xFF, 0x7F}, 8388607.0f},
             {Layout::Pcm16, {0x00, 0x80}, -32768.0f},
         };
         for (const Word& w : words) {
           t.Start(w.layout, 1, 1);
           std::vector<int32_t> zero(kFrames, 0);
           std::vector<uint8_t> frames = Frames(w.layout, zero.data(), zero.data());
           // The bytes replace the left sample of frame 0 in a silent block. ConvolveBlock is
           // called directly because Block would build its bytes from integers and could not place
           // these.
           std::copy(w.bytes.begin(), w.bytes.end(), frames.begin());
           ConvolverPlan plan;
           plan.source =
               w.layout == Layout::Wav24 ? ConvolverSource::WavFile : ConvolverSource::LineInput;
           ConvolveBlock(frames.data(), plan);
           // One sample at frame 0: every bin of its spectrum is that sample.
           const float* newest = t.b_.inputHistory[0][PartitionedConvolver.newestHistory];
           EXPECT_EQ(newest[0], w.expected) << NameOf(w.layout);
           // Index 2k is the real part of bin k. One bin away from the ends is checked as well,
           // since a second sample that was not zero would make the bins differ.
           EXPECT_EQ(newest[2 * 517], w.expected) << NameOf(w.layout);
           EXPECT_EQ(newest[2 * 1024], w.expected) << NameOf(w.layout);
         }
       }},
      {"the queue wraps after the sixth block and the seventh overwrites its head",
       [&](Convolver& t) {
         t.SetTaps(1, delta(1.0, 0));
         t.SetTaps(2, delta(1.0, 0));
         t.Start(Layout::Pcm16, 1, 1);
         ConvolverPlan plan;
         // The queue has six slots and the count doubles as the next slot to write. It returns to
         // 0 after the sixth block, so 0 here means wrapped around, and block 7 goes into slot 0.
         const int32_t expectedCount[7] = {1, 2, 3, 4, 5, 0, 1};
         for (int32_t blk = 0; blk < 7; ++blk) {
           // Each block has its own constant level, 100 times its number, so a slot's content
           // tells which block it came from.
           std::vector<int32_t> left(kFrames, 100 * (blk + 1)), right(kFrames, 0);
           t.Block(Layout::Pcm16, plan, left.data(), right.data());
           EXPECT_EQ(PartitionedConvolver.queuedBlocks, expectedCount[blk]) << blk;
           EXPECT_EQ(PartitionedConvolver.outputStarted, 1);
           EXPECT_EQ(PartitionedConvolver.blockCounter, blk + 1);
         }
         EXPECT_NEAR(t.b_.QueueSlot(0, 0)[500], 700, 1) << "head overwritten by block 7";
         // Slots 1 and 5 still hold blocks 2 and 6: wrapping replaces one slot and does not clear
         // the rest.
         EXPECT_NEAR(t.b_.QueueSlot(0, 1)[500], 200, 1);
         EXPECT_NEAR(t.b_.QueueSlot(0, 5)[500], 600, 1);
       }},
      {"buffers returned before the first block keep their data; drains shift the queue",
       [&](Convolver& t) {
         t.SetTaps(1, delta(1.0, 0));
         t.SetTaps(2, delta(1.0, 0));
         t.Start(Layout::Pcm16, 1, 1);
         ConvolverPlan plan;
         // Room for 1024 frames of 4 channels at 2 bytes. The letters show whether a drain has
         // written to the buffer.
         std::vector<char> data(4 * kFrames * 2, 'k');
         plat::WaveHeader header;
         header.data = data.data();
         header.bufferLength = uint32_t(data.size());
         // No block has been convolved in this run yet, so the buffer must come back untouched and
         // not as silence.
         DrainOutputQueue(header, plan);
         EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](char c) { return c == 'k'; }));
         for (int32_t blk = 0; blk < 2; ++blk) {
           std::vector<int32_t> left(kFrames, 1000 * (blk + 1)), right(kFrames, 0);
           t.Block(Layout::Pcm16, plan, left.data(), right.data());
         }
         // The oldest block leaves first. The second then moves to the head, and the next drain
         // finds it there.
         DrainOutputQueue(header, plan);
         int16_t first;
         std::memcpy(&first, data.data() + 2 * (4 * 300), 2);  // frame 300, channel L1
         EXPECT_NEAR(first, 1000, 1);
         EXPECT_EQ(PartitionedConvolver.queuedBlocks, 1);
         DrainOutputQueue(header, plan);
         std::memcpy(&first, data.data() + 2 * (4 * 300), 2);
         EXPECT_NEAR(first, 2000, 1);
         EXPECT_EQ(PartitionedConvolver.queuedBlocks, 0);
         // Once output has started, an empty queue gives zeros and not the old data, and the count
         // must not fall below 0.
         DrainOutputQueue(header, plan);  // the playback side ahead: silence, count stays 0
         std::memcpy(&first, data.data() + 2 * (4 * 300), 2);
         EXPECT_EQ(first, 0);
         EXPECT_EQ(PartitionedConvolver.queuedBlocks, 0);
         // A drain shifts zeros in behind the blocks, so after three drains nothing of the two
         // blocks is left in any slot.
         for (int32_t s = 0; s < 6; ++s) EXPECT_EQ(t.b_.QueueSlot(0, s)[300], 0) << s;
       }},
      {"stream orders [L1, L2, R1, R2] and [L1..L4, R1..R4] in both word lengths",
       [&](Convolver& t) {
         // Link l has a gain of l, and the sides play 100 and 1000. With 4 ways the channels must
         // read 100, 200, 300, 400, 1000, 2000, 3000, 4000, so a swapped side or link shows at
         // once.
         for (int32_t l = 1; l <= 4; ++l) t.SetTaps(l, delta(l, 0));
         for (int32_t ways : {2, 4}) {
           for (Layout layout : {Layout::Pcm16, Layout::Line24}) {
             const bool wide = layout != Layout::Pcm16;
             t.Start(layout, 1, 1);
             ConvolverPlan plan;
             plan.ways = ways;
             std::vector<int32_t> left(kFrames, 100), right(kFrames, 1000);
             t.Block(layout, plan, left.data(), right.data());
             const size_t bytes = wide ? 4 : 2;
             // The 16 extra bytes lie beyond the length given in the header and must keep their
             // letters.
             std::vector<char> data(size_t(2 * ways) * kFrames * bytes + 16, 'k');
             plat::WaveHeader header;
             header.data = data.data();
             header.bufferLength = uint32_t(data.size() - 16);
             DrainOutputQueue(header, plan);
             for (int32_t c = 0; c < 2 * ways; ++c) {
               const double level = (c < ways ? 100 : 1000) * (c % ways + 1);
               // The first frame, one in the middle and the last one, so a wrong stride or a copy
               // that stops early is noticed.
               for (int32_t j : {0, 511, 1023}) {
                 int32_t v = 0;
                 if (wide) {
                   std::memcpy(&v, data.data() + 4 * (size_t(j) * 2 * ways + c), 4);
                 } else {
                   int16_t s;
                   std::memcpy(&s, data.data() + 2 * (size_t(j) * 2 * ways + c), 2);
                   v = s;
                 }
                 EXPECT_NEAR(v, level * (wide ? 256 : 1), wide ? 256 : 1)
                     << ways << " ways, " << NameOf(layout) << ", channel " << c << ", frame " << j;
               }
             }
             EXPECT_EQ(std::string(data.end() - 16, data.end()), std::string(16, 'k'))
                 << "nothing past the buffer's length";
           }
         }
       }},
      {"a filter rewritten between two blocks takes effect at the next block",
       [&](Convolver& t) {
         t.SetTaps(1, delta(1.0, 0));
         t.Start(Layout::Pcm16, 1, 1);
         ConvolverPlan plan;
         std::vector<int32_t> left(kFrames, 0), right(kFrames, 0);
         left[0] = 1000;
         t.Block(Layout::Pcm16, plan, left.data(), right.data());
         EXPECT_NEAR(t.Out(plan, 0, 0), 1000, 1);
         // Tap 1029 is position 5 of partition 1, the partition that meets the block before the
         // current one. The second block is silent, so the 3000 at frame 5 can only come from the
         // 1000 kept in the history.
         t.SetTaps(1, delta(3.0, 1024 + 5));
         left[0] = 0;
         t.Block(Layout::Pcm16, plan, left.data(), right.data());
         EXPECT_NEAR(t.Out(plan, 0, 5), 3000, 1) << "the new filter on the previous block";
         EXPECT_NEAR(t.Out(plan, 0, 0), 0, 1);
       }},
      {"pass-through: the newest input times the factor, without delay",
       [&](Convolver& t) {
         // If the filter still ran, the sample at frame 10 would appear at frame 710. That frame
         // is checked for silence below.
         t.SetTaps(1, delta(1.0, 700));
         for (const float factor : {1.0f, 5.0f / 9.0f}) {
           // The left side is inverted and the right is not. With inputs of 9000 and -9000 both
           // come out negative: -18000 at a factor of 1 and -10000 at 5/9.
           t.Start(Layout::Pcm16, -1, 1);
           ConvolverPlan plan;
           plan.filters = ConvolverFilters::OneLinkBothSides;
           plan.output = ConvolverOutput::Direct;
           plan.passThrough = 1;
           plan.passThroughFactor = factor;
           plan.volumePosition = 100;
           std::vector<int32_t> left(kFrames, 0), right(kFrames, 0);
           left[10] = 9000;
           right[20] = -9000;
           t.Block(Layout::Pcm16, plan, left.data(), right.data());
           EXPECT_NEAR(t.Out(plan, 0, 10), Expected(-9000.0 * factor * 2, false), 1);
           EXPECT_NEAR(t.Out(plan, 1, 20), Expected(-9000.0 * factor * 2, false), 1);
           EXPECT_NEAR(t.Out(plan, 0, 710), 0, 1);
           EXPECT_EQ(PartitionedConvolver.blockCounter, 0) << "a direct plan counts nothing";
         }
       }},
      {"Start clears the histories and tails: a new run does not hear the end of the last",
       [&](Convolver& t) {
         std::mt19937 rng(9);
         t.SetTaps(1, RandomTaps(rng, 1.0));
         t.SetTaps(2, RandomTaps(rng, 1.0));
         Preferences.sampleWidth = 0;
         ConvolverPlan plan;
         std::uniform_int_distribution<int32_t> u(-20000, 20000);
         // These blocks follow the Start made in SetUp. They leave loud input in the histories and
         // an unfinished tail for the reset to clear.
         for (int32_t blk = 0; blk < 3; ++blk) {
           std::vector<int32_t> left(kFrames), right(kFrames);
           for (int32_t j = 0; j < kFrames; ++j) left[size_t(j)] = right[size_t(j)] = u(rng);
           t.Block(Layout::Pcm16, plan, left.data(), right.data());
         }
         ResetConvolver(ConvolverResetStep::BeforeDevices);
         ResetConvolver(ConvolverResetStep::AfterStart);
         // Eight silent blocks span the whole filter, so a leftover in any partition's history
         // would reach the output in one of them.
         for (int32_t blk = 0; blk < 8; ++blk) {
           t.SilentBlock(Layout::Pcm16, plan);
           for (int32_t c = 0; c < 4; ++c)
             for (int32_t j = 0; j < kFrames; ++j)
               ASSERT_EQ(t.Out(plan, c, j), 0) << "block " << blk << " channel " << c;
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test, so the framework does not reset anything between them. Without
    // this call the NaN filter of the clamp case, for one, would still be in place for the case
    // after it.
    SetUp();
    c.run(*this);
  }
}

// The meters and the readout on a real dialog, as a screen has them: a meter
// window over each meter static (a static has no picture of its own).
plat::LResult DialogProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}
// The meter window leaves its messages to the default handling, so the segments found in it are
// drawn by the convolver's metering.
plat::LResult MeterProc(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

// The two numbers must follow each other, because the loop below finds the statics as 10128 + i.
constexpr plat::ControlDef kMeterControls[] = {
    {plat::ControlKind::Static, 10128, "Li Ri", 200, 10, 30, 140, 0},
    {plat::ControlKind::Static, 10129, "Lo Ro", 240, 10, 30, 140, 0},
};
constexpr plat::DialogTemplate kMeterDialog = {
    "ConvolverTest", "Convolver", 0, 0, 300, 170, "", 8, plat::kDlgSysMenu, kMeterControls};

TEST_F(Convolver, MetersAndReadoutOnATestDialog) {
  plat::WindowClass wc;
  wc.name = "ConvolverTestMeter";
  wc.proc = MeterProc;
  wc.background = plat::Rgb(158, 194, 216);
  ASSERT_TRUE(plat::RegisterClass(wc));
  plat::Hwnd dialog = plat::CreateDialog(kMeterDialog, nullptr, DialogProc);
  ASSERT_NE(dialog, nullptr);
  plat::ShowWindow(dialog, plat::kShowNormal);
  plat::Hwnd meters[2];
  for (int32_t i = 0; i < 2; ++i) {
    const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(dialog, 10128 + i));
    meters[i] = plat::CreateWindow("ConvolverTestMeter", "", plat::kStyleVisible, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, dialog);
    ASSERT_NE(meters[i], nullptr);
  }
  // Counts the segments of one column that show their lit colour, with one pixel at the middle
  // height of each. The columns begin at x = 5 and x = 22. The places come from the meter's own
  // layout functions, so the count follows the window's height.
  const auto lit = [](plat::Hwnd meter, int32_t columnLeft) {
    plat::Dc* dc = plat::GetDc(meter);
    const plat::Rect client = plat::GetClientRect(meter);
    const int32_t pitch = LevelMeterPitch(client.Height());
    int32_t count = 0;
    for (int32_t k = 0; k < kLevelMeterSegments; ++k) {
      const plat::Rect s = LevelMeterSegmentRect(client, pitch, columnLeft == 5 ? 0 : 1, k);
      if (dc->GetPixel(columnLeft + 6, (s.top + s.bottom) / 2) == LevelMeterSegmentColour(k)) ++count;
    }
    plat::ReleaseDc(meter, dc);
    return count;
  };

  ConvolverPlan plan;
  plan.inputMeter = meters[0];
  plan.outputMeter = meters[1];
  plan.readoutWindow = dialog;
  std::vector<double> taps(kTaps, 0.0);
  // Link 2 gets zeros and link 1 a gain of 1, in this order because both are made from the same
  // vector. The output meter then has one sounding link per side to show.
  SetTaps(2, taps);
  taps[0] = 1.0;
  SetTaps(1, taps);
  for (Layout layout : {Layout::Pcm16, Layout::Line24}) {
    SCOPED_TRACE(NameOf(layout));
    Start(layout, 1, -1);
    const int32_t full = layout == Layout::Pcm16 ? 32767 : 8388607;
    std::vector<int32_t> left(kFrames, 0), right(kFrames, 0);
    // The two peaks have opposite signs and lie at different frames, so a meter that looked at
    // positive values only would miss the right side.
    left[3] = full;
    right[9] = -full;
    Block(layout, plan, left.data(), right.data());
    for (plat::Hwnd m : meters) {
      EXPECT_EQ(lit(m, 5), 18);
      EXPECT_EQ(lit(m, 22), 18);
    }
    // Each word length has its own scale factor, and both must bring full scale to the same
    // reading of 36.3.
    EXPECT_NEAR(PartitionedConvolver.peaks[0] *
                    (layout == Layout::Pcm16 ? kMeterScale16 : kOutputMeterScale24),
                36.3, 0.1);
    // The meters must fall back with the very next block, so a peak is not carried over.
    SilentBlock(layout, plan);
    for (plat::Hwnd m : meters) {
      EXPECT_EQ(lit(m, 5), 1) << "silence lights the lowest segment only";
      EXPECT_EQ(lit(m, 22), 1);
    }
  }

  // The readout at its place: (10, 125) on the digital filter, (10, 147) on the equalizer.
  std::vector<plat::Dc::TracedText> drawn;
  // Drawn texts are collected in this vector until tracing is turned off, which has to happen
  // before the vector goes away.
  plat::Dc::TraceTexts(&drawn);
  // Restarts the counts, so the next block is number 1 whatever ran before.
  Start(Layout::Pcm16, 1, 1);
  SilentBlock(Layout::Pcm16, plan);
  plan.readoutAt = {10, 147};
  SilentBlock(Layout::Pcm16, plan);
  plat::Dc::TraceTexts(nullptr);
  std::vector<plat::Dc::TracedText> readouts;
  for (const auto& t : drawn)
    if (t.text.rfind("Frames = ", 0) == 0) readouts.push_back(t);
  // An assertion, because the lines below index both entries.
  ASSERT_EQ(readouts.size(), 2u);
  // The blanks at the end belong to the compared text. No drain runs between the two blocks, so
  // the first two figures go from 1 to 2 while the last stays at 1.
  EXPECT_EQ(readouts[0].text, "Frames = 1, BP = 1, O = 1       ");
  EXPECT_EQ(readouts[0].cell.left, 10);
  // The plan had no place set for the first block, so 125 is the default. The second block uses
  // the 147 assigned above.
  EXPECT_EQ(readouts[0].cell.top, 125);
  EXPECT_EQ(readouts[1].text, "Frames = 2, BP = 2, O = 1       ");
  EXPECT_EQ(readouts[1].cell.top, 147);
  plat::DestroyWindow(dialog);
}

}  // namespace
}  // namespace kv
