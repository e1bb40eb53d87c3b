// The "Polar Plots" dialog and its windows show the project held after a command that replaces
// it while they are open: "Make Project n Active" both ways and "Clear All Data". The
// "System Polar Plots" window reads what a repaint of it reads, with the placement legend of the
// project now active; the "PISTON Mode"/"POINT Mode" boxes and the project's polar edits show
// what a reopened dialog shows. "Replot" leaves the window as it stands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "resources/dialog_system_polar.h"
#include "system/screens/tests/polar_dialog_fixture.h"

namespace kv::two_way {
namespace {

class PolarDialogFollowsProject : public PolarDialog {
 protected:
  // The window's placement-legend lines ("<name> = <x> cm ") as a paint of it draws them.
  static std::vector<std::string> LegendLines(plat::Hwnd window) {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    plat::InvalidateWindow(window);
    plat::UpdateWindow(window);
    plat::Dc::TraceTexts(nullptr);
    std::vector<std::string> lines;
    for (const auto& t : texts)
      if (t.text.find(" cm ") != std::string::npos) lines.push_back(t.text);
    return lines;
  }
  // The window's pixels as shown, then the pixels that differ from a repaint of it.
  static int32_t PixelsOffARepaint(plat::Hwnd window) {
    const plat::Image shown = plat::CaptureClientArea(window);
    plat::InvalidateWindow(window);
    plat::UpdateWindow(window);
    const plat::Image repainted = plat::CaptureClientArea(window);
    EXPECT_EQ(shown.Width(), repainted.Width());
    EXPECT_EQ(shown.Height(), repainted.Height());
    int32_t differ = 0;
    for (int32_t y = 0; y < shown.Height(); ++y)
      for (int32_t x = 0; x < shown.Width(); ++x) differ += shown.Pixel(x, y) != repainted.Pixel(x, y);
    return differ;
  }
  // What a dialog shows of the project: the source model boxes, the From, To, Step and Fo edits.
  struct Shown {
    bool piston, point;
    std::string from, to, step, fo;
    bool operator==(const Shown&) const = default;
  };
  static Shown ShownBy(plat::Hwnd dialog) {
    return {plat::IsDlgButtonChecked(dialog, kSpPiston), plat::IsDlgButtonChecked(dialog, kSpPoint),
            plat::GetDlgItemText(dialog, kSpFrom),       plat::GetDlgItemText(dialog, kSpTo),
            plat::GetDlgItemText(dialog, kSpStep),       plat::GetDlgItemText(dialog, kSpFo)};
  }
  // The dialog closed with "Cancel" and opened again from the menu: what it shows then.
  Shown Reopened() {
    Press(WindowHandle(kWinSystemPolar), 2);
    const plat::Hwnd dialog = Open();
    return dialog != nullptr ? ShownBy(dialog) : Shown{};
  }
};

// Project 1 holds the two-way in POINT mode, its woofer at X = 25, Y = 20 cm; project 2 the
// default placements ("Driver" at Y = 115 cm), the first at X = 115 cm, in PISTON mode. The dialog opened in project 1; each switch answered
// Yes leaves the window as its repaint draws it, the legend of the project switched to, and the
// boxes as a reopened dialog ticks them; "Replot" keeps it so.
TEST_F(PolarDialogFollowsProject, MakeProjectActiveRedrawsTheWindowAndTheBoxes) {
  Prepare();
  Choose(cmd::kMakeProject2Active);
  plat::ClearMessageBoxRecord();
  SlotPlacementOf(0)->x = 1150.0f;
  CopyFieldText(SlotPlacementOf(0)->name, sizeof SlotPlacementOf(0)->name, "Driver");
  SourceModel() = 1;
  Choose(cmd::kMakeProject1Active);
  ASSERT_EQ(SourceModel(), 0);

  plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const plat::Hwnd window = WindowHandle(kWinSystemPolarPlots);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpPoint));
  const std::vector<std::string> first = LegendLines(window);
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(first.size(), 20u);
  EXPECT_EQ(first[0], "Woofer = 20.0 cm ");
  EXPECT_EQ(first[10], "Woofer = 25.0 cm ");

  for (const int32_t command : {cmd::kMakeProject2Active, cmd::kMakeProject1Active,
                                cmd::kMakeProject2Active}) {
    plat::QueueMessageBoxAnswer(plat::kAnswerYes);
    Choose(command);
    plat::PumpMessages();
    plat::ClearMessageBoxRecord();
    const bool second = command == cmd::kMakeProject2Active;
    ASSERT_EQ(SourceModel(), second ? 1 : 0) << command;
    dialog = WindowHandle(kWinSystemPolar);
    ASSERT_NE(dialog, nullptr) << command;
    ASSERT_EQ(WindowHandle(kWinSystemPolarPlots), window) << command;
    EXPECT_EQ(PixelsOffARepaint(window), 0) << command;
    const std::vector<std::string> legend = LegendLines(window);
    ASSERT_FALSE(legend.empty()) << command;
    ASSERT_EQ(legend.size(), 20u) << command;
    if (second) {
      EXPECT_EQ(legend[0], "Driver = 115.0 cm ") << command;
      EXPECT_EQ(legend[10], "Driver = 115.0 cm ") << command;
    } else {
      EXPECT_EQ(legend, first) << command;
    }
    const Shown shown = ShownBy(dialog);
    EXPECT_EQ(shown.piston, second) << command;
    EXPECT_EQ(shown.point, !second) << command;
    Press(dialog, kSpReplotViews);
    EXPECT_EQ(PixelsOffARepaint(window), 0) << command;
  }
  const Shown before = ShownBy(WindowHandle(kWinSystemPolar));
  EXPECT_TRUE(before == Reopened());
}

// "Clear All Data" sets project 1 back to its defaults: the Fo, From, To and Step edits and the
// source boxes show the defaults as a reopened dialog does, and the window its repaint.
TEST_F(PolarDialogFollowsProject, ClearAllDataShowsTheDefaults) {
  Prepare();
  plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  TypeRunSettings(dialog);
  ASSERT_EQ(plat::GetDlgItemText(dialog, kSpFo), "1000");
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Choose(cmd::kClearAllData);
  plat::PumpMessages();
  dialog = WindowHandle(kWinSystemPolar);
  ASSERT_NE(dialog, nullptr);
  const Shown shown = ShownBy(dialog);
  EXPECT_EQ(shown.fo, "1700.0");
  EXPECT_EQ(shown.piston, SourceModel() == 1);
  const plat::Hwnd window = WindowHandle(kWinSystemPolarPlots);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(PixelsOffARepaint(window), 0);
  EXPECT_TRUE(shown == Reopened());
}

}  // namespace
}  // namespace kv::two_way
