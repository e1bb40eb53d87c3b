// The "System Phase Linearizer" screen in the running program, opened from menu 1301: the
// default ways drawn where the plot mapping puts their closed-form sum, line-in noise monitored
// through the virtual loopback against the direct convolution with the filter's taps, the
// bypass as the input x 1/2 (the filter's level) without the filter's delay; the section
// controls driven as a user does (lists, edits, "In Phase", "All OFF") against the sum's closed
// forms; the bass of a closed box corrected and the latency said; the refusals of
// rates, WAV files and commands while monitoring; the stream at the rate the filter was made for.
#include "dsp/screens/system_linearizer_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "dsp/screens/linearizer_plot.h"
#include "dsp/solver/linearizer_filter.h"
#include "dsp/solver/tests/linearizer_closed_forms.h"
#include "dsp/solver/tests/store_blocks.h"
#include "dsp/screens/tests/linearizer_screen_test_support.h"
#include "dsp/screens/tests/stream_screen_test_support.h"
#include "numerics/analog_filter.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "resources/command_ids.h"
#include "resources/dialog_system_linearizer.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/digital_filter_settings.h"
#include "store/global_store.h"
#include "store/stream_settings.h"

namespace kv {
namespace system_linearizer_screen_test {

using Complex = std::complex<double>;
using linearizer_closed_forms::HighPass;
using linearizer_closed_forms::LowPass;
constexpr double kSlsPi = std::numbers::pi;
constexpr plat::Colour kSlsMagnitudeRed = plat::Rgb(192, 0, 0);

Complex SlsWoofer(double f) {
  return linearizer_closed_forms::DefaultWoofer(f);
}
Complex SlsTweeter(double f) {
  return linearizer_closed_forms::DefaultTweeter(f);
}

Complex SlsResponse(int32_t i) {
  return {LinearizerSystemResponse[i].re, LinearizerSystemResponse[i].im};
}

class SystemLinearizerScreenTest : public linearizer_screen_test::LinearizerScreenFixture {
 protected:
  void SetUp() override {
    LinearizerScreenFixture::SetUp();
    LinearizerBypass = 0;
    LinearizerShowSystem = 0;
  }

  void TearDown() override {
    LinearizerScreenFixture::TearDown();
    LinearizerBypass = 0;
  }

  SoundStream& ScreenStream() override { return SystemLinearizerStream(); }

  void OpenScreen() {
    OpenFromMenu(cmd::kSystemPhaseLinearizer, kWinSystemLinearizer);
    ASSERT_NE(dialog_, nullptr);
    plot_ = plat::GetDlgItem(dialog_, kSlPlot);
    ASSERT_NE(plot_, nullptr);
  }

  // The plot as drawn: the drawing window laid over static 10105.
  plat::Image Picture() {
    plat::PumpMessages();
    const plat::Hwnd drawn = SystemLinearizerPlotWindow();
    EXPECT_NE(drawn, nullptr);
    return drawn == nullptr ? plat::Image() : plat::CaptureClientArea(drawn);
  }

