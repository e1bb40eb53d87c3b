// "Start" of the BL/Cas screen through the virtual loopback device: the tone played and
// captured, the reference input silent, the device under test the test's own driver
// integration (velocity out) through the device's processor seam. The record against the
// test's decimated velocity, "Find System Gain" against the scale of the chain, the two sample
// formats, the stream faults and the refused settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "measurement/processing/blcas_capture.h"
#include "measurement/processing/blcas_capture_run.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/tests/blcas_capture_fixture.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "store/preferences.h"

namespace kv {
namespace {

// The test's driver: the linear free-air driver that the driver record's texts describe (as
// the fit's model reads them), driven by the played value times `voltsPerFullScale` held over
// each device sample, integrated by classic Runge-Kutta at eight steps per sample; it
// measures the velocity times `scale` and logs every velocity it measured.
struct TestDriverIntegration {
  double re, le, bl, mms, rms, c0;
  double voltsPerFullScale = 25.6;  // the 16-bit tone at volume 10 is 2.5 V
  double scale = 0.5;               // full scale per m/s
  double x = 0, v = 0, i = 0;
  std::shared_ptr<std::vector<double>> log = std::make_shared<std::vector<double>>();
  std::shared_ptr<std::mutex> logLock = std::make_shared<std::mutex>();

  void operator()(const double* played, double* measured, uint32_t frames, uint32_t rate) {
    const double h = 1.0 / (8.0 * rate);
    auto rates = [this](const double s[3], double u, double d[3]) {
      d[0] = s[1];
      d[1] = (bl * s[2] - s[0] / c0 - rms * s[1]) / mms;
      d[2] = (u - re * s[2] - bl * s[1]) / le;
    };
    std::lock_guard<std::mutex> hold(*logLock);
    for (uint32_t n = 0; n < frames; ++n) {
      const double u = played[n] * voltsPerFullScale;
      double y[3] = {x, v, i};
      for (int sub = 0; sub < 8; ++sub) {
        double k1[3], k2[3], k3[3], k4[3], w[3];
        rates(y, u, k1);
        for (int q = 0; q < 3; ++q) w[q] = y[q] + 0.5 * h * k1[q];
        rates(w, u, k2);
        for (int q = 0; q < 3; ++q) w[q] = y[q] + 0.5 * h * k2[q];
        rates(w, u, k3);
        for (int q = 0; q < 3; ++q) w[q] = y[q] + h * k3[q];
        rates(w, u, k4);
        for (int q = 0; q < 3; ++q) y[q] += h / 6.0 * (k1[q] + 2 * k2[q] + 2 * k3[q] + k4[q]);
      }
      x = y[0];
      v = y[1];
      i = y[2];
      log->push_back(v);
      measured[n] = v * scale;
    }
  }
};

// The start by its rule on a series of known values: the (skip + 1)-th index i with
// d[i - 1] < 0 < d[i + 1], one before it; -1 without.
int32_t StartByRule(const std::vector<double>& d, int32_t skip) {
  int32_t count = 0;
  for (size_t i = 1; i + 1 < d.size(); ++i)
    if (d[i - 1] < 0.0 && d[i + 1] > 0.0 && ++count > skip) return int32_t(i) - 1;
  return -1;
}

class BlCasCaptureRunTest : public testing::BlCasCaptureTest {
 protected:
  void SetUp() override {
    screenClass_ = "BlCasCaptureRunScreen";
    screenProc_ = testing::BlCasRunScreenProc;
    BlCasCaptureTest::SetUp();
    view_.screen = screen_;
    view_.sink = sink;
    testing::g_blCasRunView = &view_;
    testing::g_blCasProblemReports = 0;
    Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
    Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
    Preferences.sampleWidth = 0;
    Preferences.integerSettings[kBlCasSampleRateIndex] = 5;  // 48000
    Preferences.integerSettings[kBlCasVolume] = 10;  // volume
    Prefs().blCasSkipTransitions.value = 0;                          // Skip
    Prefs().blCasSaveLinear = 1;                              // Save Linear
    Prefs().blCasLinearVin.value = 2.5f;                       // Linear Vin
    WaveIoState.deviceBusy = 0;
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    dut_.leftChannel = plat::VirtualLeftChannel::Silent;
    plat::SetVirtualDutSettings(dut_);
    // The driver the record's texts describe, as the fit's model reads them.
    const testing::ReferenceModel m = testing::FitFreeAirReference(driver);
    model_.re = m.re;
    model_.le = m.le;
    model_.bl = m.bl;
    model_.mms = m.mms;
    model_.c0 = m.cas0;
    model_.rms = m.rms;
    BlCasToneFrequency = [] { return 40.0; };
  }
  void TearDown() override {
    AbandonBlCasCapture();
    plat::PumpMessages();
    testing::g_blCasRunView = nullptr;
    plat::SetVirtualDutProcessor({});
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    BlCasCaptureTest::TearDown();
  }

