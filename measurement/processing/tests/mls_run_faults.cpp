// Runs that go wrong on the virtual device: an open that fails on either
// side, an underrun or overrun, a lost device, a pulled measurement cable;
// and run buttons pressed while a run is under way. Nothing changes unless a
// capture is processed, and the next run works.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "measurement/processing/tests/mls_run_fixture.h"
#include "platform/filedialog.h"

namespace kv {
namespace {

using testing::MlsRunTest;

std::string ErrorText(plat::WaveResult r, bool input) {
  char text[128];
  if (input)
    plat::WaveInGetErrorText(r, text, sizeof text);
  else
    plat::WaveOutGetErrorText(r, text, sizeof text);
  return text;
}

class MlsRunFaults : public MlsRunTest {
 protected:
  void SetUp() override {
    MlsRunTest::SetUp();
    // A measured curve the failed runs must leave alone.
    for (int32_t i = 0; i < kGridPoints; ++i) CurrentDriverRecord->curves.spl_db[i] = 80.0f + i;
    ImpulseRefChannel[60] = 123.0f;
  }
  bool CurveUntouched() const {
    for (int32_t i = 0; i < kGridPoints; ++i)
      if (CurrentDriverRecord->curves.spl_db[i] != 80.0f + i) return false;
    return ImpulseRefChannel[60] == 123.0f;
  }
  bool StreamsClosed() const {
    return WaveIoState.waveIn == nullptr && WaveIoState.waveOut == nullptr;
  }
};

TEST_F(MlsRunFaults, AFailedOpenClosesWhatTheRunOpenedAndTheNextRunWorks) {
  const struct {
    bool input;
    plat::WaveResult code;
  } cases[] = {{false, plat::WaveError::Allocated},
               {true, plat::WaveError::BadFormat},
               {true, plat::WaveError::NoDriver}};
  for (const auto& c : cases) {
    plat::ClearMessageBoxRecord();
    plat::VirtualDutSettings dut;
    (c.input ? dut.failInputOpen : dut.failOutputOpen) = c.code;
    plat::SetVirtualDutSettings(dut);
    EXPECT_FALSE(StartMlsRun(page_, MlsRunKind::Spl, true));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, ErrorText(c.code, c.input));
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_FALSE(MlsDeviceBusy());
    EXPECT_TRUE(StreamsClosed());
    EXPECT_TRUE(CurveUntouched());
  }
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(RunSpl());
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(MlsRun.refPeakIndex, 100);
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[0], 1.0f);  // preset by the processing
}

TEST_F(MlsRunFaults, UnderrunOrOverrunRefusesTheCaptureWithItsCounts) {
  const struct {
    bool underrun;
    const char* counts;
  } cases[] = {{true, "(Underruns 1, Overruns 0)"}, {false, "(Underruns 0, Overruns 1)"}};
  for (const auto& c : cases) {
    plat::ClearMessageBoxRecord();
    plat::VirtualDutSettings dut;
    (c.underrun ? dut.underrunAtFrame : dut.overrunAtFrame) = 5000;
    plat::SetVirtualDutSettings(dut);
    static int32_t s_converted = 0;
    s_converted = 0;
    MlsCycle.autoConvert = [](plat::Hwnd) { ++s_converted; };
    MlsSettings.autoRun = 1;
    ASSERT_TRUE(RunSpl());
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_NE(plat::ShownMessageBoxes()[0].text.find(c.counts), std::string::npos)
        << plat::ShownMessageBoxes()[0].text;
    EXPECT_TRUE(CurveUntouched());
    EXPECT_EQ(s_converted, 0);  // "Auto" stops: no conversion, no new timer
    EXPECT_TRUE(StreamsClosed());
  }
}

// How quickly the loss is noticed is the stream's own poll; here only that it is
// reported while the run is under way, with generous limits for a loaded machine.
TEST_F(MlsRunFaults, ALostDeviceIsReportedAndThePageStaysUsable) {
  plat::VirtualDutSettings dut;
  dut.lostAtFrame = 20000;
  plat::SetVirtualDutSettings(dut);
  plat::SetTimer(page_, 1, 10);
  ASSERT_TRUE(StartMlsRun(page_, MlsRunKind::Spl, true));
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return !plat::ShownMessageBoxes().empty(); }, 10000));
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, ErrorText(plat::WaveError::DeviceLost, true));
  EXPECT_FALSE(MlsDeviceBusy());
  EXPECT_TRUE(StreamsClosed());
  const int ticks = testing::g_timerTicks;
  plat::uitest::PumpUntil([&] { return testing::g_timerTicks > ticks + 3; }, 10000);
  EXPECT_GT(testing::g_timerTicks, ticks + 3);
  plat::KillTimer(page_, 1);
  EXPECT_TRUE(CurveUntouched());
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(RunSpl());
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(MlsRun.refPeakIndex, 100);
}

TEST_F(MlsRunFaults, APulledCableIsRefusedAndNothingIsStored) {
  plat::VirtualDutSettings dut;
  dut.deadChannelFromFrame = 10000;
  plat::SetVirtualDutSettings(dut);
  MlsSettings.length = 2;  // 32,767 frames: more than 100 ms dead
  ASSERT_TRUE(RunSpl());
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "The Measurement Channel Went Silent During The Measurement\nCheck The Cable And "
            "Measure Again");
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[5], 85.0f);
  EXPECT_FALSE(MlsDeviceBusy());
  // A dead stretch shorter than 100 ms (4,000 frames at 48 kHz) is refused as well.
  plat::ClearMessageBoxRecord();
  dut.deadChannelFromFrame = 100 + 32767 - 4000;
  plat::SetVirtualDutSettings(dut);
  ASSERT_TRUE(RunSpl());
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kMlsSilentChannelText);
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[5], 85.0f);
}

// A run button pressed while a run is under way does nothing: the cycle
// counter and the sums of the run under way stay, and its average is right.
TEST_F(MlsRunFaults, ARunButtonPressedWhileBusyDoesNothing) {
  MlsSettings.cycleCount = 2;
  MlsSettings.length = 1;
  ASSERT_TRUE(StartMlsRun(page_, MlsRunKind::Spl, true));
  ASSERT_TRUE(
      plat::uitest::PumpUntil([] { return MlsRun.cycleCounter == 1 && MlsDeviceBusy(); }, 20000));
  const float sum = CepstrumWorkArrays[0][10];
  EXPECT_FALSE(StartMlsRun(page_, MlsRunKind::Spl, true));
  EXPECT_FALSE(StartMlsRun(page_, MlsRunKind::Impedance, true));
  EXPECT_EQ(MlsRun.cycleCounter, 1);
  EXPECT_EQ(CepstrumWorkArrays[0][10], sum);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(MlsRun.cycleCounter, 2);
  // Two identical loop-back captures: the mean is the single impulse.
  EXPECT_NEAR(ImpulseRefChannel[60], 2.0 * 83386.0 * 256.0 * 10.0 / 65536.0, 0.01);
}

TEST_F(MlsRunFaults, UseSavedBufferWithACancelledChooserChangesNothing) {
  MlsSettings.useSavedBuffer = 1;
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_FALSE(StartMlsRun(page_, MlsRunKind::Spl, true));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_TRUE(CurveUntouched());
  EXPECT_FALSE(MlsDeviceBusy());
}

}  // namespace
}  // namespace kv
