// The BL/Cas capture turned into its record: the start index and the record of sines of known
// phase against the closed form, the end of the valid decimated values, the refusals; the
// store step with its TEST files; the capture files, their smoothing, "Show", "Find System
// Gain" and the fit's load.
#include "measurement/processing/blcas_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "measurement/processing/blcas_fit.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/tests/blcas_capture_fixture.h"
#include "platform/file_io.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using testing::BlCasCaptureTest;

// A capture of 65,536 frames: channel 1 a1 sin(theta), channel 2 a2 sin(theta), theta =
// 2 pi f k / rate + phase, rounded to the format (24 bits in 32-bit words scaled so that the
// program's division by 65,536 gives the amplitude back); the second half, which the
// processing must not read, full of full-scale values.
std::vector<uint8_t> SineCapture(double f, double phase, uint32_t rate, bool format24, double a1,
                                 double a2) {
  const size_t frameBytes = format24 ? 8 : 4;
  std::vector<uint8_t> bytes(size_t(kBlCasBufferFrames) * frameBytes);
  for (int32_t k = 0; k < kBlCasBufferFrames; ++k) {
    const double s = std::sin(2.0 * M_PI * f * k / rate + phase);
    const bool tail = k >= kBlCasAnalysedFrames;
    if (format24) {
      const int32_t w[2] = {tail ? 0x7FFFFF00 : int32_t(std::lround(a1 * s * 256.0)) * 256,
                            tail ? 0x7FFFFF00 : int32_t(std::lround(a2 * s * 256.0)) * 256};
      std::memcpy(bytes.data() + size_t(k) * 8, w, 8);
    } else {
      const int16_t w[2] = {tail ? int16_t(32767) : int16_t(std::lround(a1 * s)),
                            tail ? int16_t(32767) : int16_t(std::lround(a2 * s))};
      std::memcpy(bytes.data() + size_t(k) * 4, w, 4);
    }
  }
  return bytes;
}

// The rising crossings of the decimated sine sin(w j + p), w = 2 pi f / 8000, lie at
// j = (2 pi n - p) / w; a crossing between m and m + 1 counts at m and at m + 1 (the search
// looks at the values on either side), so Skip s finds crossing s / 2 and starts one value
// before it for an even s, at it for an odd one.
TEST_F(BlCasCaptureTest, StartIndexRecordAndCaptionFollowTheClosedForm) {
  const double phase = 0.7;
  for (const double f : {40.0, 100.0, 333.0})
    for (const uint32_t rate : {48000u, 96000u})
      for (const bool wide : {false, true})
        for (const int32_t skip : {0, 1, 2}) {
          SCOPED_TRACE(::testing::Message() << f << " Hz " << rate << (wide ? " 24" : " 16")
                                          << "-bit skip " << skip);
          const int32_t step = rate == 48000 ? 6 : 12;
          const double a1 = 3000.0, a2 = 7000.0;
          const std::vector<uint8_t> bytes = SineCapture(f, phase, rate, wide, a1, a2);
          const BlCasCaptureResult r = ProcessBlCasCapture(bytes.data(), bytes.size(), rate, wide, skip);
          ASSERT_EQ(r.outcome, BlCasCaptureOutcome::Recorded);
          // The decimated value j is the sum at frame step j + step - 1.
          const double w = 2.0 * M_PI * f / 8000.0;
          const double p = phase + 2.0 * M_PI * f * (step - 1) / rate;
          double first = (2.0 * M_PI - std::fmod(p, 2.0 * M_PI)) / w;
          if (first < 2.0) first += 2.0 * M_PI / w;  // the search begins at index 1
          const double crossing = first + (skip / 2) * 2.0 * M_PI / w;
          ASSERT_GT(crossing - std::floor(crossing), 0.02);  // not on a value
          ASSERT_LT(crossing - std::floor(crossing), 0.98);
          const int32_t m = int32_t(std::floor(crossing));
          EXPECT_EQ(r.start, m - 1 + skip % 2);
          EXPECT_EQ(r.validValues, rate == 48000 ? 5462 : 2731);
          char caption[48];
          std::snprintf(caption, sizeof caption, "I = %d, False_T = %d", r.start, skip);
          EXPECT_STREQ(r.caption, caption);
          for (int32_t k = 0; k < kBlCasRecordLength; ++k) {
            const double expected = (a1 + a2) * std::sin(w * (r.start + k) + p) / 300.0;
            ASSERT_NEAR(r.record[size_t(k)], expected, 0.01) << "k " << k;
          }
          EXPECT_NEAR(r.peak1, a1, 1.0);  // the second half's full-scale values are not read
          EXPECT_NEAR(r.peak2, a2, 1.0);
        }
}

