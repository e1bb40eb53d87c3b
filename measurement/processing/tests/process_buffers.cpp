// The post-processing buffers against complex identities computed here in
// double precision: sums, the ratio, the merge point, delay and level, the
// diffraction round trip, the copy into the driver and the phase
// difference; and every refusal, which changes nothing.
#include "measurement/processing/process_buffers.h"

#include <cstring>
#include <memory>
#include <vector>

#include "measurement/processing/tests/post_processing_fixture.h"
#include "records/room_store.h"

namespace kv::testing {
namespace {

// Checks the operations on the numbered buffers by filling them with known curves, running one
// operation and recomputing its result from the same formula in double precision. Buffers 1 to 5
// act as sources and buffer 6 is the master that sums, ratios and merges write. Successful calls
// return a null pointer, refused ones a text.
class ProcessBuffersTest : public PostProcessingTest {
 protected:
  // Buffer n = a distinct complex curve.
  static Complex Sample(int32_t n, int32_t i) {
    // The magnitude starts at 0.3 for buffer 1 and only grows, so no ratio or logarithm meets a
    // zero. Level and phase slope both depend on n, so a mixed-up buffer shows.
    return std::polar(0.2 + 0.1 * n + 0.001 * i, 0.01 * n * i - 0.3 * n);
  }
  void FillBuffers() {
    // Only the grid points are written; the words behind them, such as the shown flag and the pen
    // colours, keep their values.
    for (int32_t n = 1; n <= 6; ++n)
      for (int32_t i = 0; i < kGridPoints; ++i) {
        BufferReal(n)[i] = float(Sample(n, i).real());
        BufferImag(n)[i] = float(Sample(n, i).imag());
      }
  }
  static Complex At(int32_t n, int32_t i) { return {BufferReal(n)[i], BufferImag(n)[i]}; }
};

TEST_F(ProcessBuffersTest, SignedSumAndRatioIntoTheMaster) {
  FillBuffers();
  // Entry 0 stands for buffer 1, so this is 1 - 2 + 3 - 5, with buffer 4 left out.
  const int32_t plus[5] = {1, 0, 1, 0, 0}, minus[5] = {0, 1, 0, 0, 1};
  SumIntoMaster(plus, minus);
  for (int32_t i = 0; i < kGridPoints; i += 11) {
    const Complex want = Sample(1, i) - Sample(2, i) + Sample(3, i) - Sample(5, i);
    EXPECT_NEAR(std::abs(At(6, i) - want), 0.0, 1e-6) << i;
  }
  // The sum is still in the master here, so the ratio has to replace it and not add to it.
  RatioIntoMaster();
  EXPECT_EQ(BufferReal(6)[kShownWord], 1.0f);
  for (int32_t i = 0; i < kGridPoints; i += 11) {
    const Complex want = Sample(1, i) / Sample(2, i);
    EXPECT_NEAR(std::abs(At(6, i) / want - 1.0), 0.0, 1e-4) << i;
  }
}

TEST_F(ProcessBuffersTest, MergeTakesAUpToTheMergePointAndBFromIt) {
  FillBuffers();
  const struct {
    double hz;
    int32_t k;
  } cases[] = {{1.0, 0}, {0.5, 0}, {1000.0, -1}, {200000.0, 749}};
  // A merge writes the master alone, so buffers 4 and 2 serve every case without a refill. At 0.5
  // and 1 Hz the index is 0 and the whole curve comes from B; at 200 kHz it is 749, leaving B only
  // the last point.
  for (const auto& c : cases) {
    int32_t k = c.k;
    if (k < 0) {  // the grid index before the first point above 1 kHz
      k = 0;
      while (FrequencyGrid[k + 1] <= 1000.0f) ++k;
    }
    EXPECT_EQ(MergeIndex(c.hz), k) << c.hz;
    ASSERT_EQ(MergeIntoMaster(4, 2, c.hz), nullptr);
    for (int32_t i = 0; i < kGridPoints; ++i)
      ASSERT_EQ(At(6, i), At(i < k ? 4 : 2, i)) << c.hz << " " << i;
    // Word 751 lies behind the curve and is expected from B, whatever the merge point.
    EXPECT_EQ(BufferReal(6)[751], BufferReal(2)[751]);
  }
}

TEST_F(ProcessBuffersTest, DelayAndLevel) {
  FillBuffers();
  ASSERT_EQ(AddDelay(3, 1.0), nullptr);
  ASSERT_EQ(AddLevel(5, -3.5), nullptr);
  ASSERT_EQ(AddLevel(6, 3.5), nullptr);
  for (int32_t i = 0; i < kGridPoints; i += 7) {
    const double f = FrequencyGrid[i];
    // Dividing by the original curve leaves only what the delay added. 1 ms turns the phase by
    // -360 * f * 0.001 = -0.36 f degrees, which is -360 at 1 kHz, hence the folded comparison.
    const Complex turn = At(3, i) / Sample(3, i);
    EXPECT_NEAR(std::abs(turn), 1.0, 1e-5);
    EXPECT_NEAR(AngleDiff(std::arg(turn) * 180 / kPi, -0.36 * f), 0.0, 1e-3) << f;
    EXPECT_NEAR(20 * std::log10(std::abs(At(5, i) / Sample(5, i))), -3.5, 1e-5);
    EXPECT_NEAR(20 * std::log10(std::abs(At(6, i) / Sample(6, i))), 3.5, 1e-5);
  }
}

TEST_F(ProcessBuffersTest, DiffractionAddedThenSubtractedReturnsTheBuffer) {
  FillBuffers();
  // The rings hold the next slot to write, so the curve in use is the one before it: 2 gives level
  // row 1, 3 gives phase row 7.
  DiffractionNextSlots[0] = 2;  // level slot 1
  DiffractionNextSlots[1] = 3;  // phase slot 5 + 2
  for (int32_t i = 0; i < kGridPoints; ++i) {
    DiffractionCurveStore[1][i] = float(3.0 * std::sin(i * 0.02));
    DiffractionCurveStore[7][i] = float(40.0 * std::cos(i * 0.01));
  }
  ASSERT_EQ(AddDiffraction(2, false), nullptr);
  for (int32_t i = 0; i < kGridPoints; i += 13) {
    // The divisor has to be 57.288, as in the code under test: with the exact 57.2958, 40 degrees
    // would come out 9.5e-5 radians off, beyond the tolerance at the first point.
    const Complex d = std::polar(std::pow(10.0, 0.05 * DiffractionCurveStore[1][i]),
                                 DiffractionCurveStore[7][i] / 57.288);
    EXPECT_NEAR(std::abs(At(2, i) - Sample(2, i) * d), 0.0, 1e-5) << i;
  }
  ASSERT_EQ(AddDiffraction(2, true), nullptr);
  for (int32_t i = 0; i < kGridPoints; ++i)
    EXPECT_NEAR(std::abs(At(2, i) - Sample(2, i)), 0.0, 1e-5) << i;
  // Applying the curve only reads the ring and must not advance it.
  EXPECT_EQ(DiffractionNextSlots[0], 2);
}

TEST_F(ProcessBuffersTest, CopyToDestinationZeroWritesDriverSlotsAndRoom) {
  FillBuffers();
  auto room = std::make_unique<RoomCorrectionRecord>();
  // The global only borrows the record, so it is set back to null before the owner goes out of
  // scope.
  RoomCorrection = room.get();
  RoomCorrection->leftChannel = 1;
  RoomCorrection->rightChannel = 0;
  RoomCorrection->bothChannels = 0;
  // Only the left channel is chosen: row 0 receives the level, and row 5 must keep this marker.
  std::fill_n(RoomCorrection->curves[5], 750, 7.0f);
  CurveRings[kGroupSpl] = 3;
  CurveRings[kGroupPhase] = 3;
  ASSERT_EQ(CopyMaster(0), nullptr);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const Complex m = Sample(6, i);
    // The driver's level carries a 90 dB offset that the slots and the room curve lack: the first
    // point's magnitude of 0.8 is 88.06 dB there and -1.94 dB here.
    const double db = 90 + 20 * std::log10(std::abs(m));
    EXPECT_NEAR(driver_->curves.spl_db[i], db, 1e-4);
    EXPECT_NEAR(driver_->curves.spl_phase[i], std::arg(m) * 57.288, 1e-3);
    EXPECT_LE(std::abs(driver_->curves.spl_phase[i]), 180.0f);
    EXPECT_NEAR(MeasurementCurveSlots[2][i], db - 90, 1e-4);
    EXPECT_NEAR(MeasurementCurveSlots[12][i], driver_->curves.spl_phase[i], 1e-6);
    EXPECT_NEAR(RoomCorrection->curves[0][i], db - 90, 1e-4);
  }
  EXPECT_EQ(RoomCorrection->curves[5][0], 7.0f);
  RoomCorrection = nullptr;
  // Into a buffer: a whole copy, shown, pens 0 and 1.
  ASSERT_EQ(CopyMaster(4), nullptr);
  EXPECT_EQ(At(4, 300), At(6, 300));
  EXPECT_EQ(BufferReal(4)[kShownWord], 1.0f);
}

TEST_F(ProcessBuffersTest, PhaseDifferenceUnwrapsJumpsAbove270Only) {
  // A phase jump of 300 degrees is a wrap; one of 200 is kept (the offset
  // of the earlier wrap still applies).
  std::vector<float> p = {170, -130, -120, 80, 90};
  // From 170 to -130 is a fall of 300, so 360 is added from there on: 230, 240. The rise of 200 to
  // 80 adds no correction, and 80 + 360 gives 440.
  UnwrapPhase270(p.data(), int32_t(p.size()));
  EXPECT_EQ(p, (std::vector<float>{170, 230, 240, 440, 450}));

  FillBuffers();
  ASSERT_EQ(PhaseDifference(1, 3), nullptr);
  EXPECT_EQ(ProcessBuffers[12][kShownWord], 1.0f);
  for (int32_t i = 0; i < kGridPoints; i += 9) {
    const double want = std::arg(Sample(1, i) / Sample(3, i)) * 57.288;
    // Wraps of 360 on phases of 57.288 degrees to the radian differ from
    // the true turn by 0.05 degrees each.
    EXPECT_NEAR(AngleDiff(ProcessBuffers[13][i], want), 0.0, 0.15) << i;
    // The folded comparison above cannot see a whole extra turn, so the upper bound is checked
    // separately.
    EXPECT_LE(ProcessBuffers[13][i], 360.0f);
  }
  ClearPhaseDifference();
  EXPECT_EQ(ProcessBuffers[12][kShownWord], 0.0f);
}

TEST_F(ProcessBuffersTest, RefusalsChangeNothing) {
  FillBuffers();
  const struct {
    const char* name;
    std::function<const char*()> run;
    const char* text;
  } cases[] = {
      {"merge A 0", [] { return MergeIntoMaster(0, 2, 500); }, kMerge1Text},
      {"merge A 6", [] { return MergeIntoMaster(6, 2, 500); }, kMerge1Text},
      {"merge B 6", [] { return MergeIntoMaster(1, 6, 500); }, kMerge2Text},
      {"level 7", [] { return AddLevel(7, 3); }, kSaveDestinationText},
      {"level -1", [] { return AddLevel(-1, 3); }, kSaveDestinationText},
      {"delay 7", [] { return AddDelay(7, 1); }, kSaveDestinationText},
      {"add 7", [] { return AddDiffraction(7, false); }, kAddDestinationText},
      {"subtract 7", [] { return AddDiffraction(7, true); }, kSubtractDestinationText},
      {"copy 6", [] { return CopyMaster(6); }, kSaveDestinationText},
      {"phase 1 of 0", [] { return PhaseDifference(0, 2); }, kPhase1Text},
      {"phase 2 of 6", [] { return PhaseDifference(1, 6); }, kPhase2Text},
  };
  for (const auto& c : cases) {
    std::vector<float> before;
    // 760 words per row take in the flags and pen colours behind the curve, so a refusal that
    // touched only those would show as well.
    for (int32_t a = 0; a < 18; ++a) before.insert(before.end(), ProcessBuffers[a], ProcessBuffers[a] + 760);
    const DriverRecordCurves curves = driver_->curves;
    // The texts are compared by content, and a null from a call that wrongly succeeded fails the
    // check without a crash.
    EXPECT_STREQ(c.run(), c.text) << c.name;
    std::vector<float> after;
    for (int32_t a = 0; a < 18; ++a) after.insert(after.end(), ProcessBuffers[a], ProcessBuffers[a] + 760);
    EXPECT_EQ(before, after) << c.name;
    EXPECT_EQ(std::memcmp(&curves, &driver_->curves, sizeof curves), 0) << c.name;
  }
}

TEST_F(ProcessBuffersTest, ClearedBufferAndClearAllKeepThePenColours) {
  FillBuffers();
  ClearBuffer(3);
  EXPECT_EQ(BufferReal(3)[100], 0.0f);
  EXPECT_EQ(BufferReal(3)[751], 255.0f);
  EXPECT_EQ(BufferImag(3)[751], 192.0f);
  // A marker in the phase difference, which clearing all six buffers must leave alone.
  ProcessBuffers[13][5] = 42.0f;
  ClearAllBuffers();
  for (int32_t n = 1; n <= 6; ++n) EXPECT_EQ(BufferReal(n)[kShownWord], 0.0f);
  EXPECT_EQ(ProcessBuffers[13][5], 42.0f);  // the phase difference stays
  EXPECT_EQ(ProcessBuffers[13][751], 192.0f);
}

}  // namespace
}  // namespace kv::testing
