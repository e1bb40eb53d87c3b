// "Run ESS" through PortAudio on a private JACK server with its dummy driver,
// the playback ports connected back to the capture ports: the SPL of the
// loop-back is flat, and no stream problem is reported; a late cycle is
// reported as lost samples. Without jackd the tests fail.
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

  // Starts an SPL run of the shortest sweep at 48 kHz with the looper joining
  // the graph, and pumps messages until the run ends.
  void RunSweep(testing::PortLooper::Paced paced) {
    ASSERT_TRUE(testing::ChooseJackDevices(*server_));
    EssSettings.rateIndex = 1;
    EssSettings.lengthIndex = 0;
    EssSettings.outputLevel = 30;
    plat::ClearMessageBoxRecord();
    g_problemReports = 0;
    testing::PortLooper looper(paced);
    ASSERT_TRUE(looper.Open());
    looper.Watch();
    ASSERT_TRUE(StartEssRun(page_, EssRunKind::Spl));
    ASSERT_TRUE(looper.Connected());
    EXPECT_TRUE(testing::ClientsMatchTheServer(looper, *server_));
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return EssRun.busy == 0 && !EssRunUnderWay(); },
                                        60000));
  }
};

TEST_F(EssJackRun, LoopBackSweepIsFlat) {
  // A server without real-time scheduling on a loaded machine may run late
  // (an xrun, which the run rightly refuses): a few tries for one clean run.
  for (int attempt = 0; attempt < testing::kJackRunAttempts; ++attempt) {
    ASSERT_NO_FATAL_FAILURE(RunSweep(testing::PortLooper::Paced::RealTime));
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
    if (FrequencyGrid[j] >= 40.0f && FrequencyGrid[j] <= 18000.0f) {
      EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[j], reference, 0.1) << FrequencyGrid[j];
    }
}

// A cycle three periods late while the sweep plays: the server reports the
// xrun, and the run says the samples were lost instead of turning the torn
// capture into a curve.
TEST_F(EssJackRun, LateCycleIsReportedAsLostSamples) {
  ASSERT_NO_FATAL_FAILURE(RunSweep(testing::PortLooper::Paced::OneLateCycle));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  const std::string text = plat::ShownMessageBoxes().front().text;
  EXPECT_EQ(text.rfind("The Sound Card Lost Samples During The Measurement (Underruns ", 0), 0u)
      << text;
  EXPECT_EQ(text.find("(Underruns 0,"), std::string::npos) << text;
  EXPECT_EQ(text.find("Overruns 0)"), std::string::npos) << text;
  EXPECT_NE(text.find("\nNothing Was Stored: Measure Again"), std::string::npos) << text;
  EXPECT_EQ(EssRun.refImpulseFlag, 0);
  EXPECT_EQ(EssRun.inImpulseFlag, 0);
  EXPECT_EQ(EssRun.busy, 0);
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
}

}  // namespace
}  // namespace kv