// 24 valid bits in 32 and 16 bits read alike: one signal records the same in both.
TEST_F(BlCasCaptureTest, BothSampleFormatsGiveTheSameRecord) {
  const std::vector<uint8_t> narrow = SineCapture(40.0, 1.3, 48000, false, 0.0, 20000.0);
  const std::vector<uint8_t> wide = SineCapture(40.0, 1.3, 48000, true, 0.0, 20000.0);
  const BlCasCaptureResult a = ProcessBlCasCapture(narrow.data(), narrow.size(), 48000, false, 2);
  const BlCasCaptureResult b = ProcessBlCasCapture(wide.data(), wide.size(), 48000, true, 2);
  ASSERT_EQ(a.start, b.start);
  for (int32_t k = 0; k < kBlCasRecordLength; ++k)
    ASSERT_NEAR(a.record[size_t(k)], b.record[size_t(k)], 0.01) << k;
}

// Only a start whose whole record lies among the valid values is taken: the decimated series
// of a 96 kHz capture holds 2,731 values, so a crossing whose record would end past them is
// no start, however the buffer continues.
TEST_F(BlCasCaptureTest, ARecordNeverReachesPastTheValidValues) {
  const struct {
    int32_t firstPositive;  // decimated index of the first positive value
    bool taken;
  } cases[] = {{2731 - 750 + 2, true}, {2731 - 750 + 3, false}, {2700, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstPositive);
    // Negative up to the crossing, then positive: one crossing, counted at m and m + 1.
    std::vector<uint8_t> bytes(size_t(kBlCasBufferFrames) * 4);
    for (int32_t k = 0; k < kBlCasBufferFrames; ++k) {
      const int16_t v = k / 12 >= c.firstPositive || k >= kBlCasAnalysedFrames ? 1500 : -1500;
      const int16_t frame[2] = {0, v};
      std::memcpy(bytes.data() + size_t(k) * 4, frame, 4);
    }
    const BlCasCaptureResult r = ProcessBlCasCapture(bytes.data(), bytes.size(), 96000, false, 0);
    if (c.taken) {
      ASSERT_EQ(r.outcome, BlCasCaptureOutcome::Recorded);
      EXPECT_EQ(r.start, c.firstPositive - 2);
      EXPECT_EQ(r.start + kBlCasRecordLength, 2731);
      EXPECT_FLOAT_EQ(r.record.back(), 5.0f);  // 1500 / 300, the last valid value
    } else {
      EXPECT_EQ(r.outcome, BlCasCaptureOutcome::NoStart);
    }
  }
}

