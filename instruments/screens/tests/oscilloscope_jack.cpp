// The oscilloscope's sine through PortAudio on a private JACK server with its
// dummy driver, the program's playback ports connected back to its capture
// ports: the captured amplitude equals the played one and no stream problem
// is reported. Without jackd the test fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "instruments/screens/tests/oscilloscope_fixture.h"
#include "measurement/processing/tests/jack_loopback.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

class OscilloscopeJack : public testing::OscilloscopeTest {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("kv_scope_jack_" + std::to_string(::getpid()));
    fs::create_directories(home_);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    server_ = std::make_unique<testing::PrivateJackServer>(home_);
    OscilloscopeTest::SetUp();
  }
  void TearDown() override {
    OscilloscopeTest::TearDown();
    plat::ReleaseWaveDevices();
    server_.reset();
    fs::remove_all(home_);
  }
  fs::path home_;
  std::unique_ptr<testing::PrivateJackServer> server_;
};

TEST_F(OscilloscopeJack, SineComesBackAtThePlayedAmplitude) {
  ASSERT_TRUE(server_->Running()) << "jackd did not come up";
  ASSERT_TRUE(plat::RefreshWaveDevices());
  Preferences.waveInDevice = testing::JackDevice(true);
  Preferences.waveOutDevice = testing::JackDevice(false);
  ASSERT_GE(Preferences.waveInDevice, 0) << "no JACK capture device";
  ASSERT_GE(Preferences.waveOutDevice, 0) << "no JACK playback device";
  OpenScope();
  Press(kScopeSine);
  SetLevel(kScopeLevel1, 50);  // 16,000 on the 16-bit scale
  // A server without real-time scheduling (where the machine does not allow it) on a loaded
  // machine may run late: a few tries for one clean stretch, each refused one logged.
  double difference = 99.0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    ScopeScreen.stream.underruns = ScopeScreen.stream.overruns = 0;
    testing::PortLooper looper;
    ASSERT_TRUE(looper.Open());
    looper.Watch();
    Press(kScopeOn);
    Press(kScopeRun);
    ASSERT_TRUE(looper.Connected());
    EXPECT_TRUE(testing::ClientsMatchTheServer(looper, *server_));
    ASSERT_TRUE(WaitBuffers(6, 30000));
    const ScopeScreenState& st = ScopeScreen;
    const bool clean = st.stream.underruns == 0 && st.stream.overruns == 0 && !st.stream.deviceLost;
    difference = 20.0 * std::log10(Extreme(0) / 16000.0);
    Press(kScopeStop);
    Press(kScopeOff);
    if (clean) break;
    std::printf("[ attempt  ] %d of 3: %u underruns, %u overruns; measuring again\n", attempt + 1,
                st.stream.underruns, st.stream.overruns);
    std::fflush(stdout);
  }
  std::printf("JACK loop: captured amplitude %+.4f dB against the played one\n", difference);
  EXPECT_NEAR(difference, 0.0, 0.1);
  EXPECT_EQ(ScopeScreen.stream.underruns, 0u);
  EXPECT_EQ(ScopeScreen.stream.overruns, 0u);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

}  // namespace
}  // namespace kv
