// "Run ESS" through PortAudio on a private JACK server with its dummy driver,
// the playback ports connected back to the capture ports: the SPL of the
// loop-back is flat, and no stream problem is reported. Without jackd the
// test fails.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/tests/jack_loopback.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

int g_problemReports = 0;

plat::LResult EssRunPageProc(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::Msg::WaveInData:
      OnEssCaptureDone(w, lp);
      return 0;
    case plat::Msg::WaveOutDone:
      OnEssPlayDone(w, lp);
      return 0;
    case plat::kMsgWaveProblem:
      ++g_problemReports;
      OnEssStreamProblem(w);
      return 0;
    default:
      return plat::DefWindowProc(w, m, wp, lp);
  }
}

class EssJackRun : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("kv_ess_jack_" + std::to_string(::getpid()));
    fs::create_directories(home_);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    server_ = std::make_unique<testing::PrivateJackServer>(home_);
    ASSERT_EQ(AllocateGlobalBuffers(), 0);
    ASSERT_EQ(AllocateMeasurementBuffers(), 0);
    InitPreferenceWorkingValues();
    ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], 800);
    ASSERT_TRUE(AllocateEssWorkBlocks());
    plat::WindowClass wc;
    wc.name = "EssJackRunPage";
    wc.proc = EssRunPageProc;
    plat::RegisterClass(wc);
    page_ = plat::CreateWindow("EssJackRunPage", "page", 0, 0, 0, 100, 100, nullptr);
    EssSettings = EssAcquisitionSettings{};
    EssRun = EssRunState{};
    Preferences.sampleWidth = 1;
    Preferences.swapCardInputs = 0;
    Preferences.referenceChannelSign = 1;
    Preferences.dataChannelSign = 1;
  }
  void TearDown() override {
    AbandonEssRun();
    plat::PumpMessages();
    plat::DestroyWindow(page_);
    FreeEssWorkBlocks();
    FreeMeasurementBuffers();
    FreeGlobalBuffers();
    plat::ReleaseWaveDevices();
    server_.reset();
    fs::remove_all(home_);
  }
  fs::path home_;
  std::unique_ptr<testing::PrivateJackServer> server_;
  plat::Hwnd page_ = nullptr;
};

TEST_F(EssJackRun, LoopBackSweepIsFlat) {
  ASSERT_TRUE(server_->Running()) << "jackd did not come up";
  ASSERT_TRUE(plat::RefreshWaveDevices());
  Preferences.waveInDevice = testing::JackDevice(true);
  Preferences.waveOutDevice = testing::JackDevice(false);
  ASSERT_GE(Preferences.waveInDevice, 0) << "no JACK capture device";
  ASSERT_GE(Preferences.waveOutDevice, 0) << "no JACK playback device";
  EssSettings.rateIndex = 1;
  EssSettings.lengthIndex = 0;
  EssSettings.outputLevel = 30;
  // A server without real-time scheduling on a loaded machine may run late
  // (an xrun, which the run rightly refuses): a few tries for one clean run.
  for (int attempt = 0; attempt < testing::kJackRunAttempts; ++attempt) {
    plat::ClearMessageBoxRecord();
    g_problemReports = 0;
    testing::PortLooper looper;
    ASSERT_TRUE(looper.Open());
    looper.Watch();
    ASSERT_TRUE(StartEssRun(page_, EssRunKind::Spl));
    ASSERT_TRUE(looper.Connected());
    EXPECT_TRUE(testing::ClientsMatchTheServer(looper, *server_));
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return EssRun.busy == 0 && !EssRunUnderWay(); },
                                        60000));
    if (plat::ShownMessageBoxes().empty()) break;
    testing::LogRefusedAttempt(attempt, plat::ShownMessageBoxes().front().text);
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  EXPECT_EQ(g_problemReports, 0);
  ASSERT_NE(EssRun.refImpulseFlag, 0);
  ASSERT_NE(EssRun.inImpulseFlag, 0);
  EssConversionSettings s;
  s.rateIndex = 1;
  s.lengthIndex = 0;
  s.windowType = 2;
  s.smoothing = 5;
  s.refFlag = EssRun.refImpulseFlag;
  s.inFlag = EssRun.inImpulseFlag;
  ASSERT_EQ(EssImpulseToSpl(s), nullptr);
  double reference = 0.0;
  for (int32_t j = 0; j < kGridPoints; ++j)
    if (FrequencyGrid[j] >= 1000.0f) {
      reference = CurrentDriverRecord->curves.spl_db[j];
      break;
    }
  for (int32_t j = 0; j < kGridPoints; ++j)
    if (FrequencyGrid[j] >= 40.0f && FrequencyGrid[j] <= 18000.0f)
      EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[j], reference, 0.1) << FrequencyGrid[j];
}

}  // namespace
}  // namespace kv