  plat::Hwnd plot_ = nullptr;
};

// ---- End to end ------------------------------------------------------------------------------

// Menu 1301 with the default ways: the title, the sum's level drawn where 90 - 40 log10 |S|^2
// of the closed form puts it; "Start Monitor" at 48 kHz with line-in noise plays, on both
// sides, the direct convolution with the filter's taps; "Bypass EQ" plays the input x 1/2
// within 1 LSB at the same latency, without the filter's lead; "Stop Monitor" closes
// every device.
TEST_F(SystemLinearizerScreenTest, TheDefaultWaysAreDrawnAndMonitoredLive) {
  OpenScreen();
  EXPECT_EQ(plat::GetWindowText(dialog_), std::string("System Linearizer, In = ") +
                                              plat::kVirtualLoopbackName +
                                              ", Out = " + plat::kVirtualLoopbackName);
  Press(kSlShowEq);
  const plat::Image picture = Picture();
  for (int32_t i : {100, 250, 400, 550, 700}) {
    const double f = FrequencyGrid[i];
    const double m = 40.0 * std::log10(std::norm(SlsWoofer(f) + SlsTweeter(f)) + 1e-13);
    const int32_t y = int32_t(90.0 - m);
    bool drawn = false;
    for (int32_t dy = -1; dy <= 1; ++dy)
      drawn = drawn || picture.Pixel(kLinearizerPlotLeft + i, y + dy) == kSlsMagnitudeRed;
    EXPECT_TRUE(drawn) << "point " << i << " at " << f << " Hz, row " << y;
  }

  const std::vector<double> taps = LinkTaps(StoreDspBuffers(), 1);
  constexpr size_t kFrames = 16 * 1024;
  PlayNoise(kFrames, 11u);
  Press(kSlStart);
  ASSERT_EQ(StreamRunning, 1);
  EXPECT_EQ(SystemLinearizerStream().rate, 48000u);
  ASSERT_TRUE(stream_screen_test::PumpUntilPlayed(kFrames));
  Press(kSlStop);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  const int64_t latency = linearizer_screen_test::ExpectBothSidesConvolved(side_, taps);
  ASSERT_GE(latency, 0);

  Press(kSlBypass);
  EXPECT_EQ(LinearizerBypass, 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kSlBypass));
  PlayNoise(8 * 1024, 12u);
  Press(kSlStart);
  ASSERT_TRUE(stream_screen_test::PumpUntilPlayed(8 * 1024));
  Press(kSlStop);
  const int64_t direct = linearizer_screen_test::ExpectBothSidesBypassed(side_);
  // The filtered noise lay `latency` frames behind its convolution with the taps, whose design
  // delays by its lead; the bypassed noise lies as far behind the input itself.
  EXPECT_EQ(direct, latency) << "the bypass skips the filter's lead";
  EXPECT_TRUE(Messages().empty());
}

// ---- Screen ----------------------------------------------------------------------------------

// The controls as a user drives them, each step against the closed forms of the sum on the
// grid (W the woofer way, T the tweeter way).
TEST_F(SystemLinearizerScreenTest, TheSectionControlsChangeTheSumAsTheyShould) {
  OpenScreen();
  // The opening shows the settings.
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kSlEnclosureType), kSectionButterworth);
  EXPECT_EQ(plat::ListGetText(dialog_, kSlEnclosureType + 1, 3), "+24dB/oct");
  EXPECT_EQ(plat::ListGetText(dialog_, kSlWooferType + 1, 3), "-24dB/oct");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kSlTweeterGroup + 5), "25000");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kSlWooferDelay), "0.0");
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kSlTweeterGroup + 7));

  struct Step {
    const char* name;
    std::function<void()> drive;
    std::function<Complex(double)> sum;
  };
  const Step steps[] = {
      {"defaults", [] {}, [](double f) { return SlsWoofer(f) + SlsTweeter(f); }},
      // An upper-bass high-pass with its low-pass OFF adds nothing.
      {"upper bass high-pass only",
       [this] {
         Select(kSlUpperBassGroup, kSectionButterworth);
         Type(kSlUpperBassGroup + 2, "300");
       },
       [](double f) { return SlsWoofer(f) + SlsTweeter(f); }},
      {"tweeter inverted", [this] { Press(kSlTweeterGroup + 7); },
       [](double f) { return SlsWoofer(f) - SlsTweeter(f); }},
      {"tweeter 1 ms later",
       [this] {
         Press(kSlTweeterGroup + 7);
         Type(kSlTweeterGroup + 6, "1");
       },
       [](double f) { return SlsWoofer(f) + SlsTweeter(f) * std::polar(1.0, -2 * kSlsPi * f / 1000.0); }},
      {"tweeter's low-pass 12 dB/oct Butterworth at 10 kHz",
       [this] {
         Type(kSlTweeterGroup + 6, "0.0");
         Type(kSlTweeterGroup + 5, "10000");
       },
       [](double f) {
         const Complex hr = HighPass(2, f, 2000.0);
         return SlsWoofer(f) + hr * hr * LowPass(2, f, 10000.0);
       }},
      {"woofer's low-pass 6 dB/oct Butterworth",
       [this] {
         Select(kSlWooferType, kSectionButterworth);
         Select(kSlWooferType + 1, 0);
       },
       [](double f) {
         const Complex hr = HighPass(2, f, 2000.0);
         return HighPass(4, f, 100.0) * LowPass(1, f, 2000.0) +
                hr * hr * LowPass(2, f, 10000.0);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.drive();
    Press(kSlShowEq);
    for (int32_t i = 0; i < kGridPoints; i += 11) {
      const Complex want = s.sum(FrequencyGrid[i]);
      ASSERT_LT(std::abs(SlsResponse(i) - want), 5e-3 * std::abs(want) + 5e-4) << FrequencyGrid[i];
    }
  }
  // The grid is the shared one: point i at start x (stop/start)^((i + 1) / 750).
  EXPECT_NEAR(FrequencyGrid[0], 20.0 * std::pow(1000.0, 1.0 / 750.0), 1e-4);
  EXPECT_NEAR(FrequencyGrid[749], 20000.0, 0.05);
}

// A two-way Linkwitz-Riley 24 dB/oct at 2 kHz on a closed box (the enclosure's high-pass set to
// a 12 dB/oct Butterworth at 50 Hz through its lists and edit): "Show EQ" designs a filter whose
// taps times the closed-form sum are a pure delay within 0.5 dB and 5 degrees from 50 Hz, and
// the plot says that delay ("Filter Latency ... ms (... Samples)", more than the 100 samples a
// bass correction cannot live with). The enclosure set "OFF" then leaves the woofer way: the
// plain Linkwitz-Riley pair sums to 0 dB, drawn on y = 90 from 20 Hz up.
TEST_F(SystemLinearizerScreenTest, AClosedBoxIsLinearizedFrom50HzAndTheLatencySaid) {
  OpenScreen();
  Select(kSlEnclosureType + 1, 1);
  Type(kSlEnclosureType + 2, "50");
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  Press(kSlShowEq);
  plat::PumpMessages();
  plat::Dc::TraceTexts(nullptr);
  const int32_t lead = LinearizerFilterLead();
  EXPECT_GT(lead, 100);
  const std::string said = LinearizerLatencyText(lead, 48000.0);
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [&](const plat::Dc::TracedText& t) { return t.text == said; }),
            texts.end())
      << said;
  char want[64];
  std::snprintf(want, sizeof want, "Filter Latency %.1f ms (%d Samples)", lead / 48.0, lead);
  EXPECT_EQ(said, want);
  const auto closedBox = [](double f) {
    const Complex lr = LowPass(2, f, 2000.0);
    return HighPass(2, f, 50.0) * lr * lr + SlsTweeter(f);
  };
  const linearizer_closed_forms::FilterDeviation d = linearizer_closed_forms::MeasureFilter(
      LinkTaps(StoreDspBuffers(), 1), 48000.0, 50.0, 20000.0,
      [&](double f) { return std::polar(1.0, std::arg(closedBox(f))); },
      [](double) { return 1.0; });
  EXPECT_LT(d.db, 0.5);
  EXPECT_LT(d.degrees, 5.0);

  Select(kSlEnclosureType, kSectionOff);
  Press(kSlShowEq);
  const plat::Image picture = Picture();
  for (int32_t i : {0, 100, 300}) {
    bool drawn = false;
    for (int32_t y = 89; y <= 91; ++y)
      drawn = drawn || picture.Pixel(kLinearizerPlotLeft + i, y) == kSlsMagnitudeRed;
    EXPECT_TRUE(drawn) << FrequencyGrid[i];
    EXPECT_LT(std::abs(std::abs(SlsResponse(i)) - 1.0), 0.01) << FrequencyGrid[i];
  }
}