TEST_F(BlCasCaptureTest, RefusedCapturesShowTheirMessageAndStoreNothing) {
  const std::vector<uint8_t> silence(size_t(kBlCasBufferFrames) * 4, 0);
  const std::vector<uint8_t> tone = SineCapture(40.0, 0.3, 48000, false, 0.0, 8000.0);
  std::vector<uint8_t> cut = tone;  // channel 2 pulled after 10,000 frames: 0.47 s of zeros
  for (int32_t k = 10000; k < kBlCasBufferFrames; ++k) std::memset(cut.data() + size_t(k) * 4 + 2, 0, 2);
  // Channel 2 dead for `frames` frames from frame 20,000 (the tone loud there), 16 or 24-bit,
  // or for the last `frames` of the frames analysed (a dropout as short as 8 frames is one).
  const auto dropout = [](bool wide, int32_t from, int32_t frames) {
    std::vector<uint8_t> bytes = SineCapture(40.0, 0.3, 48000, wide, 0.0, 8000.0);
    const size_t frameBytes = wide ? 8 : 4;
    for (int32_t k = from; k < from + frames; ++k)
      std::memset(bytes.data() + size_t(k) * frameBytes + frameBytes / 2, 0, frameBytes / 2);
    return bytes;
  };
  const std::vector<uint8_t> short16 = dropout(false, 20000, 8), short24 = dropout(true, 20000, 8);
  const std::vector<uint8_t> end16 = dropout(false, kBlCasAnalysedFrames - 100, 100);
  const struct {
    const char* name;
    const std::vector<uint8_t>& bytes;
    uint32_t rate;
    BlCasCaptureOutcome outcome;
    const char* message;
    bool wide = false;
  } cases[] = {
      {"silence", silence, 48000, BlCasCaptureOutcome::NoStart, kBlCasNoStartText},
      {"44.1 kHz", tone, 44100, BlCasCaptureOutcome::RateRefused, kBlCasRateText},
      {"pulled cable", cut, 48000, BlCasCaptureOutcome::ChannelSilent, kMlsSilentChannelText},
      {"8 frames dead, 16-bit", short16, 48000, BlCasCaptureOutcome::ChannelSilent,
       kMlsSilentChannelText},
      {"8 frames dead, 24-bit", short24, 48000, BlCasCaptureOutcome::ChannelSilent,
       kMlsSilentChannelText, true},
      {"the last 100 frames analysed dead", end16, 48000, BlCasCaptureOutcome::ChannelSilent,
       kMlsSilentChannelText},
  };
  BlCasCaptureSettings settings;
  settings.saveLinear = settings.saveNonlinear = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    paints.clear();
    const BlCasCaptureResult r =
        ProcessBlCasCapture(c.bytes.data(), c.bytes.size(), c.rate, c.wide, 2);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_FALSE(StoreBlCasCapture(r, settings, screen_, nullptr, sink));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
    EXPECT_TRUE(NothingStored());
    EXPECT_TRUE(paints.empty());
  }
}

// A stored capture: caption, target, image, slot 8, the plot and the TEST files of the flags,
// each the record as 750 little-endian floats; a TEST file that cannot be written is named
// and the rest still happens.
TEST_F(BlCasCaptureTest, StoreWritesTargetSlotImageCaptionAndTheAskedTestFiles) {
  const std::vector<uint8_t> tone = SineCapture(100.0, 0.9, 48000, false, 0.0, 9000.0);
  const BlCasCaptureResult r = ProcessBlCasCapture(tone.data(), tone.size(), 48000, false, 2);
  ASSERT_EQ(r.outcome, BlCasCaptureOutcome::Recorded);
  std::vector<uint8_t> expectedFile;
  for (const float v : r.record) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int b = 0; b < 4; ++b) expectedFile.push_back(uint8_t(u >> (8 * b)));
  }
  const struct {
    bool low, high, failFirstWrite;
    std::vector<std::string> messages;
  } cases[] = {{false, false, false, {}},
               {true, false, false, {}},
               {true, true, false, {}},
               {false, true, true, {kBlCasHighTestFile}},
               {true, true, true, {kBlCasLowTestFile}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.low << c.high << c.failFirstWrite);
    fs::remove(PathOf(kBlCasLowTestFile));
    fs::remove(PathOf(kBlCasHighTestFile));
    messages.clear();
    paints.clear();
    std::fill_n(BlCasCurves[kBlCasCaptureSlot], 751, 0.0f);
    BlCasCaptureSettings settings;
    settings.saveLinear = c.low;
    settings.saveNonlinear = c.high;
    if (c.failFirstWrite) plat::SetFileFailureForTest(plat::FileStep::Open);
    EXPECT_TRUE(StoreBlCasCapture(r, settings, screen_, nullptr, sink));
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(plat::GetWindowText(screen_), r.caption);
    for (int32_t k = 0; k < kBlCasRecordLength; ++k) {
      ASSERT_EQ(BlCasMeasuredExcursion()[k], r.record[size_t(k)]);
      ASSERT_EQ(BlcCaptureImage[size_t(k)], r.record[size_t(k)]);
      ASSERT_EQ(BlCasCurves[kBlCasCaptureSlot][k], r.record[size_t(k)]);
    }
    EXPECT_EQ(BlCasCurves[kBlCasCaptureSlot][kBlCasRecordLength], 1.0f);
    EXPECT_EQ(paints, std::vector<int32_t>{10});
    const bool lowWritten = c.low && !(c.failFirstWrite && c.messages[0] == kBlCasLowTestFile);
    const bool highWritten = c.high && !(c.failFirstWrite && c.messages[0] == kBlCasHighTestFile);
    EXPECT_EQ(fs::exists(PathOf(kBlCasLowTestFile)), lowWritten);
    EXPECT_EQ(fs::exists(PathOf(kBlCasHighTestFile)), highWritten);
    if (lowWritten) {
      EXPECT_EQ(FileBytes(kBlCasLowTestFile), expectedFile);
    }
    if (highWritten) {
      EXPECT_EQ(FileBytes(kBlCasHighTestFile), expectedFile);
    }
  }
}

