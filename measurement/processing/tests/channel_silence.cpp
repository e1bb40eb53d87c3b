// The silence check of the MLS and sweep captures, and of the distortion screens' tone
// captures, against hand-made channels: exact zeros
// before a channel's signal arrives are the path's delay; a stretch of zeros after it, while the
// other channel carries its signal, is a silent channel when it is longer than the limit or
// starts abruptly from a loud signal, whatever its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/processing/mls_processing.h"

namespace kv {
namespace {

// A channel of `total` samples: zeros, then +-`level` from `arrival` for `length` samples, with
// exact zeros over [deadFrom, deadTo).
std::vector<float> Channel(int32_t total, int32_t arrival, int32_t length, int32_t deadFrom = -1,
                           int32_t deadTo = -1, float level = 1.0f) {
  std::vector<float> c(size_t(total), 0.0f);
  for (int32_t i = arrival; i < arrival + length && i < total; ++i)
    c[size_t(i)] = (i % 3 == 0) ? -level : level;
  for (int32_t i = deadFrom; i >= 0 && i < deadTo && i < total; ++i) c[size_t(i)] = 0.0f;
  return c;
}

TEST(ChannelSilence, ZerosBeforeTheArrivalAreDelayAndZerosAfterItAreSilence) {
  constexpr int32_t kTotal = 200000, kFrames = 65535, kLimit = 4800, kArrival = 48000;
  struct Case {
    const char* name;
    std::vector<float> ref, in;
    bool silent;
  };
  const Case cases[] = {
      {"no lag", Channel(kTotal, 0, kFrames), Channel(kTotal, 0, kFrames), false},
      {"lag of 4,801 samples, past the limit", Channel(kTotal, 0, kFrames),
       Channel(kTotal, 4801, kFrames), false},
      {"lag of a second at 48 kHz", Channel(kTotal, 0, kFrames),
       Channel(kTotal, kArrival, kFrames), false},
      {"both channels late alike", Channel(kTotal, 30000, kFrames),
       Channel(kTotal, 30000, kFrames), false},
      {"the reference late", Channel(kTotal, 20000, kFrames), Channel(kTotal, 0, kFrames), false},
      {"lag and 4,800 dead samples after the arrival", Channel(kTotal, 0, kFrames),
       Channel(kTotal, 30000, kFrames, 40000, 44800), false},
      {"lag and 4,801 dead samples after the arrival", Channel(kTotal, 0, kFrames),
       Channel(kTotal, 30000, kFrames, 40000, 44801), true},
      {"lag and dead to the end", Channel(kTotal, 0, kFrames),
       Channel(kTotal, 30000, kFrames, 60000, kTotal), true},
      {"the reference dies", Channel(kTotal, 0, kFrames, 10000, kTotal),
       Channel(kTotal, 3000, kFrames), true},
      {"measurement channel dead throughout", Channel(kTotal, 0, kFrames),
       std::vector<float>(size_t(kTotal), 0.0f), true},
      {"arrival later than a second: counted from the start", Channel(kTotal, 0, kFrames),
       Channel(kTotal, kArrival + 1, kFrames), true},
      {"a lead on both, then a lag of a second", Channel(kTotal, 100, kFrames),
       Channel(kTotal, 100 + kArrival, kFrames), false},
      {"a lead on both, then a lag of a second and a sample", Channel(kTotal, 100, kFrames),
       Channel(kTotal, 101 + kArrival, kFrames), true},
      {"both silent", std::vector<float>(size_t(kTotal), 0.0f),
       std::vector<float>(size_t(kTotal), 0.0f), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        ChannelWentSilent(c.ref.data(), c.in.data(), kFrames, kTotal, kLimit, kArrival, 1.0f),
        c.silent)
        << c.name;
  // The judged stretch ends where the arrays do: a lagging channel's signal cut by the end of
  // the capture is not silence.
  const std::vector<float> ref = Channel(kTotal, 0, kFrames);
  const std::vector<float> in = Channel(kTotal, 40000, kFrames);
  EXPECT_FALSE(ChannelWentSilent(ref.data(), in.data(), kFrames, 90000, kLimit, kArrival, 1.0f));
  EXPECT_FALSE(ChannelWentSilent(ref.data(), in.data(), kFrames, 0, kLimit, kArrival, 1.0f));
}

// Dropouts shorter than the limit: a stretch of exact zeros right after a loud signal is a dead
// channel from 8 samples on, on either channel and on a channel that arrives late; zeros where
// a quiet or slow signal stays within a step of zero (a channel at its last bit, a slow zero
// crossing), or fewer than 8 of them, are the signal's own.
TEST(ChannelSilence, AnAbruptStretchOfZerosIsADropoutWhateverItsLength) {
  constexpr int32_t kTotal = 80000, kFrames = 65535, kLimit = 4800, kArrival = 10000;
  const auto loud = [&](int32_t arrival, int32_t deadFrom = -1, int32_t deadTo = -1) {
    return Channel(kTotal, arrival, kFrames, deadFrom, deadTo, 1000.0f);
  };
  // A cosine of `amplitude` steps at `hz` (48 kHz) rounded to whole steps: its zero crossings
  // stay at zero for many samples when it moves by less than a step there.
  const auto rounded = [&](double amplitude, double hz) {
    std::vector<float> c(size_t(kTotal), 0.0f);
    for (int32_t i = 0; i < kFrames; ++i)
      c[size_t(i)] = float(std::round(amplitude * std::cos(2.0 * M_PI * hz * i / 48000.0)));
    return c;
  };
  struct Case {
    std::string name;
    std::vector<float> ref, in;
    bool silent;
  };
  std::vector<Case> cases;
  for (int32_t dead : {8, 100, 4000, 4800})
    cases.push_back({"the measurement channel dead for " + std::to_string(dead) + " samples",
                     loud(0), loud(0, 30000, 30000 + dead), true});
  for (int32_t dead : {8, 4000})
    cases.push_back({"the reference dead for " + std::to_string(dead) + " samples",
                     loud(0, 20000, 20000 + dead), loud(0), true});
  cases.push_back({"a lag, then the last 4,000 samples of the period dead", loud(0),
                   loud(kArrival, kArrival + kFrames - 4000, kTotal), true});
  cases.push_back({"7 zeros after a loud signal", loud(0), loud(0, 30000, 30007), false});
  cases.push_back({"a channel at its last bit", loud(0), Channel(kTotal, 0, kFrames, 30000, 34000),
                   false});
  cases.push_back({"a 20 Hz cosine of 100 steps crossing zero slowly", loud(0),
                   rounded(100.0, 20.0), false});
  cases.push_back({"a 5 Hz cosine of 30 steps", rounded(30.0, 5.0), loud(0), false});
  for (const Case& c : cases)
    EXPECT_EQ(
        ChannelWentSilent(c.ref.data(), c.in.data(), kFrames, kTotal, kLimit, kArrival, 1.0f),
        c.silent)
        << c.name;
  // A quieter channel fading in with the other: its first 200 samples round to zero, so its
  // arrival comes 200 late and its end seems 200 early against the other's, a dropout; judged
  // from the signals' start at the lag the impulses lie apart (0), it is the other's signal,
  // quieter.
  std::vector<float> faded = loud(0);
  std::fill_n(faded.begin(), 200, 0.0f);
  const std::vector<float> ref = loud(0);
  EXPECT_TRUE(ChannelWentSilent(ref.data(), faded.data(), kFrames, kTotal, kLimit, kArrival, 1.0f));
  EXPECT_FALSE(
      ChannelWentSilent(ref.data(), faded.data(), kFrames, kTotal, kLimit, kArrival, 1.0f, 0));
  // At that lag a dropout of the quieter channel is still one.
  std::fill(faded.begin() + 30000, faded.begin() + 30008, 0.0f);
  EXPECT_TRUE(
      ChannelWentSilent(ref.data(), faded.data(), kFrames, kTotal, kLimit, kArrival, 1.0f, 0));
}

// The same rule on one channel of a tone played throughout (the distortion screens' captures,
// each channel measured on its own): judged from its arrival, a dropout of 8 zeros or more after
// the loud tone and a stretch past the limit are silence; fewer zeros, zeros where a quiet
// tone rounds to zero, the zeros before a late arrival and an unwired channel are not, unless
// the channel carried the tone before. A 24-bit step (1/256) judges a quiet 24-bit tone alike.
TEST(ChannelSilence, AToneChannelIsJudgedByTheSameRuleFromItsArrival) {
  constexpr int32_t kFrames = 32768, kLimit = 4800;
  // A sine of `amplitude` steps of `step` at `hz` (48 kHz) rounded to whole steps, from
  // `arrival`, with exact zeros over [deadFrom, deadTo).
  const auto tone = [&](double amplitude, double hz, float step, int32_t arrival = 0,
                        int32_t deadFrom = -1, int32_t deadTo = -1) {
    std::vector<float> c(size_t(kFrames), 0.0f);
    for (int32_t i = arrival; i < kFrames; ++i)
      c[size_t(i)] =
          step *
          float(std::round(amplitude * std::sin(2.0 * M_PI * hz * (i - arrival) / 48000.0 + 0.3)));
    for (int32_t i = std::max(deadFrom, 0); i < deadTo && i < kFrames; ++i) c[size_t(i)] = 0.0f;
    return c;
  };
  struct Case {
    std::string name;
    std::vector<float> channel;
    float step;
    bool carriedBefore;
    bool silent;
  };
  std::vector<Case> cases;
  for (const float step : {1.0f, 1.0f / 256.0f}) {
    const std::string bits = step == 1.0f ? "16-bit, " : "24-bit, ";
    for (int32_t dead : {8, 100, 4000, 4801})
      cases.push_back({bits + "dead for " + std::to_string(dead) + " frames",
                       tone(3000.0, 40.0, step, 0, 20000, 20000 + dead), step, false, true});
    cases.push_back(
        {bits + "dead to the end", tone(3000.0, 40.0, step, 0, 32000, kFrames), step, false, true});
    cases.push_back({bits + "dead for 7 frames", tone(3000.0, 1000.0, step, 0, 20000, 20007), step,
                     false, false});
    cases.push_back({bits + "whole", tone(3000.0, 40.0, step), step, false, false});
    cases.push_back({bits + "arriving 30,000 frames late", tone(3000.0, 40.0, step, 30000), step,
                     false, false});
    cases.push_back({bits + "late, then dead for 8 frames",
                     tone(3000.0, 40.0, step, 30000, 31000, 31008), step, false, true});
    cases.push_back({bits + "a 20 Hz tone of 40 steps crossing zero slowly", tone(40.0, 20.0, step),
                     step, false, false});
  }
  const std::vector<float> unwired(size_t(kFrames), 0.0f);
  cases.push_back({"unwired", unwired, 1.0f, false, false});
  cases.push_back({"silent after carrying the tone before", unwired, 1.0f, true, true});
  cases.push_back(
      {"whole after carrying the tone before", tone(3000.0, 40.0, 1.0f), 1.0f, true, false});
  for (const Case& c : cases)
    EXPECT_EQ(ToneChannelWentSilent(c.channel.data(), kFrames, kLimit, c.step, c.carriedBefore),
              c.silent)
        << c.name;
  // Only the frames the capture holds are judged.
  const std::vector<float> cut = tone(3000.0, 40.0, 1.0f, 0, 30000, kFrames);
  EXPECT_FALSE(ToneChannelWentSilent(cut.data(), 30000, kLimit, 1.0f));
  EXPECT_TRUE(ToneChannelWentSilent(cut.data(), 30008, kLimit, 1.0f));
  EXPECT_FALSE(ToneChannelWentSilent(cut.data(), 0, kLimit, 1.0f, true));
}

// The lag between the two channels' first samples that are not zero, and the refusal of one the
// capture does not hold, naming the late channel, the lag and the bound.
TEST(ChannelSilence, TheArrivalLagAndItsRefusalNameTheLateChannelAndTheBound) {
  const std::vector<float> early = Channel(1000, 10, 500);
  const std::vector<float> late = Channel(1000, 310, 500);
  const std::vector<float> none(1000, 0.0f);
  EXPECT_EQ(ArrivalLag(early.data(), late.data(), 1000), 300);
  EXPECT_EQ(ArrivalLag(late.data(), early.data(), 1000), -300);
  EXPECT_EQ(ArrivalLag(early.data(), late.data(), 300), 0);  // not arrived within the frames held
  EXPECT_EQ(ArrivalLag(none.data(), late.data(), 1000), 0);
  EXPECT_EQ(LateChannelText(140000, 132328),
            "The Measurement Channel Arrives 140000 Samples After The Reference Channel\n"
            "This Length Holds A Signal At Most 132328 Samples Late\n"
            "Set Delay Read To The Path's Delay Or Choose Another Length And Measure Again");
  EXPECT_EQ(LateChannelText(-2000, 1256),
            "The Reference Channel Arrives 2000 Samples After The Measurement Channel\n"
            "This Length Holds A Signal At Most 1256 Samples Late\n"
            "Set Delay Read To The Path's Delay Or Choose Another Length And Measure Again");
}

}  // namespace
}  // namespace kv