// The screen opens with the focus in the enclosure's "Fo" ("100", selected): the keys "2" and
// "0" pressed into it as a user types them. The plot drawn after it, though its filter is kept between
// repaints, is the 20 Hz box's: the level at 100 Hz drawn on 90 - 80 log10 |S| of its closed
// form (0 dB, where the 100 Hz box was 3 dB down), the latency of a design that holds the longer
// ring of the lower corner, and the taps the phase inverse of that closed form within 0.5 dB
// and 5 degrees from 20 Hz (they once stayed the 100 Hz box's until an input the memo missed).
// A repaint with nothing changed designs nothing and draws the same; back at "100" the first
// design's filter comes back.
TEST_F(SystemLinearizerScreenTest, FoTypedIntoTheFocusedFieldRedrawsAndRedesigns) {
  OpenScreen();
  const auto traced = [this](std::vector<plat::Dc::TracedText>* texts) {
    plat::Dc::TraceTexts(texts);
    Press(kSlShowEq);
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
  };
  const auto said = [](const std::vector<plat::Dc::TracedText>& texts, const std::string& text) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const plat::Dc::TracedText& t) { return t.text == text; });
  };
  const auto drawnAt = [](const plat::Image& picture, int32_t i, double m) {
    const int32_t y = int32_t(90.0 - m);
    bool drawn = false;
    for (int32_t dy = -1; dy <= 1; ++dy)
      drawn = drawn || picture.Pixel(kLinearizerPlotLeft + i, y + dy) == kSlsMagnitudeRed;
    return drawn;
  };
  int32_t i100 = 0;
  while (FrequencyGrid[i100] < 100.0f) ++i100;
  const double f = FrequencyGrid[i100];
  const auto box = [](double fo) {
    return [fo](double hz) {
      const Complex lr = LowPass(2, hz, 2000.0);
      return HighPass(4, hz, fo) * lr * lr + SlsTweeter(hz);
    };
  };

  // The opening's own paint, the focus still in "Fo".
  EXPECT_TRUE(drawnAt(Picture(), i100, 40.0 * std::log10(std::norm(box(100.0)(f)))));
  const int32_t lead100 = LinearizerFilterLead();
  const std::vector<double> taps100 = LinkTaps(StoreDspBuffers(), 1);
  std::vector<plat::Dc::TracedText> texts;

  // The keys design the filter as they are taken; "Show EQ" then draws that design.
  const int32_t designs = LinearizerFilterDesignCount();
  ASSERT_TRUE(plat::PressKey('2'));
  ASSERT_TRUE(plat::PressKey('0'));
  ASSERT_EQ(plat::GetDlgItemText(dialog_, kSlEnclosureType + 2), "20");
  EXPECT_GT(LinearizerFilterDesignCount(), designs);
  texts.clear();
  traced(&texts);
  const double m20 = 40.0 * std::log10(std::norm(box(20.0)(f)));
  EXPECT_LT(std::fabs(m20), 0.5);
  const plat::Image picture = Picture();
  EXPECT_TRUE(drawnAt(picture, i100, m20)) << "row " << int32_t(90.0 - m20);
  const int32_t lead20 = LinearizerFilterLead();
  EXPECT_GT(lead20, lead100);
  EXPECT_TRUE(said(texts, LinearizerLatencyText(lead20, 48000.0)));
  EXPECT_FALSE(said(texts, LinearizerLatencyText(lead100, 48000.0)));
  const std::vector<double> taps20 = LinkTaps(StoreDspBuffers(), 1);
  const linearizer_closed_forms::FilterDeviation d = linearizer_closed_forms::MeasurePlayed(
      taps20, 48000.0, lead20, 20.0, 20000.0,
      [&](double hz) { return std::polar(1.0, std::arg(box(20.0)(hz))); },
      [](double) { return Complex(0.5); });
  EXPECT_LT(d.db, 0.5);
  EXPECT_LT(d.degrees, 5.0);

  // Nothing changed: the same drawing from the kept design.
  const int32_t kept = LinearizerFilterDesignCount();
  texts.clear();
  traced(&texts);
  EXPECT_EQ(LinearizerFilterDesignCount(), kept);
  EXPECT_TRUE(said(texts, LinearizerLatencyText(lead20, 48000.0)));
  EXPECT_EQ(LinkTaps(StoreDspBuffers(), 1), taps20);
  const plat::Image again = Picture();
  EXPECT_TRUE(drawnAt(again, i100, m20));

  Type(kSlEnclosureType + 2, "100");
  traced(&texts);
  EXPECT_EQ(LinearizerFilterLead(), lead100);
  EXPECT_EQ(LinkTaps(StoreDspBuffers(), 1), taps100);
}

