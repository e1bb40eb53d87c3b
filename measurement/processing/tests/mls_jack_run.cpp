// "Run MLS" through PortAudio on a private JACK server with its dummy
// driver, the program's playback ports connected back to its capture ports
// once the run has opened them: both impulses at the same index, of equal
// height, and no stream problem. Without jackd the test fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "measurement/processing/tests/jack_loopback.h"
#include "measurement/processing/tests/mls_run_fixture.h"

namespace kv {
namespace {

using testing::JackDevice;
using testing::PortLooper;
using testing::PrivateJackServer;
namespace fs = std::filesystem;

class MlsJackRun : public testing::MlsRunTest {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("kv_mls_jack_" + std::to_string(::getpid()));
    fs::create_directories(home_);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    server_ = std::make_unique<PrivateJackServer>(home_);
    MlsRunTest::SetUp();
  }
  void TearDown() override {
    MlsRunTest::TearDown();
    plat::ReleaseWaveDevices();
    server_.reset();
    fs::remove_all(home_);
  }
  fs::path home_;
  std::unique_ptr<PrivateJackServer> server_;
};

TEST_F(MlsJackRun, RefAndInComeBackAlikeThroughPortAudio) {
  ASSERT_TRUE(server_->Running()) << "jackd did not come up";
  ASSERT_TRUE(plat::RefreshWaveDevices());
  Preferences.waveInDevice = JackDevice(true);
  Preferences.waveOutDevice = JackDevice(false);
  ASSERT_GE(Preferences.waveInDevice, 0) << "no JACK capture device";
  ASSERT_GE(Preferences.waveOutDevice, 0) << "no JACK playback device";
  MlsSettings.length = 3;  // order 16
  // A server without real-time scheduling on a loaded machine may run late
  // (an xrun, which the run rightly refuses): a few tries for one clean run.
  for (int attempt = 0; attempt < testing::kJackRunAttempts; ++attempt) {
    plat::ClearMessageBoxRecord();
    testing::g_problemReports = 0;
    PortLooper looper;
    ASSERT_TRUE(looper.Open());
    // Named after this process, as its PortAudio client is: another test program's looper,
    // on this server or another, never shares its name (and so its socket).
    EXPECT_EQ(looper.Name(), "kv_loop_" + std::to_string(::getpid()));
    looper.Watch();
    ASSERT_TRUE(StartMlsRun(page_, MlsRunKind::Spl, true));
    ASSERT_TRUE(looper.Connected());
    EXPECT_TRUE(testing::ClientsMatchTheServer(looper, *server_));
    ASSERT_TRUE(WaitForEnd(30000));
    if (plat::ShownMessageBoxes().empty()) break;
    testing::LogRefusedAttempt(attempt, plat::ShownMessageBoxes().front().text);
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  ASSERT_GT(MlsRun.refPeakIndex, 0);
  EXPECT_EQ(MlsRun.inPeakIndex, MlsRun.refPeakIndex);
  const double ref = ImpulseRefChannel[60];
  const double in = ImpulseInChannel[60];
  ASSERT_GT(std::fabs(ref), 100.0);
  EXPECT_NEAR(in / ref, 1.0, 1e-3);
  EXPECT_EQ(testing::g_problemReports, 0);
  RecordProperty("ref_peak_index", MlsRun.refPeakIndex);
}

}  // namespace
}  // namespace kv
