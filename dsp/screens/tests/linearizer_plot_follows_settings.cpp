// The "System Phase Linearizer" plot follows every setting it is drawn from as it is taken: a
// rate picked in the list, a corner typed key by key into the focused field, a slope, a
// polarity, a delay and "Show System" each leave the plot as "Show EQ" then draws it (the sum,
// the latency of the filter designed for the rate of the list and the miss line where its taps
// cannot play it), and a minimise and restore of the screen shows the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dsp/screens/linearizer_plot.h"
#include "dsp/screens/system_linearizer_screen.h"
#include "dsp/screens/tests/linearizer_screen_test_support.h"
#include "dsp/solver/linearizer_filter.h"
#include "numerics/analog_filter.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/dialog_system_linearizer.h"
#include "store/digital_filter_settings.h"
#include "store/stream_settings.h"

namespace kv {
namespace {

class LinearizerPlotFollows : public linearizer_screen_test::LinearizerScreenFixture {
 protected:
  void SetUp() override {
    LinearizerScreenFixture::SetUp();
    LinearizerShowSystem = 0;
    SetStreamSampleRateIndex(5);  // 48000
  }
  void TearDown() override {
    LinearizerScreenFixture::TearDown();
    LinearizerShowSystem = 0;
    SetStreamSampleRateIndex(5);
  }
  SoundStream& ScreenStream() override { return SystemLinearizerStream(); }

  void OpenScreen() { OpenFromMenu(cmd::kSystemPhaseLinearizer, kWinSystemLinearizer); }
  static plat::Image Picture() {
    plat::PumpMessages();
    const plat::Hwnd drawn = SystemLinearizerPlotWindow();
    EXPECT_NE(drawn, nullptr);
    return drawn == nullptr ? plat::Image() : plat::CaptureClientArea(drawn);
  }
  // The texts drawn while `act` runs.
  template <class Act>
  static std::vector<std::string> DrawnBy(Act act) {
    std::vector<plat::Dc::TracedText> traced;
    plat::Dc::TraceTexts(&traced);
    act();
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
    std::vector<std::string> texts;
    for (const auto& t : traced) texts.push_back(t.text);
    return texts;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // The plot as it stands equals the one "Show EQ" draws, which designs nothing more.
  void ExpectAsShowEqDraws(const std::string& what) {
    const plat::Image shown = Picture();
    const int32_t designs = LinearizerFilterDesignCount();
    Press(kSlShowEq);
    EXPECT_EQ(LinearizerFilterDesignCount(), designs) << what;
    EXPECT_TRUE(shown == Picture()) << what;
  }
};

// A Butterworth 48 dB/oct box at 20 Hz under the default two-way: picking 96 kHz in the list
// designs for it at once, the plot saying that rate's latency and the miss of taps too short
// for it, as "Show EQ" then draws; at 44.1 kHz the same, the miss line gone where the taps play
// the design.
TEST_F(LinearizerPlotFollows, ARatePickedRedrawsTheDesignForIt) {
  OpenScreen();
  Select(kSlEnclosureType, kSectionButterworth);
  Select(kSlEnclosureType + 1, 6);
  Type(kSlEnclosureType + 2, "20");
  Press(kSlShowEq);
  for (const auto& [row, fs] : {std::pair{6, 96000.0}, std::pair{4, 44100.0}}) {
    SCOPED_TRACE(row);
    const int32_t designs = LinearizerFilterDesignCount();
    const std::vector<std::string> texts = DrawnBy([&] { Select(kSlRate, row); });
    ASSERT_EQ(StreamSampleRateIndex(), row);
    EXPECT_GT(LinearizerFilterDesignCount(), designs);
    EXPECT_TRUE(Has(texts, LinearizerLatencyText(LinearizerFilterLead(), fs)));
    const std::string miss = LinearizerFilterMissText();
    if (row == 6) {
      EXPECT_EQ(miss.rfind("Filter Misses The Design By ", 0), 0u) << miss;
      EXPECT_TRUE(Has(texts, miss)) << miss;
    } else {
      EXPECT_EQ(miss, "");
      EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.find("Misses") != std::string::npos;
      }));
    }
    ExpectAsShowEqDraws("rate row " + std::to_string(row));
  }
}

// The screen opens with the focus in the enclosure's "Fo" ("100", selected): "2" and "0" typed
// into it as a user types them redraw the plot with the 20 Hz box's latency, without "Show EQ",
// and a minimise and restore shows that plot. Then each other control the plot is drawn from,
// driven as a user does, leaves the plot as "Show EQ" draws it.
TEST_F(LinearizerPlotFollows, EachSettingTakenRedrawsThePlot) {
  OpenScreen();
  const std::string before = LinearizerLatencyText(LinearizerFilterLead(), 48000.0);
  const std::vector<std::string> texts = DrawnBy([] {
    ASSERT_TRUE(plat::PressKey('2'));
    ASSERT_TRUE(plat::PressKey('0'));
  });
  ASSERT_EQ(plat::GetDlgItemText(dialog_, kSlEnclosureType + 2), "20");
  const std::string after = LinearizerLatencyText(LinearizerFilterLead(), 48000.0);
  EXPECT_NE(after, before);
  EXPECT_TRUE(Has(texts, after));
  const plat::Image typed = Picture();
  plat::ShowWindow(dialog_, plat::kShowMinimized);
  plat::PumpMessages();
  plat::ShowWindow(dialog_, plat::kShowNormal);
  EXPECT_TRUE(typed == Picture());
  ExpectAsShowEqDraws("Fo typed");

  const struct {
    const char* what;
    bool (*act)(plat::Hwnd);
  } kCases[] = {
      {"woofer slope", [](plat::Hwnd d) { return plat::SelectRow(d, kSlWooferType + 1, 1); }},
      {"woofer In Phase", [](plat::Hwnd d) { return plat::PressButton(d, kSlWooferInPhase); }},
      {"woofer delay", [](plat::Hwnd d) { return plat::ReplaceText(d, kSlWooferDelay, "0.5"); }},
      {"tweeter type",
       [](plat::Hwnd d) { return plat::SelectRow(d, kSlTweeterGroup, kSectionBessel); }},
      {"Show System", [](plat::Hwnd d) { return plat::PressButton(d, kSlShowSystem); }},
  };
  for (const auto& c : kCases) {
    const plat::Image old = Picture();
    ASSERT_TRUE(c.act(dialog_)) << c.what;
    EXPECT_FALSE(old == Picture()) << c.what;
    ExpectAsShowEqDraws(c.what);
  }
}

}  // namespace
}  // namespace kv
