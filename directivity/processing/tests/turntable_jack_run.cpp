// The turntable's "Run MLS" through PortAudio on a private JACK server with its dummy driver,
// the program's playback ports connected back to its capture ports once the run has opened
// them: the reference and measurement impulses at one index, of equal height, the reference
// filed in the impulse set, and no stream problem. Without jackd the test fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "directivity/processing/turntable_acquisition.h"
#include "directivity/processing/turntable_link.h"
#include "measurement/processing/tests/jack_loopback.h"
#include "measurement/processing/tests/mls_run_fixture.h"
#include "records/turntable_ir_set.h"

namespace kv {
namespace {

using testing::JackDevice;
using testing::PortLooper;
using testing::PrivateJackServer;
namespace fs = std::filesystem;

int g_extracted = 0;
int g_failed = 0;

// The acquisition attached to the run fixture's page, its hooks counted.
class TurntableRunTest : public testing::MlsRunTest {
 protected:
  void SetUp() override {
    MlsRunTest::SetUp();
    ResetTurntableState();
    AttachTurntableAcquisition(page_, recording_.get());
    g_extracted = g_failed = 0;
    TurntableAcquisition.extracted = [](plat::Hwnd) { ++g_extracted; };
    TurntableAcquisition.failed = [](plat::Hwnd) { ++g_failed; };
  }
  void TearDown() override {
    TurntableAcquisition = TurntableAcquisitionHooks{};
    AttachTurntableAcquisition(page_, nullptr);
    MlsRunTest::TearDown();
  }
};

class TurntableJackRun : public TurntableRunTest {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("kv_turntable_jack_" + std::to_string(::getpid()));
    fs::create_directories(home_);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    server_ = std::make_unique<PrivateJackServer>(home_);
    TurntableRunTest::SetUp();
  }
  void TearDown() override {
    TurntableRunTest::TearDown();
    plat::ReleaseWaveDevices();
    server_.reset();
    fs::remove_all(home_);
  }
  fs::path home_;
  std::unique_ptr<PrivateJackServer> server_;
};

TEST_F(TurntableJackRun, RefAndInComeBackAlikeThroughPortAudio) {
  ASSERT_TRUE(server_->Running()) << "jackd did not come up";
  ASSERT_TRUE(plat::RefreshWaveDevices());
  Preferences.waveInDevice = JackDevice(true);
  Preferences.waveOutDevice = JackDevice(false);
  ASSERT_GE(Preferences.waveInDevice, 0) << "no JACK capture device";
  ASSERT_GE(Preferences.waveOutDevice, 0) << "no JACK playback device";
  MlsSettings.length = 3;  // order 16
  for (int attempt = 0; attempt < testing::kJackRunAttempts; ++attempt) {
    plat::ClearMessageBoxRecord();
    testing::g_problemReports = 0;
    g_extracted = g_failed = 0;
    PortLooper looper;
    ASSERT_TRUE(looper.Open());
    looper.Watch();
    ASSERT_EQ(StartTurntableMlsRun(page_), 0);
    EXPECT_EQ(WaveIoState.deviceBusy, 1);
    ASSERT_TRUE(looper.Connected());
    EXPECT_TRUE(testing::ClientsMatchTheServer(looper, *server_));
    ASSERT_TRUE(WaitForEnd(30000));
    if (plat::ShownMessageBoxes().empty()) break;
    testing::LogRefusedAttempt(attempt, plat::ShownMessageBoxes().front().text);
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  EXPECT_EQ(g_extracted, 1);
  EXPECT_EQ(g_failed, 0);
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  ASSERT_GT(MlsRun.refPeakIndex, 0);
  EXPECT_EQ(MlsRun.inPeakIndex, MlsRun.refPeakIndex);
  const double ref = ImpulseRefChannel[60];
  const double in = ImpulseInChannel[60];
  ASSERT_GT(std::fabs(ref), 100.0);
  EXPECT_NEAR(in / ref, 1.0, 1e-3);
  EXPECT_EQ(TurntableIrSet->reference[60], ImpulseRefChannel[60]);
  EXPECT_EQ(testing::g_problemReports, 0);
}

// The acquisition on the virtual loopback device, without a server.
using TurntableDeviceRun = TurntableRunTest;

// The device refuses to open: its text, nothing stored, the sound card free.
TEST_F(TurntableDeviceRun, ADeviceThatFailsLeavesNothingStoredAndTheSoundCardFree) {
  plat::VirtualDutSettings dut;
  dut.failInputOpen = 2;
  plat::SetVirtualDutSettings(dut);
  TurntableIrSet->reference[60] = 123.0f;
  EXPECT_EQ(StartTurntableMlsRun(page_), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  EXPECT_FALSE(MlsRunUnderWay());
  EXPECT_EQ(TurntableIrSet->reference[60], 123.0f);
  // A device lost during the capture: its message, then the page's failure hook.
  plat::ClearMessageBoxRecord();
  dut = plat::VirtualDutSettings{};
  dut.lostAtFrame = 1000;
  plat::SetVirtualDutSettings(dut);
  ASSERT_EQ(StartTurntableMlsRun(page_), 0);
  ASSERT_TRUE(WaitForEnd(30000));
  EXPECT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(g_failed, 1);
  EXPECT_EQ(g_extracted, 0);
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  EXPECT_EQ(TurntableIrSet->reference[60], 123.0f);
}

}  // namespace
}  // namespace kv
