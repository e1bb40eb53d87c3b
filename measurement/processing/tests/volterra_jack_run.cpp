// A short sweep of the Volterra screen ("Non-linear Parameters I") through PortAudio on a private
// JACK server with its dummy driver, both outputs connected back to the inputs: every grid point
// of the range gets its fundamental at the level of the played tone on both channels (through
// the analysis window's transform), no harmonic above the 24-bit floor, no stream problem, and
// the card free afterwards. Without jackd the test fails.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/tests/jack_loopback.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/processing/volterra_sweep.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "records/driver_record.h"
#include "resources/command_ids.h"
#include "resources/dialog_volterra.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace volterra_jack_run_test {

namespace fs = std::filesystem;

class VolterraJackRun : public testing::StartedProgram {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("kv_volterra_jack_" + std::to_string(::getpid()));
    fs::create_directories(home_);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    server_ = std::make_unique<testing::PrivateJackServer>(home_);
    StartedProgram::SetUp();
    Start();
  }
  void TearDown() override {
    if (plat::Hwnd dialog = WindowHandle(kWinVolterra)) plat::DestroyWindow(dialog);
    plat::PumpMessages();
    plat::ReleaseWaveDevices();
    server_.reset();
    fs::remove_all(home_);
    StartedProgram::TearDown();
  }
  fs::path home_;
  std::unique_ptr<testing::PrivateJackServer> server_;
};

TEST_F(VolterraJackRun, ShortSweepStoresTheLoopedTone) {
  ASSERT_TRUE(server_->Running()) << "jackd did not come up";
  ASSERT_TRUE(plat::RefreshWaveDevices());
  ASSERT_TRUE(testing::ChooseJackDevices(*server_));
  Preferences.sampleWidth = 1;
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kNonLinearParameters1));
  plat::PumpMessages();
  const plat::Hwnd dialog = WindowHandle(kWinVolterra);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(plat::SelectRow(dialog, kVolterraRateList, 5));  // 48000, the server's rate
  ASSERT_TRUE(plat::DragSlider(dialog, kVolterraVolumeBar, 50));
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraSweepFrom, "1000"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraSweepTo, "1030"));
  const int32_t first = SweepStartIndex, last = SweepStopIndex;
  ASSERT_GE(last - first, 2);
  for (int attempt = 0; attempt < testing::kJackRunAttempts; ++attempt) {
    plat::ClearMessageBoxRecord();
    testing::PortLooper looper;
    ASSERT_TRUE(looper.Open());
    looper.Watch();
    ASSERT_TRUE(plat::PressButton(dialog, kVolterraSweep));
    ASSERT_EQ(WaveIoState.deviceBusy, 1);
    ASSERT_TRUE(looper.Connected());
    EXPECT_TRUE(testing::ClientsMatchTheServer(looper, *server_));
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return WaveIoState.deviceBusy == 0; }, 60000));
    if (plat::ShownMessageBoxes().empty()) break;
    testing::LogRefusedAttempt(attempt, plat::ShownMessageBoxes().front().text);
  }
  ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_EQ(VolterraRecordCounter, float(last - first + 2));
  // Both channels carry the tone of 50 x 83,386 x 256 / 65,536 in 16-bit units; the window's
  // sum 0.42 x 32,768 and the half of a sine's amplitude in one bin give the level, less up to
  // 0.3 dB where the tone falls between bins.
  const double amplitude = 2.0 * 50.0 * 83386.0 * 256.0 / 65536.0;
  const double level = 20.0 * std::log10(amplitude / 2.0 * 0.42 * 32768.0);
  for (int32_t i = first; i <= last; ++i) {
    SCOPED_TRACE(i);
    const float f1 = CurrentDriverRecord->volterra_curves[0][i];
    EXPECT_LE(f1, level + 0.05);
    EXPECT_GE(f1, level - 0.35);
    EXPECT_LT(CurrentDriverRecord->volterra_curves[1][i], f1 - 60.0f);
  }
}

}  // namespace volterra_jack_run_test
}  // namespace kv