// A BW8 box at 20 Hz under the default LR4 two-way, set through the enclosure's lists and edit, at
// 96 kHz (row 6 of the rate list): the correction needs about 14000 taps of lead, more than the
// 8192 taps hold, and "Show EQ" says so on the plot beside the latency: the miss line the design
// made, whose figures are those measured here of the taps times the closed-form sum within 10 %.
// At 48 kHz the same box plays within 0.5 dB and 5 degrees and nothing is said.
TEST_F(SystemLinearizerScreenTest, ABoxTheTapsCannotCorrectIsSaidOnThePlot) {
  OpenScreen();
  Select(kSlEnclosureType, kSectionButterworth);
  Select(kSlEnclosureType + 1, 6);
  Type(kSlEnclosureType + 2, "20");
  const auto sum = [](double f) {
    const Complex lr = LowPass(2, f, 2000.0);
    return HighPass(8, f, 20.0) * lr * lr + SlsTweeter(f);
  };
  for (const int32_t row : {6, 5}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(plat::SelectRow(dialog_, kSlRate, row));
    const double fs = row == 6 ? 96000.0 : 48000.0;
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    Press(kSlShowEq);
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
    const std::string said = LinearizerFilterMissText();
    const auto shown = [&texts](const std::string& text) {
      return std::find_if(texts.begin(), texts.end(), [&](const plat::Dc::TracedText& t) {
               return t.text == text;
             }) != texts.end();
    };
    EXPECT_TRUE(shown(LinearizerLatencyText(LinearizerFilterLead(), fs)));
    const linearizer_closed_forms::FilterDeviation d = linearizer_closed_forms::MeasurePlayed(
        LinkTaps(StoreDspBuffers(), 1), fs, LinearizerFilterLead(), 20.0, 20000.0,
        [&](double f) { return std::polar(1.0, std::arg(sum(f))); },
        [](double) { return Complex(0.5); });
    linearizer_closed_forms::ExpectMissSaidAsMeasured(said, d);
    if (row == 6) {
      EXPECT_EQ(said.rfind("Filter Misses The Design By ", 0), 0u) << said;
      EXPECT_NE(said.find("; It Needs "), std::string::npos) << said;
      EXPECT_TRUE(shown(said)) << said;
    } else {
      EXPECT_EQ(said, "");
      EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const plat::Dc::TracedText& t) {
        return t.text.find("Misses") != std::string::npos;
      }));
    }
  }
}

