// The DCX2496 frames byte by byte: the packing, the codes at their worked examples, the
// defaults series, the synchronisation of filter modules (frames written out by hand from the
// frame layout), the equaliser band counters, the refusals and frames that carry nothing of an
// earlier, longer frame.
#include "crossover/schematic/dcx_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/cad_store.h"
#include "crossover/schematic/filter_module_transfer.h"
#include "crossover/schematic/tests/cad_test_support.h"

namespace kv {
namespace {

using Bytes = std::vector<uint8_t>;

// A parameter frame from groups whose four bytes are written out by hand.
Bytes Frame(std::initializer_list<std::array<uint8_t, 4>> groups) {
  // The count byte at index 7 is taken from the list itself, so a frame of n groups is 8 + 4n + 1
  // bytes long: 13 for one group, 49 for ten.
  Bytes f = {0xF0, 0x00, 0x20, 0x32, 0x00, 0x0E, 0x20, static_cast<uint8_t>(groups.size())};
  for (const auto& g : groups) f.insert(f.end(), g.begin(), g.end());
  // 0xF0 and 0xF7 delimit a MIDI system-exclusive message, so the end byte comes after the last
  // group and is not part of the group count.
  f.push_back(0xF7);
  return f;
}

// This frame has no group count: its byte 7 is 4, yet it is 10 bytes long and not the 25 that 9 +
// 4n would give. Checks based on the group count must therefore skip it.
const Bytes kStart = {0xF0, 0x00, 0x20, 0x32, 0x00, 0x0E, 0x3F, 0x04, 0x00, 0xF7};

// A value is first limited to 0..8191, the most that two seven-bit bytes hold, then split into
// value / 128 and value % 128. 150 gives 1 and 22 (0x16), 319 gives 2 and 63 (0x3F). The last two
// rows are the extremes of int32_t.
TEST(DcxPacking, ValuesAreLimitedAndSplitIntoSevenBitBytes) {
  const struct {
    int32_t value;
    uint8_t high, low;
  } cases[] = {{-5, 0x00, 0x00},        {0, 0x00, 0x00},    {127, 0x00, 0x7F},
               {128, 0x01, 0x00},       {150, 0x01, 0x16},  {319, 0x02, 0x3F},
               {8191, 0x3F, 0x7F},      {8192, 0x3F, 0x7F}, {-2147483647 - 1, 0x00, 0x00},
               {2147483647, 0x3F, 0x7F}};
  for (const auto& c : cases) {
    // 0xAA has its top bit set and so can never be a packed byte: an output byte that is left
    // unwritten fails the comparison.
    uint8_t out[2] = {0xAA, 0xAA};
    // The result is 0 for the limited values too; limiting is not reported as an error.
    EXPECT_EQ(PackDcx2496Value(c.value, out), 0);
    EXPECT_EQ(out[0], c.high) << c.value;
    EXPECT_EQ(out[1], c.low) << c.value;
  }
}

// The expected frequency codes fit about 106.67 steps per decade above 20 Hz, cut to a whole
// number: 2 kHz is two decades, 213.3, hence 213, and 30 Hz is 18.78, hence 18. Gain is (dB + 15)
// x 10, so -3 dB gives 120. Q has 20 steps per decade from 0.1, so 0.707 is 16.99 and gives 16.
// Delay runs at about 172.2 per millisecond.
TEST(DcxCodes, WorkedExamplesAndLimits) {
  const struct {
    const char* what;
    // Zero and negative frequencies have no logarithm and must still give 0. At the top the limit
    // is 8191, not the 319 of 20 kHz. Polarity is compared exactly: 1 gives code 0, and even 0.999
    // gives 1.
    int32_t got, want;
  } cases[] = {{"20 Hz", DcxFrequencyCode(20), 0},
               {"30 Hz", DcxFrequencyCode(30), 18},
               {"300 Hz", DcxFrequencyCode(300), 125},
               {"1 kHz", DcxFrequencyCode(1000), 181},
               {"3 kHz", DcxFrequencyCode(3000), 232},
               {"20 kHz", DcxFrequencyCode(20000), 319},
               {"2 kHz", DcxFrequencyCode(2000), 213},
               {"19 Hz", DcxFrequencyCode(19), 0},
               {"0 Hz", DcxFrequencyCode(0), 0},
               {"-1 Hz", DcxFrequencyCode(-1), 0},
               {"1e300 Hz", DcxFrequencyCode(1e300), 8191},
               {"-15 dB", DcxGainCode(-15), 0},
               {"0 dB", DcxGainCode(0), 150},
               {"+15 dB", DcxGainCode(15), 300},
               {"-3 dB", DcxGainCode(-3), 120},
               {"-40 dB", DcxGainCode(-40), 0},
               {"Q 0.1", DcxQualityCode(0.1), 0},
               {"Q 0.707", DcxQualityCode(0.707), 16},
               {"Q 1", DcxQualityCode(1), 20},
               {"Q 10", DcxQualityCode(10), 40},
               {"Q 0", DcxQualityCode(0), 0},
               {"0.5 ms", DcxDelayCode(0.5), 86},
               {"1 ms", DcxDelayCode(1), 172},
               {"47.57 ms", DcxDelayCode(47.57), 8191},
               {"47.55 ms", DcxDelayCode(47.55), 8188},
               {"-1 ms", DcxDelayCode(-1), 0},
               {"polarity 1", DcxPolarityCode(1.0f), 0},
               {"polarity 0", DcxPolarityCode(0.0f), 1},
               {"polarity 0.999", DcxPolarityCode(0.999f), 1}};
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(DcxFrameLayout, StartFrameAndGroupCountLimits) {
  EXPECT_EQ(BuildDcxStartFrame(), kStart);
  // A group is channel, parameter and value; the value takes two bytes on the wire, so 73 becomes
  // 0x49 and the value 1 becomes 0x00, 0x01.
  EXPECT_EQ(BuildDcxParameterFrame({{5, 73, 1}}), Frame({{0x05, 0x49, 0x00, 0x01}}));
  // An empty result is how the builder refuses a count outside 1 to 10; no frame with zero groups
  // exists.
  EXPECT_TRUE(BuildDcxParameterFrame(nullptr, 0).empty());
  // The same zeroed array serves for both eleven and ten groups, so only the count can cause the
  // refusal.
  const DcxGroup eleven[11] = {};
  EXPECT_TRUE(BuildDcxParameterFrame(eleven, 11).empty());
  EXPECT_EQ(BuildDcxParameterFrame(eleven, 10).size(), 49u);
}

// A short frame built after a long one has its own length and nothing of the long one.
TEST(DcxFrameLayout, AFrameAfterALongerOneCarriesNoLeftoverBytes) {
  // 8191 packs to 63 and 127, and channel and parameter differ from those of the short frame as
  // well, so leftover bytes could not pass for its own.
  std::vector<DcxGroup> ten(10, DcxGroup{9, 99, 8191});
  const Bytes long_frame = BuildDcxParameterFrame(ten.data(), 10);
  ASSERT_EQ(long_frame.size(), 49u);
  const Bytes short_frame = BuildDcxParameterFrame({{5, 2, 150}});
  EXPECT_EQ(short_frame, Frame({{0x05, 0x02, 0x01, 0x16}}));
}

// Frames are compared by index, which fixes their order as well as their bytes. The second frame
// sets parameter 3 of channels 5 to 10 to 1, and the last one sets it back to 0 once everything
// else has been written.
TEST(DcxDefaults, SixteenFramesByteForByteWithTwelveSteps) {
  const auto frames = BuildDcx2496Defaults();
  const std::vector<Bytes> want = {
      kStart,
      Frame({{0, 5, 0, 1},
             {5, 3, 0, 1},
             {6, 3, 0, 1},
             {7, 3, 0, 1},
             {8, 3, 0, 1},
             {9, 3, 0, 1},
             {10, 3, 0, 1}}),
      Frame({{1, 2, 1, 22}, {2, 2, 1, 22}, {3, 2, 1, 22}}),
      Frame({{1, 4, 0, 0}, {2, 4, 0, 0}, {3, 4, 0, 0}}),
      Frame({{1, 6, 0, 0}, {2, 6, 0, 0}, {3, 6, 0, 0}}),
      Frame({{1, 13, 0, 0}, {2, 13, 0, 0}, {3, 13, 0, 0}}),
      Frame({{5, 2, 1, 22},
             {6, 2, 1, 22},
             {7, 2, 1, 22},
             {8, 2, 1, 22},
             {9, 2, 1, 22},
             {10, 2, 1, 22}}),
      // 300 Hz = 125, 30 Hz = 18, 3000 Hz = 232 = 1:104, 20000 Hz = 319 = 2:63.
      Frame({{5, 69, 0, 125}, {5, 67, 0, 18}, {5, 66, 0, 6}, {5, 68, 0, 6}}),
      Frame({{6, 69, 1, 104}, {6, 67, 0, 125}, {6, 66, 0, 6}, {6, 68, 0, 6}}),
      Frame({{7, 69, 2, 63}, {7, 67, 1, 104}, {7, 66, 0, 6}, {7, 68, 0, 6}}),
      Frame({{5, 70, 0, 0},
             {6, 70, 0, 0},
             {7, 70, 0, 0},
             {8, 70, 0, 0},
             {9, 70, 0, 0},
             {10, 70, 0, 0}}),
      Frame({{5, 6, 0, 0}, {6, 6, 0, 0}, {7, 6, 0, 0}, {8, 6, 0, 0}, {9, 6, 0, 0}, {10, 6, 0, 0}}),
      Frame({{5, 13, 0, 0},
             {6, 13, 0, 0},
             {7, 13, 0, 0},
             {8, 13, 0, 0},
             {9, 13, 0, 0},
             {10, 13, 0, 0}}),
      Frame({{5, 73, 0, 0},
             {6, 73, 0, 0},
             {7, 73, 0, 0},
             {8, 73, 0, 0},
             {9, 73, 0, 0},
             {10, 73, 0, 0}}),
      Frame({{5, 4, 0, 0}, {6, 4, 0, 0}, {7, 4, 0, 0}, {8, 4, 0, 0}, {9, 4, 0, 0}, {10, 4, 0, 0}}),
      Frame({{10, 3, 0, 0}, {5, 3, 0, 0}, {6, 3, 0, 0}, {7, 3, 0, 0}, {8, 3, 0, 0}, {9, 3, 0, 0}}),
  };
  // This has to stop the test on a mismatch: the loop indexes frames, steps and sizes by the
  // length of the expected list.
  ASSERT_EQ(frames.size(), want.size());
  // The twelve true entries are the points where the progress bar advances; with a step of 8 it
  // ends at 96.
  const bool steps[16] = {1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  // The lengths are written out apart from the bytes as a second check on the tables. They add up
  // to 437, the number of bytes a whole defaults transfer sends.
  const size_t sizes[16] = {10, 37, 21, 21, 21, 21, 33, 25, 25, 25, 33, 33, 33, 33, 33, 33};
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(frames[k].bytes, want[k]) << "frame " << k + 1;
    EXPECT_EQ(frames[k].bytes.size(), sizes[k]) << "frame " << k + 1;
    EXPECT_EQ(frames[k].step_after, steps[k]) << "frame " << k + 1;
  }
}

// ---- Synchronisation of the working schematic ---------------------------------------------

const Bytes kSyncOpen = Frame({{0, 5, 0, 1},
                               {5, 3, 0, 1},
                               {6, 3, 0, 1},
                               {7, 3, 0, 1},
                               {8, 3, 0, 1},
                               {9, 3, 0, 1},
                               {10, 3, 0, 1},
                               {0, 9, 0, 0},
                               {0, 8, 0, 1},
                               {0, 20, 0, 0}});
// Sets the filter codes of both halves, 66 for high-pass and 68 for low-pass, to 0 on channels 5
// to 7 before any module frame. A crossover module writes only its own half: a low-pass on channel
// 5 sends 69 and 68, so 66 keeps the 0 from here.
const Bytes kSyncReset = Frame(
    {{5, 66, 0, 0}, {5, 68, 0, 0}, {6, 66, 0, 0}, {6, 68, 0, 0}, {7, 66, 0, 0}, {7, 68, 0, 0}});
// Undoes the parameter 3 settings of the opening frame, so it must come last. Channel 10 goes
// first, and the comparison depends on that order.
const Bytes kSyncClose =
    Frame({{10, 3, 0, 0}, {5, 3, 0, 0}, {6, 3, 0, 0}, {7, 3, 0, 0}, {8, 3, 0, 0}, {9, 3, 0, 0}});

// The values are positional and all float, as in the store. Types 0 to 2 are Bessel, Butterworth
// and Linkwitz crossovers, 3 to 7 take an equaliser band, and the tests' 8, 9 and 11 send no
// section. Configurations 0 to 4 are low-pass and 5 to 9 high-pass. Channels 0, 1 and 2 become 5,
// 6 and 7 in the frames.
struct ModuleSetup {
  float type, config, fc, q, gain, delay, polarity, element_gain, channel;
};

// Elements go straight into the global store at index CadElementCount. An element and its
// parameters share that index, so the type and value arrays have to be filled in step.
class DcxSyncTest : public cad_test::CadStoreTest {
 protected:
  // Only the type is written; the parameters of the slot stay as the store left them.
  void Place(int32_t type) {
    CadElements[CadElementCount]->type = type;
    ++CadElementCount;
  }
  void PlaceModule(const ModuleSetup& m) {
    // The parameters must be written before Place, which moves CadElementCount on; afterwards this
    // index would name the next record.
    float* p = CadValueRecords[CadElementCount]->parameters;
    p[kFilterParamType] = m.type;
    p[kFilterParamConfig] = m.config;
    p[kFilterParamFc] = m.fc;
    p[kFilterParamQ] = m.q;
    p[kFilterParamGain] = m.gain;
    p[kFilterParamDelay] = m.delay;
    p[kFilterParamPolarity] = m.polarity;
    p[kFilterParamElementGain] = m.element_gain;
    p[8] = m.channel;
    Place(kCadFilterModule);
  }
  // The module frames of a sent series: without the three opening frames and the closing one.
  static std::vector<Bytes> ModuleFrames(const DcxSyncSeries& s) {
    // These are EXPECT and not ASSERT because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(s.result, 0) << s.message;
    std::vector<Bytes> out;
    // A refused series has no frames, so indexing it would run past the end. The empty result then
    // fails the caller's comparison.
    if (s.frames.size() < 4) return out;
    EXPECT_EQ(s.frames[0].bytes, kStart);
    EXPECT_EQ(s.frames[1].bytes, kSyncOpen);
    EXPECT_EQ(s.frames[2].bytes, kSyncReset);
    EXPECT_EQ(s.frames.back().bytes, kSyncClose);
    // Writing k + 1 < size leaves out the closing frame without an unsigned subtraction.
    for (size_t k = 3; k + 1 < s.frames.size(); ++k) out.push_back(s.frames[k].bytes);
    return out;
  }
};

// A schematic without elements is not a refusal: the device still gets its opening, reset and
// closing frames. The two steps of 5 bring the bar to 10.
TEST_F(DcxSyncTest, EmptySchematicSendsTheFourFixedFramesWithTwoSteps) {
  const DcxSyncSeries s = BuildDcx2496Sync();
  ASSERT_EQ(s.result, 0);
  ASSERT_EQ(s.frames.size(), 4u);
  EXPECT_EQ(s.frames[0].bytes, kStart);
  EXPECT_EQ(s.frames[1].bytes, kSyncOpen);
  EXPECT_EQ(s.frames[1].bytes.size(), 49u);
  EXPECT_EQ(s.frames[2].bytes, kSyncReset);
  EXPECT_EQ(s.frames[3].bytes, kSyncClose);
  EXPECT_FALSE(s.frames[0].step_after);
  EXPECT_TRUE(s.frames[1].step_after);
  EXPECT_TRUE(s.frames[2].step_after);
  EXPECT_FALSE(s.frames[3].step_after);
}

// One module each; its frames written out by hand. Element gain 0 dB = 150 = 1:22.
TEST_F(DcxSyncTest, OneModuleSendsItsSectionGainDelayAndPolarityFrames) {
  // A module sends its section first, if it has one, then gain (2), delay (4 and 75) and polarity
  // (73). A low-pass writes 69 and 68, a high-pass 67 and 66. An equaliser switches 6 on, then
  // writes frequency, Q, gain and kind to 19 to 22; a shelf also writes its slope to 23, ahead of
  // the gain.
  const struct {
    const char* what;
    // A shelf's frequency is shifted from fc before it is coded: 4000 Hz at +3 dB becomes 4735 Hz
    // and 253, where 4000 Hz itself would give 245. At -6 dB, 200 Hz goes down to 168.9 Hz, 98
    // instead of 106.
    ModuleSetup m;
    std::vector<Bytes> want;
  } cases[] = {
      {"Butterworth LP -24 at 2000 Hz on Channel 1: 213 = 1:85, filter code 6",
       {1, 3, 2000, 0.707f, 0, 0, 1, 0, 0},
       {Frame({{5, 69, 1, 85}, {5, 68, 0, 6}}), Frame({{5, 2, 1, 22}}),
        Frame({{5, 4, 0, 1}, {5, 75, 0, 0}}), Frame({{5, 73, 0, 0}})}},
      {"Linkwitz HP +12 at 1000 Hz on Channel 2: 181 = 1:53 to 67, code 4 to 66",
       {2, 6, 1000, 0.707f, 0, 0, 1, 0, 1},
       {Frame({{6, 67, 1, 53}, {6, 66, 0, 4}}), Frame({{6, 2, 1, 22}}),
        Frame({{6, 4, 0, 1}, {6, 75, 0, 0}}), Frame({{6, 73, 0, 0}})}},
      {"Bessel LP -12 at 300 Hz on Channel 3: code 3",
       {0, 1, 300, 0.707f, 0, 0, 1, 0, 2},
       {Frame({{7, 69, 0, 125}, {7, 68, 0, 3}}), Frame({{7, 2, 1, 22}}),
        Frame({{7, 4, 0, 1}, {7, 75, 0, 0}}), Frame({{7, 73, 0, 0}})}},
      {"Linkwitz HP +48 at 20 kHz: 319 = 2:63, code 10",
       {2, 9, 20000, 0.707f, 0, 0, 1, 0, 0},
       {Frame({{5, 67, 2, 63}, {5, 66, 0, 10}}), Frame({{5, 2, 1, 22}}),
        Frame({{5, 4, 0, 1}, {5, 75, 0, 0}}), Frame({{5, 73, 0, 0}})}},
      // Configurations 4 and 5 are where the low-pass half of the list ends and the high-pass
      // half starts: the last low-pass goes to 69/68, the first high-pass to 67/66.
      {"Butterworth LP -48 at 2000 Hz (configuration 4): 69 and 68, code 9",
       {1, 4, 2000, 0.707f, 0, 0, 1, 0, 0},
       {Frame({{5, 69, 1, 85}, {5, 68, 0, 9}}), Frame({{5, 2, 1, 22}}),
        Frame({{5, 4, 0, 1}, {5, 75, 0, 0}}), Frame({{5, 73, 0, 0}})}},
      {"Butterworth HP +6 at 1000 Hz on Channel 2 (configuration 5): 67 and 66, code 1",
       {1, 5, 1000, 0.707f, 0, 0, 1, 0, 1},
       {Frame({{6, 67, 1, 53}, {6, 66, 0, 1}}), Frame({{6, 2, 1, 22}}),
        Frame({{6, 4, 0, 1}, {6, 75, 0, 0}}), Frame({{6, 73, 0, 0}})}},
      {"Linkwitz LP -48 at 1000 Hz (configuration 4): code 10",
       {2, 4, 1000, 0.707f, 0, 0, 1, 0, 2},
       {Frame({{7, 69, 1, 53}, {7, 68, 0, 10}}), Frame({{7, 2, 1, 22}}),
        Frame({{7, 4, 0, 1}, {7, 75, 0, 0}}), Frame({{7, 73, 0, 0}})}},
      {"Q-Parametric 500 Hz, Q 2, -6 dB on Channel 2: 149 = 1:21, Q 26, gain 90",
       {3, 2, 500, 2, -6, 0, 1, 0, 1},
       {Frame({{6, 6, 0, 1}, {6, 19, 1, 21}, {6, 20, 0, 26}, {6, 21, 0, 90}, {6, 22, 0, 1}}),
        Frame({{6, 2, 1, 22}}), Frame({{6, 4, 0, 1}, {6, 75, 0, 0}}), Frame({{6, 73, 0, 0}})}},
      {"Shelving+6dB 4000 Hz +3 dB on Channel 3: fs 4735 Hz = 253 = 1:125, gain 180 = 1:52",
       {6, 2, 4000, 0.707f, 3, 0, 1, 0, 2},
       {Frame({{7, 6, 0, 1},
               {7, 19, 1, 125},
               {7, 20, 0, 16},
               {7, 23, 0, 0},
               {7, 21, 1, 52},
               {7, 22, 0, 2}}),
        Frame({{7, 2, 1, 22}}), Frame({{7, 4, 0, 1}, {7, 75, 0, 0}}), Frame({{7, 73, 0, 0}})}},
      {"Shelving-12dB 200 Hz -6 dB: fs 168.9 Hz = 98, slope 1, kind 0, Q 1 = 20",
       {5, 2, 200, 1, -6, 0, 1, 0, 0},
       {Frame({{5, 6, 0, 1},
               {5, 19, 0, 98},
               {5, 20, 0, 20},
               {5, 23, 0, 1},
               {5, 21, 0, 90},
               {5, 22, 0, 0}}),
        Frame({{5, 2, 1, 22}}), Frame({{5, 4, 0, 1}, {5, 75, 0, 0}}), Frame({{5, 73, 0, 0}})}},
      {"Shelving+12dB 800 Hz +4 dB: fs = 176 = 1:48, kind 2, slope 1, gain 190 = 1:62",
       {7, 2, 800, 10, 4, 0, 1, 0, 0},
       {Frame({{5, 6, 0, 1},
               {5, 19, 1, 48},
               {5, 20, 0, 40},
               {5, 23, 0, 1},
               {5, 21, 1, 62},
               {5, 22, 0, 2}}),
        Frame({{5, 2, 1, 22}}), Frame({{5, 4, 0, 1}, {5, 75, 0, 0}}), Frame({{5, 73, 0, 0}})}},
      {"Polarity 0, delay 0.5 ms (86), element gain -3 dB (120), type code 8: no section",
       {8, 2, 1000, 0.707f, 0, 0.5f, 0, -3, 1},
       {Frame({{6, 2, 0, 120}}), Frame({{6, 4, 0, 1}, {6, 75, 0, 86}}), Frame({{6, 73, 0, 1}})}},
      {"Delay 60 ms is limited to 8191 = 63:127",
       {11, 0, 1000, 0.707f, 0, 60, 1, 0, 0},
       {Frame({{5, 2, 1, 22}}), Frame({{5, 4, 0, 1}, {5, 75, 63, 127}}), Frame({{5, 73, 0, 0}})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The store is global, so without this the elements of the case before would be sent again.
    ClearCad();
    // The module stands between two elements that send nothing, which shows that the walk passes
    // over both and that the frames do not depend on the record number.
    Place(kCadResistorH);  // passes
    PlaceModule(c.m);
    Place(kCadDriver);
    EXPECT_EQ(ModuleFrames(BuildDcx2496Sync()), c.want);
  }
}

// Steps: the two opening frames, one per section frame, one per module after its polarity.
TEST_F(DcxSyncTest, ProgressStepsFollowSectionsAndModules) {
  PlaceModule({1, 3, 2000, 0.707f, 0, 0, 1, 0, 0});  // section: 2 steps
  PlaceModule({9, 3, 2000, 0.707f, 0, 0, 1, 0, 1});  // no section: 1 step
  const DcxSyncSeries s = BuildDcx2496Sync();
  std::vector<bool> steps;
  for (const auto& f : s.frames) steps.push_back(f.step_after);
  // In order: start, opening, reset; then section, gain, delay, polarity of the first module;
  // gain, delay, polarity of the second; closing. The five steps would move a bar of step 5 to 25.
  EXPECT_EQ(steps, (std::vector<bool>{false, true, true, true, false, false, true, false, false,
                                      true, false}));
}

// The equaliser band of a module is the count of equalisers on its channel so far.
TEST_F(DcxSyncTest, EqualiserBandsCountPerChannelInElementOrder) {
  // Channel 0 comes up at positions 0, 1, 3 and 5 and so fills exactly the four bands a channel
  // has; the other two channels each start at their own first band.
  const float channels[6] = {0, 0, 1, 0, 2, 0};
  for (float ch : channels) PlaceModule({3, 2, 1000, 1, 0, 0, 1, 0, ch});
  // Channel 0 is already full here, so if this section were counted as an equaliser the whole
  // series would be refused.
  PlaceModule({1, 3, 2000, 0.707f, 0, 0, 1, 0, 0});  // a crossover section takes no band
  const std::vector<Bytes> frames = ModuleFrames(BuildDcx2496Sync());
  ASSERT_EQ(frames.size(), 7u * 4u);
  // Band parameter bytes (offset 12 of the first group after the equaliser switch).
  const struct {
    // Bands lie five parameters apart from 19 on: the n-th equaliser of a channel, counted from 0,
    // starts at 19 + 5n, which makes the fourth one 34.
    uint8_t channel, base;
  } want[6] = {{5, 19}, {5, 24}, {6, 19}, {5, 29}, {7, 19}, {5, 34}};
  for (int k = 0; k < 6; ++k) {
    // Each module here sends four frames with its section first, so every fourth frame is a
    // section.
    const Bytes& f = frames[4 * k];
    // Five groups make 9 + 4 x 5 = 29 bytes. The test must stop if that fails, because the loop
    // below reads up to index 25.
    ASSERT_EQ(f.size(), 29u) << k;
    EXPECT_EQ(f[12], want[k].channel) << k;
    // Parameter bytes stand at 13, 17, 21 and 25. They count up without a gap only for the
    // parametric type; a shelf puts its slope parameter between Q and gain.
    for (uint8_t g = 0; g < 4; ++g) EXPECT_EQ(f[13 + 4 * g], want[k].base + g) << k;
  }
}

// A refusal is all or nothing: a valid module ahead of the refused element, as in the first case,
// leaves no frames either.
TEST_F(DcxSyncTest, RefusalsSendNothingAndSayWhy) {
  const std::string not_implemented = "Filter Option Or Component Not Implemented in DCX2496";
  // Configuration and channel must be exact: 2.5 is not rounded and 0.02 is not taken as channel
  // 0. Messages number modules by their record, from 0, but channels from 1. In the last case,
  // types 3, 4, 5 and 7 fill the bands of Channel 2 together, the module on Channel 1 does not
  // count, and record 5 is the fifth.
  const struct {
    const char* what;
    std::vector<int32_t> types;        // element types; 29 takes the module below
    std::vector<ModuleSetup> modules;  // in order of the 29s
    std::string message_start;
  } cases[] = {
      {"a capacitor after a module", {29, 4}, {{1, 3, 2000, 1, 0, 0, 1, 0, 0}}, not_implemented},
      {"a super-component", {15, 27}, {}, not_implemented},
      {"a right-pointing amplifier", {20}, {}, not_implemented},
      {"a variable resistor", {16}, {}, not_implemented},
      {"Bessel LP -6", {29}, {{0, 0, 1000, 1, 0, 0, 1, 0, 0}}, not_implemented},
      {"Bessel HP +48", {29}, {{0, 9, 1000, 1, 0, 0, 1, 0, 0}}, not_implemented},
      {"Linkwitz HP +18", {29}, {{2, 7, 1000, 1, 0, 0, 1, 0, 0}}, not_implemented},
      {"Linkwitz HP +6 (configuration 5)", {29}, {{2, 5, 1000, 1, 0, 0, 1, 0, 0}}, not_implemented},
      {"Bessel LP -48 (configuration 4)", {29}, {{0, 4, 1000, 1, 0, 0, 1, 0, 0}}, not_implemented},
      {"Butterworth with configuration 10",
       {29},
       {{1, 10, 1000, 1, 0, 0, 1, 0, 0}},
       not_implemented},
      {"Butterworth with configuration 2.5",
       {29},
       {{1, 2.5f, 1000, 1, 0, 0, 1, 0, 0}},
       not_implemented},
      {"the slot default channel 0.02",
       {2, 29},
       {{1, 3, 2000, 1, 0, 0, 1, 0, 0.02f}},
       "Filter Module 1 Has No DCX2496 Channel"},
      {"channel 3", {29}, {{3, 2, 500, 1, 0, 0, 1, 0, 3}}, "Filter Module 0 Has No DCX2496"},
      {"channel -1", {29}, {{3, 2, 500, 1, 0, 0, 1, 0, -1}}, "Filter Module 0 Has No DCX2496"},
      {"a fifth equaliser on Channel 2",
       {29, 29, 29, 29, 29, 29},
       {{3, 2, 500, 1, 0, 0, 1, 0, 1},
        {4, 2, 500, 1, 0, 0, 1, 0, 1},
        {3, 2, 500, 1, 0, 0, 1, 0, 0},
        {5, 2, 500, 1, 0, 0, 1, 0, 1},
        {7, 2, 500, 1, 0, 0, 1, 0, 1},
        {6, 2, 500, 1, 0, 0, 1, 0, 1}},
       "Filter Module 5 Is A Fifth Equaliser On Channel 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCad();
    // Moves on only at a filter module, so each case needs as many setups as it has 29s in its
    // type list.
    size_t m = 0;
    for (int32_t t : c.types) {
      if (t == kCadFilterModule) {
        PlaceModule(c.modules[m++]);
      } else {
        Place(t);
      }
    }
    const DcxSyncSeries s = BuildDcx2496Sync();
    EXPECT_EQ(s.result, 1);
    EXPECT_TRUE(s.frames.empty());
    // rfind with position 0 can match only at the very start, so this tests the prefix and leaves
    // the rest of the message free.
    EXPECT_EQ(s.message.rfind(c.message_start, 0), 0u) << s.message;
  }
}

// The walk ends at the first record whose type is below 1: what lies beyond is not looked at.
TEST_F(DcxSyncTest, ElementsBeyondTheListEndAreNotRefused) {
  PlaceModule({1, 3, 2000, 0.707f, 0, 0, 1, 0, 0});
  // A capacitor is refused wherever the walk meets it, so a successful result proves that this
  // record was never reached.
  CadElements[2]->type = kCadCapacitorH;  // record 1 is empty
  // The count covers the capacitor on purpose: the empty type of record 1 ends the walk, not
  // CadElementCount.
  CadElementCount = 3;
  const DcxSyncSeries s = BuildDcx2496Sync();
  EXPECT_EQ(s.result, 0);
  // Four fixed frames and the section, gain, delay and polarity of the one module.
  EXPECT_EQ(s.frames.size(), 4u + 4u);
}

// Every frame of a busy synchronisation is exactly as long as its group count says and ends in
// the one end byte: nothing of a longer frame before it is carried along.
TEST_F(DcxSyncTest, EverySentFrameHasItsOwnLengthAndNoLeftovers) {
  // The order matters: a long shelf section is followed by a module with only short frames, then
  // by one with a section again, so frame lengths both shrink and grow.
  PlaceModule({7, 2, 800, 10, 4, 0, 1, 0, 0});      // 33-byte section
  PlaceModule({8, 2, 800, 10, 4, 0.5f, 0, -3, 0});  // 13 and 17 only
  PlaceModule({1, 3, 2000, 0.707f, 0, 0, 1, 0, 1});
  const DcxSyncSeries s = BuildDcx2496Sync();
  ASSERT_EQ(s.result, 0);
  // Starts at 1 because the start frame carries no group count.
  for (size_t k = 1; k < s.frames.size(); ++k) {
    const Bytes& f = s.frames[k].bytes;
    // One group is the least a parameter frame can hold, 13 bytes; stopping here also protects the
    // read of the count at index 7.
    ASSERT_GE(f.size(), 13u);
    EXPECT_EQ(f.size(), 9u + 4u * f[7]) << k;
    EXPECT_EQ(f.back(), 0xF7) << k;
    // Between the two delimiters only seven-bit bytes may occur. An end byte left inside by an
    // earlier frame would be 0xF7 and fail here.
    for (size_t i = 1; i + 1 < f.size(); ++i) EXPECT_LT(f[i], 0x80) << k << " byte " << i;
  }
  // The second module's 13-byte gain frame comes after the first module's 33-byte shelf frame
  // and 17-byte delay frame: its bytes are exactly its own.
  EXPECT_EQ(s.frames[7].bytes, Frame({{5, 2, 0, 120}}));
}

}  // namespace
}  // namespace kv