// The file format by hand: 1.0f is 00 00 80 3F, -2.5f is 00 00 20 C0; what is written reads
// back byte for byte.
TEST_F(BlCasCaptureTest, FilesRoundTripByteForByteInLittleEndian) {
  BlCasRecord r;
  for (size_t k = 0; k < r.size(); ++k) r[k] = float(k) * 0.25f - 40.0f;
  r[0] = 1.0f;
  r[1] = -2.5f;
  ASSERT_TRUE(WriteBlcFile(kBlCasLowTestFile, r));
  const std::vector<uint8_t> bytes = FileBytes(kBlCasLowTestFile);
  ASSERT_EQ(bytes.size(), 3000u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}));
  PutFile(kBlCasLowReferenceFile, bytes);
  ASSERT_TRUE(ReadBlcReference(kBlCasLowReferenceFile, sink));
  EXPECT_EQ(BlcCaptureImage, r);
  ASSERT_TRUE(WriteBlcFile(kBlCasHighTestFile, BlcCaptureImage));
  EXPECT_EQ(FileBytes(kBlCasHighTestFile), bytes);
}

// A Reference that is missing, of another size or holding a value that is no number is
// refused with its name: the image, the slots and the target stay, the command stops.
TEST_F(BlCasCaptureTest, RefusedReferencesChangeNothing) {
  BlCasRecord good;
  good.fill(3.0f);
  std::vector<uint8_t> bytes(kBlcFileBytes);
  EncodeBlcFile(good, bytes.data());
  std::vector<uint8_t> nan = bytes;
  const float notANumber = std::nanf("");
  std::memcpy(nan.data() + 400, &notANumber, 4);
  std::vector<uint8_t> infinite = bytes;
  const float inf = INFINITY;
  std::memcpy(infinite.data() + 2996, &inf, 4);
  const std::string refused = std::string(kBlCasLowReferenceFile) + "\n" + kBlcNotRecognizedText;
  // Finite values beyond what a capture can hold: two full-scale channels summed over 150 and
  // halved, 65,536 / 300 = 218.45.
  std::vector<uint8_t> huge = bytes, justBeyond = bytes;
  const float hugeValue = 1e37f, beyondValue = -218.5f;
  std::memcpy(huge.data() + 400, &hugeValue, 4);
  std::memcpy(justBeyond.data() + 4 * 749, &beyondValue, 4);
  const std::string range = std::string(kBlCasLowReferenceFile) + "\n";
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    bool present;
    std::string message;
  } cases[] = {
      {"missing", {}, false, kBlCasLowReferenceFile},
      {"short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), true, refused},
      {"long", [&] { auto b = bytes; b.push_back(0); return b; }(), true, refused},
      {"empty", {}, true, refused},
      {"not a number", nan, true, refused},
      {"infinite", infinite, true, refused},
      {"huge", huge, true, range + "Sample 100 (1e+37) Out Of Range (-218.45 .. 218.45)"},
      {"beyond", justBeyond, true, range + "Sample 749 (-218.5) Out Of Range (-218.45 .. 218.45)"},
  };
  Prefs().blCasLinearVin.value = 2.5f;
  Prefs().blCasSystemGain = 123.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(PathOf(kBlCasLowReferenceFile));
    if (c.present) PutFile(kBlCasLowReferenceFile, c.file);
    messages.clear();
    paints.clear();
    EXPECT_FALSE(ShowBlCasReference(false, sink));
    EXPECT_FALSE(FindBlCasSystemGain(sink));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], c.message);
    EXPECT_EQ(messages[1], c.message);
    EXPECT_TRUE(NothingStored());
    EXPECT_EQ(BlCasCurves[kBlCasLowSlot][kBlCasRecordLength], 0.0f);
    EXPECT_EQ(BlCasCurves[kBlCasGainSlot][kBlCasRecordLength], 0.0f);
    EXPECT_EQ(Prefs().blCasSystemGain, 123.0f);
    EXPECT_TRUE(paints.empty());
  }
  // The high one for the fit likewise.
  messages.clear();
  EXPECT_FALSE(LoadBlCasFitReference(sink));
  EXPECT_EQ(messages, std::vector<std::string>{kBlCasHighReferenceFile});
  EXPECT_EQ(BlCasCurves[kBlCasHighSlot][kBlCasRecordLength], 0.0f);
}