// The woofer alone with a 48 dB/oct low-pass at 200 Hz: above about 550 Hz the sum lies more
// than 70 dB down and its level is floored on the bottom grid line y = 370; nothing is drawn
// below it.
TEST_F(SystemLinearizerScreenTest, TheLevelTraceStopsAtTheBottomLine) {
  OpenScreen();
  Select(kSlTweeterGroup, kSectionOff);
  Select(kSlWooferType, kSectionButterworth);
  Select(kSlWooferType + 1, 6);
  Type(kSlWooferType + 2, "200");
  EXPECT_EQ(LinearizerWays.sections[kWooferLowPass].slope, 6);
  Press(kSlShowEq);
  const plat::Image picture = Picture();
  for (int32_t i = 0; i < kGridPoints; i += 50) {
    if (FrequencyGrid[i] < 1000.0f) continue;
    bool atBottom = false;
    for (int32_t y = 369; y <= 371; ++y)
      atBottom = atBottom || picture.Pixel(kLinearizerPlotLeft + i, y) == kSlsMagnitudeRed;
    EXPECT_TRUE(atBottom) << FrequencyGrid[i];
  }
  for (int32_t x = kLinearizerPlotLeft; x < kLinearizerPlotRight; ++x)
    for (int32_t y = 373; y < 395; ++y)
      ASSERT_NE(picture.Pixel(x, y), kSlsMagnitudeRed) << x << " " << y;
}

// "Show System" adds the current driver's SPL (4 pixels a dB, 90 dB on y = 90) and its phase
// (y = 190 - degrees) to the sum; unticked, they are gone at the next "Show EQ".
TEST_F(SystemLinearizerScreenTest, ShowSystemDrawsTheDriversCurves) {
  OpenScreen();
  ASSERT_NE(CurrentDriverRecord, nullptr);
  std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 80.0f);     // y = 130
  std::fill_n(CurrentDriverRecord->curves.spl_phase, kGridPoints, -90.0f);  // y = 280
  constexpr plat::Colour kPurple = plat::Rgb(192, 0, 192), kGreen = plat::Rgb(0, 128, 0);
  for (int32_t on : {1, 0}) {
    SCOPED_TRACE(on);
    Press(kSlShowSystem);
    EXPECT_EQ(LinearizerShowSystem, on);
    EXPECT_EQ(plat::IsDlgButtonChecked(dialog_, kSlShowSystem), on == 1);
    Press(kSlShowEq);
    const plat::Image picture = Picture();
    for (int32_t i : {5, 300, 600}) {
      EXPECT_EQ(picture.Pixel(kLinearizerPlotLeft + i, 130) == kPurple, on == 1) << i;
      EXPECT_EQ(picture.Pixel(kLinearizerPlotLeft + i, 280) == kGreen, on == 1) << i;
    }
  }
}

