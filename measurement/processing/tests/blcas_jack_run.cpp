// One "Start" of the BL/Cas screen through PortAudio on a private JACK server with its dummy
// driver, both outputs connected back to the inputs: the start index by its rule on the
// returned bytes, the record the halved, decimated tone of both channels, no stream problem.
// Without jackd the test fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "measurement/processing/blcas_capture.h"
#include "measurement/processing/blcas_capture_run.h"
#include "measurement/processing/tests/blcas_capture_fixture.h"
#include "measurement/processing/tests/jack_loopback.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "store/preferences.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

class BlCasJackRun : public testing::BlCasCaptureTest {
 protected:
  void SetUp() override {
    screenClass_ = "BlCasJackRunScreen";
    screenProc_ = testing::BlCasRunScreenProc;
    BlCasCaptureTest::SetUp();
    home_ = fs::temp_directory_path() / ("kv_blcas_jack_" + std::to_string(::getpid()));
    fs::create_directories(home_);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    server_ = std::make_unique<testing::PrivateJackServer>(home_);
    view_.screen = screen_;
    view_.sink = sink;
    testing::g_blCasRunView = &view_;
    Preferences.sampleWidth = 1;
    Preferences.integerSettings[kBlCasSampleRateIndex] = 5;  // 48000, the server's rate
    Preferences.integerSettings[kBlCasVolume] = 10;
    Prefs().blCasSkipTransitions.value = 2;
    WaveIoState.deviceBusy = 0;
  }
  void TearDown() override {
    AbandonBlCasCapture();
    plat::PumpMessages();
    testing::g_blCasRunView = nullptr;
    plat::ReleaseWaveDevices();
    server_.reset();
    fs::remove_all(home_);
    BlCasCaptureTest::TearDown();
  }
  fs::path home_;
  std::unique_ptr<testing::PrivateJackServer> server_;
  BlCasRunView view_;
};

TEST_F(BlCasJackRun, LoopBackRecordIsTheHalvedDecimatedTone) {
  ASSERT_TRUE(server_->Running()) << "jackd did not come up";
  ASSERT_TRUE(plat::RefreshWaveDevices());
  Preferences.waveInDevice = testing::JackDevice(true);
  Preferences.waveOutDevice = testing::JackDevice(false);
  ASSERT_GE(Preferences.waveInDevice, 0) << "no JACK capture device";
  ASSERT_GE(Preferences.waveOutDevice, 0) << "no JACK playback device";
  const double f = 100.0;
  for (int attempt = 0; attempt < testing::kJackRunAttempts; ++attempt) {
    plat::ClearMessageBoxRecord();
    messages.clear();
    testing::g_blCasProblemReports = 0;
    testing::PortLooper looper;
    ASSERT_TRUE(looper.Open());
    looper.Watch();
    BlCasTonePhase = 0.0;
    ASSERT_TRUE(StartBlCasCapture(view_, float(f)));
    ASSERT_TRUE(looper.Connected());
    EXPECT_TRUE(testing::ClientsMatchTheServer(looper, *server_));
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return !BlCasCaptureUnderWay(); }, 60000));
    if (plat::ShownMessageBoxes().empty() && messages.empty()) break;
    testing::LogRefusedAttempt(attempt, !messages.empty() ? messages.front()
                                                          : plat::ShownMessageBoxes().front().text);
  }
  ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  ASSERT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(testing::g_blCasProblemReports, 0);

  // The rule on the returned bytes: both channels, 32-bit words read as /65,536, every 6th
  // sum / 150; the third rising crossing's first count (Skip 2), one value before it.
  const std::span<const uint8_t> bytes = LastBlCasCapture();
  ASSERT_GE(bytes.size(), size_t(kBlCasAnalysedFrames) * 8);
  std::vector<double> d;
  for (int32_t j = 0; j * 6 + 5 < kBlCasAnalysedFrames; ++j) {
    int32_t w[2];
    std::memcpy(w, bytes.data() + size_t(j * 6 + 5) * 8, 8);
    d.push_back((w[0] / 65536.0 + w[1] / 65536.0) / 150.0);
  }
  int32_t count = 0, start = -1;
  for (size_t i = 1; i + 1 < d.size() && start < 0; ++i)
    if (d[i - 1] < 0.0 && d[i + 1] > 0.0 && ++count > 2) start = int32_t(i) - 1;
  ASSERT_GE(start, 0);
  EXPECT_EQ(plat::GetWindowText(screen_), "I = " + std::to_string(start) + ", False_T = 2");

  // The record: the tone of both channels (amplitude 10 x 83,386 x 256 / 65,536 each) halved
  // and / 150, a sine of 100 Hz at 8 kHz crossing upward between values 1 and 2.
  const double amplitude = 2.0 * 10.0 * 83386.0 * 256.0 / 65536.0 / 300.0;
  const float* r = BlCasMeasuredExcursion();
  ASSERT_LT(r[1], 0.0f);
  ASSERT_GT(r[2], 0.0f);
  const double crossing = 1.0 + r[1] / (r[1] - r[2]);
  for (int32_t k = 0; k < kBlCasRecordLength; ++k)
    ASSERT_NEAR(r[k], amplitude * std::sin(2.0 * M_PI * f * (k - crossing) / 8000.0), 0.02 * amplitude)
        << k;
}

}  // namespace
}  // namespace kv