// I[k] = k^2 / 10^4 smooths to (i^2 + 2/3) / 10^4 inside (the mean of three squares), and each end takes its
// neighbour's value. "Show" puts it into slot 5 or 6; the fit's load and "Find System Gain"
// into the target's elements 1..748, leaving 0 and 749, and slot 6 or 18 whole.
TEST_F(BlCasCaptureTest, SmoothingShowAndTheLoadsKeepTheTargetEnds) {
  BlCasRecord squares;
  // Up to 56: within what a capture can hold.
  for (size_t k = 0; k < squares.size(); ++k) squares[k] = float(k * k) * 1e-4f;
  const BlCasRecord s = SmoothBlCasRecord(squares);
  for (size_t i = 1; i < 749; ++i) ASSERT_NEAR(s[i], (double(i * i) + 2.0 / 3.0) * 1e-4, 1e-5) << i;
  EXPECT_EQ(s[0], s[1]);
  EXPECT_EQ(s[749], s[748]);

  PutRecord(kBlCasLowReferenceFile, squares);
  PutRecord(kBlCasHighReferenceFile, squares);
  ASSERT_TRUE(ShowBlCasReference(false, sink));
  ASSERT_TRUE(ShowBlCasReference(true, sink));
  for (const int32_t slot : {kBlCasLowSlot, kBlCasHighSlot}) {
    EXPECT_TRUE(std::equal(s.begin(), s.end(), BlCasCurves[slot])) << slot;
    EXPECT_EQ(BlCasCurves[slot][kBlCasRecordLength], 1.0f);
  }
  EXPECT_EQ(paints, (std::vector<int32_t>{10, 10}));
  EXPECT_EQ(BlcCaptureImage, squares);

  std::fill_n(BlCasCurves[kBlCasHighSlot], 751, 0.0f);
  ASSERT_TRUE(LoadBlCasFitReference(sink));
  EXPECT_EQ(BlCasMeasuredExcursion()[0], -7.0f);
  EXPECT_EQ(BlCasMeasuredExcursion()[749], -7.0f);
  EXPECT_TRUE(std::equal(s.begin() + 1, s.end() - 1, BlCasMeasuredExcursion() + 1));
  EXPECT_TRUE(std::equal(s.begin(), s.end(), BlCasCurves[kBlCasHighSlot]));
  EXPECT_EQ(BlCasCurves[kBlCasHighSlot][kBlCasRecordLength], 1.0f);

  std::fill_n(BlCasMeasuredExcursion(), kBlCasRecordLength, -7.0f);
  BlCasToneFrequency = [] { return 40.0; };
  Prefs().blCasLinearVin.value = 2.5f;
  ASSERT_TRUE(FindBlCasSystemGain(sink)) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(BlCasMeasuredExcursion()[0], -7.0f);
  EXPECT_EQ(BlCasMeasuredExcursion()[749], -7.0f);
  EXPECT_TRUE(std::equal(s.begin() + 1, s.end() - 1, BlCasMeasuredExcursion() + 1));
  EXPECT_TRUE(std::equal(s.begin(), s.end(), BlCasCurves[kBlCasGainSlot]));
  EXPECT_EQ(BlCasCurves[kBlCasGainSlot][kBlCasRecordLength], 1.0f);
}