// "All OFF": every type list on "OFF", the plot empty and the filter kept byte for byte, also
// through "Show EQ"; while monitoring it does nothing.
TEST_F(SystemLinearizerScreenTest, AllOffKeepsThePreviousFilter) {
  OpenScreen();
  Press(kSlShowEq);
  const DspBuffers b = StoreDspBuffers();
  std::vector<float> kept;
  for (int32_t p = 0; p < kFirPartitions; ++p)
    kept.insert(kept.end(), b.filterPartitionSpectra[0][p], b.filterPartitionSpectra[0][p] + 4096);

  PlayNoise(4096, 3u);
  Press(kSlStart);
  ASSERT_EQ(StreamRunning, 1);
  Press(kSlAllOff);
  EXPECT_EQ(LinearizerWays.sections[kEnclosureHighPass].type, kSectionButterworth);
  Press(kSlStop);

  Press(kSlAllOff);
  for (int32_t id : {kSlEnclosureType, kSlWooferType, kSlUpperBassGroup, kSlUpperBassGroup + 3,
                     kSlMidrangeGroup, kSlMidrangeGroup + 3, kSlTweeterGroup,
                     kSlTweeterGroup + 3, kSlSuperTweeterType})
    EXPECT_EQ(plat::ListGetCurSel(dialog_, id), kSectionOff) << id;
  for (const LinearizerSection& s : LinearizerWays.sections) EXPECT_EQ(s.type, kSectionOff);
  Press(kSlShowEq);
  std::vector<float> now;
  for (int32_t p = 0; p < kFirPartitions; ++p)
    now.insert(now.end(), b.filterPartitionSpectra[0][p], b.filterPartitionSpectra[0][p] + 4096);
  EXPECT_EQ(std::memcmp(now.data(), kept.data(), kept.size() * sizeof(float)), 0);
  const plat::Image picture = Picture();
  for (int32_t x = kLinearizerPlotLeft + 1; x < kLinearizerPlotRight - 1; x += 3)
    for (int32_t y = 24; y < kLinearizerPlotBottom - 1; y += 3) {  // below the title
      const plat::Colour c = picture.Pixel(x, y);
      ASSERT_TRUE(c == kLinearizerPlotFill || c == kLinearizerGridDots) << x << " " << y;
    }
}

// The rates the monitor refuses, each with its text and nothing opened; 44100 runs the stream
// at 44100 Hz with the filter designed for 44.1 kHz (its phase at 5 kHz cancels the sum's there
// at that rate).
TEST_F(SystemLinearizerScreenTest, TheMonitorRunsAtTheRateOfItsFilter) {
  OpenScreen();
  for (int32_t row : {0, 1, 2, 3, 6}) {
    SCOPED_TRACE(row);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::SelectRow(dialog_, kSlRate, row));
    EXPECT_EQ(StreamSampleRateIndex(), row);
    Press(kSlStart);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], kStreamRateText);
    EXPECT_EQ(StreamRunning, 0);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
  }
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::SelectRow(dialog_, kSlRate, 4));
  PlayNoise(4096, 4u);
  Press(kSlStart);
  ASSERT_EQ(StreamRunning, 1);
  EXPECT_EQ(SystemLinearizerStream().rate, 44100u);
  ASSERT_TRUE(plat::SelectRow(dialog_, kSlRate, 5));
  EXPECT_EQ(StreamSampleRateIndex(), 4) << "the rate stays while monitoring";
  const std::vector<double> taps = LinkTaps(StoreDspBuffers(), 1);
  const double f = 5000.0, fs = 44100.0;
  Complex h = 0.0;
  for (size_t n = 0; n < taps.size(); ++n) h += taps[n] * std::polar(1.0, -2 * kSlsPi * f * n / fs);
  h *= std::polar(1.0, 2 * kSlsPi * f * LinearizerFilterLead() / fs) *
       std::polar(1.0, std::arg(SlsWoofer(f) + SlsTweeter(f)));
  EXPECT_NEAR(std::abs(h), 0.5, 0.01);
  EXPECT_NEAR(std::arg(h) * 180.0 / kSlsPi, 0.0, 1.5);
  EXPECT_TRUE(Messages().empty());
}

