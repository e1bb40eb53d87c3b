// The sweep page while its run records, driven through the measurement screen's menu command
// and the "ESS" tab with the virtual loopback: the commands that read the impulses say that a
// run is under way instead of asking for impulses, and the strip shows the seconds recorded of
// the recording's real length and a bar in proportion; the run's end stops the progress timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/screens/ess_acquire_page.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace ess_run_progress_test {

constexpr int32_t kRunEss = 10102, kIrToSpl = 10151, kIrToZin = 10159;

class EssRunProgressTest : public EssScreenTest {
 protected:
  static std::vector<std::string> Messages() {
    return plat::ShownMessageTexts();
  }
};

// The device moves no more than `frames` frames of the run until the budget is lifted: the run
// is looked at part way whatever the machine's load.
class FrameBudget {
 public:
  explicit FrameBudget(int64_t frames) { plat::SetVirtualFrameBudget(frames); }
  ~FrameBudget() { Lift(); }
  FrameBudget(const FrameBudget&) = delete;
  FrameBudget& operator=(const FrameBudget&) = delete;
  void Lift() { plat::SetVirtualFrameBudget(-1); }
};

TEST_F(EssRunProgressTest, ARunUnderWaySaysSoAndShowsTheSecondsRecorded) {
  OpenEssPage();
  constexpr int64_t kHeldFrames = 94 * 256;  // 0.501 s at 48 kHz, whole blocks of the device
  FrameBudget budget(kHeldFrames);
  ASSERT_TRUE(plat::PressButton(page_, kRunEss));
  ASSERT_EQ(EssRun.busy, 1);
  EXPECT_EQ(plat::TimerIntervalMs(page_, kEssProgressTimer), kEssProgressIntervalMs);

  // The conversions pressed while it records name the run, and convert nothing.
  for (const int32_t id : {kIrToSpl, kIrToZin}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(page_, id));
    EXPECT_EQ(Messages(), std::vector<std::string>{kEssRunUnderWayText}) << id;
  }
  EXPECT_EQ(EssRun.busy, 1);

  // Once the device has moved the frames it is allowed, a tick of the timer draws what it has
  // recorded of the capture's length: the capture block in 32-bit frames at the page's rate.
  plat::WaveStreamStatus status;
  ASSERT_TRUE(plat::uitest::PumpUntil([&] {
    return EssRun.busy == 0 || (plat::WaveInGetStatus(WaveIoState.waveIn, &status) ==
                                    plat::WaveError::Ok &&
                                status.framesDone >= uint64_t(kHeldFrames));
  }, 120000));
  ASSERT_EQ(EssRun.busy, 1) << "the run ended before the check";
  ASSERT_EQ(status.framesDone, uint64_t(kHeldFrames));
  const plat::Hwnd strip = plat::FindWindow("KvEssProgressStrip");
  ASSERT_NE(strip, nullptr);
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  plat::SendMessage(page_, plat::Msg::Timer, kEssProgressTimer, 0);
  plat::Dc::TraceTexts(nullptr);
  const double rate = EssRateHz(EssSettings.rateIndex);
  const double frameBytes = Preferences.sampleWidth != 0 ? 8.0 : 4.0;
  const double total = WaveIoState.inputHeader1.bufferLength / frameBytes / rate;
  const auto shown = std::find_if(texts.begin(), texts.end(), [](const plat::Dc::TracedText& t) {
    return t.text.rfind("Recording ", 0) == 0;
  });
  ASSERT_NE(shown, texts.end());
  double done = -1, of = -1;
  ASSERT_EQ(std::sscanf(shown->text.c_str(), "Recording %lf of %lf s", &done, &of), 2)
      << shown->text;
  EXPECT_NEAR(of, total, 0.05);
  // The run records the deconvolution's frame and no more: 131,072 at 48 kHz
  // without "Delay Read" is twice the 2.73 s sweep.
  ASSERT_EQ(EssSettings.rateIndex, 1);
  ASSERT_EQ(EssSettings.lengthIndex, 1);
  EXPECT_NEAR(of, 2.0 * 131072 / 48000, 0.05);
  // The 0.5 s the device has recorded, as the strip writes it.
  EXPECT_NEAR(done, double(kHeldFrames) / rate, 0.05) << shown->text;
  // The bar: its filled start in the strip's dark red.
  const plat::Rect r = plat::GetClientRect(strip);
  EXPECT_EQ(PixelOf(strip, r.left + 5, r.bottom - 5), plat::Rgb(164, 0, 0));

  // The end of the run stops the ticks and clears the progress.
  budget.Lift();
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return EssRun.busy == 0 && !EssRunUnderWay(); },
                                      120000));
  EXPECT_EQ(plat::TimerIntervalMs(page_, kEssProgressTimer), 0u);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page_, kIrToSpl));
  const std::vector<std::string> after = Messages();
  EXPECT_TRUE(std::find(after.begin(), after.end(), kEssRunUnderWayText) == after.end());
}

}  // namespace ess_run_progress_test
}  // namespace kv