// "Find System Gain" scales the fit model's linear record to the low record: a Reference that
// is the model's own record times 3 gives the gain 3, whatever Linear Vin; Linear Vin not above
// 0 is refused and leaves the gain undetermined.
TEST_F(BlCasCaptureTest, SystemGainMatchesTheModelsLinearRecordToTheLowRecord) {
  BlCasToneFrequency = [] { return 40.0; };
  for (const float vin : {2.5f, 0.5f}) {
    SCOPED_TRACE(vin);
    BlCasRecord model;
    ASSERT_TRUE(BlCasLinearModelRecord(sink, vin, model));
    BlCasRecord low;
    for (size_t k = 0; k < low.size(); ++k) low[k] = 3.0f * model[k];
    PutRecord(kBlCasLowReferenceFile, low);
    Prefs().blCasLinearVin.value = vin;
    ASSERT_TRUE(FindBlCasSystemGain(sink));
    // The smoothing lowers the peak of a 40 Hz sine at 8 kHz by (1 + 2 cos(2 pi 40 / 8000)) / 3.
    const double smoothing = (1.0 + 2.0 * std::cos(2.0 * M_PI * 40.0 / 8000.0)) / 3.0;
    EXPECT_NEAR(Prefs().blCasSystemGain, 3.0 * smoothing, 3e-3);
  }
  // The model's record against the test's own linear free-air integration, 2.5 V at 40 Hz:
  // 17.5 times the velocity, peaks alike.
  testing::ReferenceModel m = testing::FitFreeAirReference(driver);
  m.withBl = m.withCas = false;
  m.vin = 2.5;
  m.f = 40.0;
  const std::vector<double> v = m.Run(1.25e-4, 1500);
  double truePeak = 0.0, modelPeak = 0.0;
  for (size_t k = 200; k < 950; ++k) truePeak = std::max(truePeak, std::fabs(17.5 * v[k]));
  BlCasRecord model;
  ASSERT_TRUE(BlCasLinearModelRecord(sink, 2.5, model));
  for (size_t k = 1; k < 749; ++k) modelPeak = std::max(modelPeak, double(std::fabs(model[k])));
  EXPECT_NEAR(modelPeak, truePeak, 0.01 * truePeak);

  // A gain the fit would refuse: the low record's peak of 200 (which a capture can hold)
  // against the model's at 0.1 mV. Refused with its range; the target, the slot, the gain and
  // the image stay.
  {
    BlCasRecord model;
    ASSERT_TRUE(BlCasLinearModelRecord(sink, 1e-4, model));
    const float modelPeak = *std::max_element(model.begin() + 1, model.end() - 1,
                                              [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    ASSERT_GT(200.0f / std::fabs(modelPeak), 9000.0f);
    BlCasRecord low;
    for (size_t k = 0; k < low.size(); ++k) low[k] = 200.0f * model[k] / std::fabs(modelPeak);
    PutRecord(kBlCasLowReferenceFile, low);
    const BlCasRecord image = BlcCaptureImage;
    messages.clear();
    Prefs().blCasSystemGain = 2.0f;
    Prefs().blCasLinearVin.value = 1e-4f;
    std::fill_n(BlCasCurves[kBlCasGainSlot], 751, 0.0f);
    std::fill_n(BlCasMeasuredExcursion(), kBlCasRecordLength, -7.0f);
    EXPECT_FALSE(FindBlCasSystemGain(sink));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("System Gain "), 0u) << messages[0];
    EXPECT_NE(messages[0].find(" Out Of Range (0 .. 9000)"), std::string::npos) << messages[0];
    EXPECT_EQ(Prefs().blCasSystemGain, 2.0f);
    EXPECT_EQ(BlCasCurves[kBlCasGainSlot][kBlCasRecordLength], 0.0f);
    EXPECT_EQ(BlCasMeasuredExcursion()[100], -7.0f);
    EXPECT_EQ(BlcCaptureImage, image);
  }

  for (const float vin : {0.0f, -1.0f}) {
    messages.clear();
    Prefs().blCasSystemGain = 2.0f;
    Prefs().blCasLinearVin.value = vin;
    std::fill_n(BlCasCurves[kBlCasGainSlot], 751, 0.0f);
    EXPECT_FALSE(FindBlCasSystemGain(sink));
    EXPECT_EQ(messages, std::vector<std::string>{kBlCasLinearVinText});
    EXPECT_GT(Prefs().blCasSystemGain, 9000.0f);
    EXPECT_EQ(BlCasCurves[kBlCasGainSlot][kBlCasRecordLength], 0.0f);
  }
}

}  // namespace
}  // namespace kv