// WAV files other than 44100..48000 Hz, 2 channels, 16 bits: the text in a plain box, nothing
// opened. While monitoring "Read WAV File" and "Done" are refused; the volume reads "Volume" at
// the opening and "Rec Level" after a scroll; the frame closing the screen (another DSP tool's
// command) stops the monitor first.
TEST_F(SystemLinearizerScreenTest, RefusalsAndTheClosingWhileMonitoring) {
  OpenScreen();
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kSlVolumeText), "Volume = 50");
  Press(kSlReadWav);
  ASSERT_EQ(WavFileSource, 1);
  stream_screen_test::ExpectWavFilesRefused(dialog_, kSlStart, folder_,
                                            {{32000, 2, 16, "Sampling = 32000"},
                                             {96000, 2, 16, "Sampling = 96000"},
                                             {48000, 1, 16, "Channels = 1"},
                                             {44100, 2, 24, "Bits Per Channel = 24"}});
  Press(kSlReadWav);
  ASSERT_EQ(WavFileSource, 0);
  plat::ClearMessageBoxRecord();
  PlayNoise(4096, 5u);
  Press(kSlStart);
  ASSERT_EQ(StreamRunning, 1);
  Press(kSlReadWav);
  EXPECT_EQ(WavFileSource, 0) << "the running stream keeps its source";
  Press(kSlDone);
  EXPECT_TRUE(plat::IsWindow(dialog_));
  ASSERT_TRUE(plat::StepSlider(dialog_, kSlVolumeBar, plat::kScrollLineDown));
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kSlVolumeText), "Rec Level = 51");
  EXPECT_EQ(SystemLinearizerStream().plan.volumePosition, 51);

  const plat::Hwnd first = dialog_;
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDigitalRoomCorrection));
  plat::PumpMessages();
  EXPECT_FALSE(plat::IsWindow(first));
  EXPECT_EQ(WindowHandle(kWinSystemLinearizer), nullptr);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  dialog_ = nullptr;
  EXPECT_TRUE(Messages().empty());
}

// A Linkwitz on the -6, -18 or -30 dB/oct woofer row or the +18 or +30 dB/oct enclosure row has
// no section and would silence its way: "Show EQ" and "Start Monitor" refuse it with "Option NOT
// Applicable" and nothing is designed or opened (a repaint leaves the filter as well); the
// default rows back pass and play their filter again.
TEST_F(SystemLinearizerScreenTest, OddLinkwitzRowsAreRefused) {
  OpenScreen();
  Picture();  // the opening's paint designs the default ways
  struct Row {
    int32_t list, type, slope;
  };
  for (const Row& r : {Row{kSlWooferType, kSectionLinkwitz, 0}, Row{kSlWooferType, kSectionLinkwitz, 2},
                       Row{kSlWooferType, kSectionLinkwitz, 4},
                       Row{kSlEnclosureType, kSectionLinkwitz, 2},
                       Row{kSlEnclosureType, kSectionLinkwitz, 4}}) {
    SCOPED_TRACE(std::to_string(r.list) + " row " + std::to_string(r.slope));
    Select(r.list, r.type);
    // A section the screen takes redesigns at once: the filter an odd row must leave playing.
    const std::vector<double> kept = LinkTaps(StoreDspBuffers(), 1);
    Select(r.list + 1, r.slope);
    plat::ClearMessageBoxRecord();
    Press(kSlShowEq);
    Press(kSlStart);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Option NOT Applicable",
                                                    "Option NOT Applicable"}));
    EXPECT_EQ(StreamRunning, 0);
    Picture();
    EXPECT_EQ(LinkTaps(StoreDspBuffers(), 1), kept);
    Select(r.list + 1, 3);
  }
  Select(kSlEnclosureType, kSectionButterworth);
  const std::vector<double> taken = LinkTaps(StoreDspBuffers(), 1);
  plat::ClearMessageBoxRecord();
  Press(kSlShowEq);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(LinkTaps(StoreDspBuffers(), 1), taken);
}

}  // namespace system_linearizer_screen_test
}  // namespace kv