  // One "Start" at `frequency` and its completions; true when it ran to its end.
  bool Start(float frequency) {
    BlCasTonePhase = 0.0;
    if (!StartBlCasCapture(view_, frequency)) return false;
    return plat::uitest::PumpUntil([] { return !BlCasCaptureUnderWay(); }, 30000);
  }

  // The record the test's logged velocities give: channel 2 the velocity at its scale in
  // capture units (16-bit full scale 32768, the 24-bit container read alike), decimated,
  // halved from the start by the rule.
  std::vector<double> ExpectedRecord(const TestDriverIntegration& d, uint32_t rate,
                                     int32_t* start) const {
    const int32_t step = rate == 48000 ? 6 : 12;
    std::vector<double> dec;
    for (int32_t j = 0; j * step + step - 1 < kBlCasAnalysedFrames; ++j)
      dec.push_back((*d.log)[size_t(j * step + step - 1)] * d.scale * 32768.0 / 150.0);
    *start = StartByRule(dec, 0);
    std::vector<double> record;
    for (int32_t k = 0; k < kBlCasRecordLength && *start >= 0; ++k)
      record.push_back(0.5 * dec[size_t(*start + k)]);
    return record;
  }

  TestDriverIntegration model_{};
  plat::VirtualDutSettings dut_;
  BlCasRunView view_;
};

// The record is the test's decimated velocity within 0.5 % of its peak, from the start by the
// rule; "Find System Gain" on it, copied as the low Reference, gives the gain that makes the
// model's 17.5 x velocity the record: the chain's scale, 0.5 x 32768 / (150 x 2 x 17.5).
TEST_F(BlCasCaptureRunTest, RecordFollowsTheDriversVelocityAndTheGainTheChainsScale) {
  TestDriverIntegration d = model_;
  plat::SetVirtualDutProcessor(d);
  ASSERT_TRUE(Start(40.0f));
  EXPECT_TRUE(messages.empty()) << messages[0];
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  ASSERT_GE(d.log->size(), size_t(kBlCasAnalysedFrames));
  int32_t start = -1;
  const std::vector<double> expected = ExpectedRecord(d, 48000, &start);
  ASSERT_GE(start, 0);
  EXPECT_EQ(plat::GetWindowText(screen_), "I = " + std::to_string(start) + ", False_T = 0");
  double peak = 0.0;
  for (const double e : expected) peak = std::max(peak, std::fabs(e));
  ASSERT_GT(peak, 5.0);
  for (int32_t k = 0; k < kBlCasRecordLength; ++k) {
    ASSERT_NEAR(BlCasMeasuredExcursion()[k], expected[size_t(k)], 0.005 * peak) << k;
    ASSERT_EQ(BlCasCurves[kBlCasCaptureSlot][k], BlCasMeasuredExcursion()[k]);
  }
  EXPECT_EQ(BlCasCurves[kBlCasCaptureSlot][kBlCasRecordLength], 1.0f);

  // The TEST file as the low Reference, the driver's true linear values in the record.
  ASSERT_TRUE(std::filesystem::copy_file(PathOf(kBlCasLowTestFile), PathOf(kBlCasLowReferenceFile)));
  ASSERT_TRUE(FindBlCasSystemGain(sink)) << (messages.empty() ? "" : messages[0]);
  const double chain = 0.5 * 32768.0 / (150.0 * 2.0 * 17.5);
  EXPECT_NEAR(Prefs().blCasSystemGain, chain, 0.01 * chain);
  std::printf("system gain %.4f, the chain's scale %.4f\n", double(Prefs().blCasSystemGain), chain);
  // With that gain the model's linear record at Linear Vin has the low record's level.
  BlCasRecord model;
  ASSERT_TRUE(BlCasLinearModelRecord(sink, 2.5, model));
  const BlCasRecord low = SmoothBlCasRecord(BlcCaptureImage);
  double modelPeak = 0.0, lowPeak = 0.0;
  for (size_t k = 1; k < 749; ++k) {
    modelPeak = std::max(modelPeak, std::fabs(double(Prefs().blCasSystemGain) * model[k]));
    lowPeak = std::max(lowPeak, double(std::fabs(low[k])));
  }
  EXPECT_NEAR(modelPeak, lowPeak, 0.01 * lowPeak);
}

// One signal in 16 and in 24 bits (96 kHz): the records lie within 0.2 dB (the tone itself is
// 0.15 dB louder in 24 bits: 83,386 x 256 / 65,536 against 320 per volume step).
TEST_F(BlCasCaptureRunTest, SixteenAndTwentyFourBitsRecordAlike) {
  Preferences.integerSettings[kBlCasSampleRateIndex] = 6;  // 96000
  double peaks[2] = {0.0, 0.0};
  for (const int32_t width : {0, 1}) {
    Preferences.sampleWidth = width;
    plat::SetVirtualDutProcessor(TestDriverIntegration(model_));
    ASSERT_TRUE(Start(40.0f));
    ASSERT_TRUE(messages.empty()) << messages[0];
    for (int32_t k = 1; k < 749; ++k)
      peaks[width] = std::max(peaks[width], double(std::fabs(BlCasMeasuredExcursion()[k])));
  }
  ASSERT_GT(peaks[0], 5.0);
  EXPECT_LT(std::fabs(20.0 * std::log10(peaks[1] / peaks[0])), 0.2);
  std::printf("24 bits against 16 bits: %+.3f dB\n", 20.0 * std::log10(peaks[1] / peaks[0]));
}

// The virtual device's faults refuse the capture with the measurement pages' messages;
// nothing is stored, the sound card is free again and the next "Start" works.
TEST_F(BlCasCaptureRunTest, StreamFaultsRefuseTheCaptureAndStoreNothing) {
  char lost[128];
  plat::WaveInGetErrorText(plat::WaveError::DeviceLost, lost, sizeof lost);
  const struct {
    const char* name;
    void (*fault)(plat::VirtualDutSettings&);
    std::string message;
  } cases[] = {
      {"underrun", [](plat::VirtualDutSettings& s) { s.underrunAtFrame = 5000; },
       "The Sound Card Lost Samples During The Measurement (Underruns 1, Overruns 0)\nNothing Was "
       "Stored: Measure Again"},
      {"overrun", [](plat::VirtualDutSettings& s) { s.overrunAtFrame = 5000; },
       "The Sound Card Lost Samples During The Measurement (Underruns 0, Overruns 1)\nNothing Was "
       "Stored: Measure Again"},
      {"dead channel", [](plat::VirtualDutSettings& s) { s.deadChannelFromFrame = 10000; },
       kMlsSilentChannelText},
      // A dropout far shorter than 100 ms (21 ms) at the end of the frames analysed.
      {"the last 1,000 frames analysed dead",
       [](plat::VirtualDutSettings& s) { s.deadChannelFromFrame = kBlCasAnalysedFrames - 1000; },
       kMlsSilentChannelText},
      {"lost device", [](plat::VirtualDutSettings& s) { s.lostAtFrame = 20000; }, lost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    messages.clear();
    plat::VirtualDutSettings dut = dut_;
    c.fault(dut);
    plat::SetVirtualDutSettings(dut);
    ASSERT_TRUE(Start(40.0f));
    const std::vector<std::string> shown = [&] {
      std::vector<std::string> all = messages;
      for (const auto& box : plat::ShownMessageBoxes()) all.push_back(box.text);
      return all;
    }();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.message);
    EXPECT_TRUE(NothingStored());
    EXPECT_EQ(WaveIoState.deviceBusy, 0);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
  }
  plat::ClearMessageBoxRecord();
  plat::SetVirtualDutSettings(dut_);
  ASSERT_TRUE(Start(40.0f));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(BlCasCurves[kBlCasCaptureSlot][kBlCasRecordLength], 1.0f);
}

// "Start" refuses a rate other than 48 or 96 kHz and a skip count outside 0..20 before it
// opens a device, and does nothing while the sound card is in use.
TEST_F(BlCasCaptureRunTest, StartRefusesItsSettingsBeforeOpeningADevice) {
  const struct {
    int32_t rateIndex, skip;
    const char* message;
  } cases[] = {{4, 2, kBlCasRateText}, {7, 2, kBlCasRateText}, {5, 21, kBlCasSkipText},
               {6, -1, kBlCasSkipText}};
  for (const auto& c : cases) {
    messages.clear();
    Preferences.integerSettings[kBlCasSampleRateIndex] = c.rateIndex;
    Prefs().blCasSkipTransitions.value = c.skip;
    EXPECT_FALSE(StartBlCasCapture(view_, 40.0f));
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
    EXPECT_EQ(WaveIoState.deviceBusy, 0);
  }
  messages.clear();
  Preferences.integerSettings[kBlCasSampleRateIndex] = 5;
  Prefs().blCasSkipTransitions.value = 20;
  WaveIoState.deviceBusy = 1;
  EXPECT_FALSE(StartBlCasCapture(view_, 40.0f));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  WaveIoState.deviceBusy = 0;
}

}  // namespace
}  // namespace kv
