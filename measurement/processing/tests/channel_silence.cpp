// The silence check of the MLS and sweep captures against hand-made channels: exact zeros
// before a channel's signal arrives are the path's delay; a stretch of zeros longer than the
// limit after it, while the other channel carries its signal, is a silent channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "measurement/processing/mls_processing.h"

namespace kv {
namespace {

// A channel of `total` samples: zeros, then +-1 from `arrival` for `length` samples, with exact
// zeros over [deadFrom, deadTo).
std::vector<float> Channel(int32_t total, int32_t arrival, int32_t length, int32_t deadFrom = -1,
                           int32_t deadTo = -1) {
  std::vector<float> c(size_t(total), 0.0f);
  for (int32_t i = arrival; i < arrival + length && i < total; ++i)
    c[size_t(i)] = (i % 3 == 0) ? -1.0f : 1.0f;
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
    EXPECT_EQ(ChannelWentSilent(c.ref.data(), c.in.data(), kFrames, kTotal, kLimit, kArrival),
              c.silent)
        << c.name;
  // The judged stretch ends where the arrays do: a lagging channel's signal cut by the end of
  // the capture is not silence.
  const std::vector<float> ref = Channel(kTotal, 0, kFrames);
  const std::vector<float> in = Channel(kTotal, 40000, kFrames);
  EXPECT_FALSE(ChannelWentSilent(ref.data(), in.data(), kFrames, 90000, kLimit, kArrival));
  EXPECT_FALSE(ChannelWentSilent(ref.data(), in.data(), kFrames, 0, kLimit, kArrival));
}

}  // namespace
}  // namespace kv
