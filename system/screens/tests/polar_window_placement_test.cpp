// The polar windows on a desktop of 1600 x 1000 that has room beside the "Polar Plots" dialog:
// "System Polar Plots" from the menu and the views its "Show" boxes open stand clear of the
// dialog, inside the frame's client area; with every level equal the disc's maxima texts keep
// apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/project_file.h"
#include "platform/controls.h"
#include "platform/testing/offscreen_screen.h"
#include "platform/testing/text_fit.h"
#include "platform/window.h"
#include "resources/dialog_system_polar.h"
#include "shell/child_window_rules.h"

#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "store/preferences.h"
#include "system/screens/polar_curve_store.h"
#include "system/screens/polar_views.h"
#include "system/solver/tests/two_way_fixture.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {
namespace {

// The headless screen made 1600 x 1000 before the program starts.
const bool kWideScreen = plat::testing::UseOffscreenScreen(1600, 1000, "polar-placement");

using namespace two_way;

bool Overlap(const plat::Rect& a, const plat::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const plat::Rect& r, const plat::Rect& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
         r.bottom <= area.bottom;
}

::testing::Message Describe(const plat::Rect& r) {
  return ::testing::Message() << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
}

class PolarPlacement : public TwoWayProgramTest {
 protected:
  void SetUp() override {
    TwoWayProgramTest::SetUp();
    ASSERT_TRUE(kWideScreen);
    // The start-up places: the dialog at 100, 10 and "System Polar Plots" at 100, 10 of the
    // frame's client area, the horizontal view at 400, 350 and the vertical one at 100, 100.
    for (const int32_t slot : {51, 52, 76, 81}) WindowGeometryTable[slot] = DefaultWindowRect(slot);
    SystemPolarShowFlags[0] = 1;
    SystemPolarShowFlags[1] = 0;
    SystemPolarShowFlags[2] = 0;
  }
  plat::Hwnd Open() {
    Choose(cmd::kSystemPolarPlots);
    const plat::Hwnd dialog = WindowHandle(kWinSystemPolar);
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  // The frame's client area on the screen, where its windows stand.
  static plat::Rect ClientArea() {
    const plat::Point o = plat::ClientToScreen(MdiClientWindow, {0, 0});
    const plat::Rect c = plat::GetClientRect(MdiClientWindow);
    return {o.x, o.y, o.x + c.Width(), o.y + c.Height()};
  }
};

// "System Polar Plots" from the menu: the dialog, the window it draws into and the horizontal
// view its ticked "Show" box opens stand apart, each whole on the screen, the dialog below the
// menu bar; the vertical view shown afterwards clear of the dialog too, and in front.
TEST_F(PolarPlacement, SystemPolarPlotsOpensItsWindowsClearOfTheDialog) {
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const plat::Rect area = ClientArea();
  const auto expect_clear = [&](int32_t id, const char* name) {
    ASSERT_TRUE(IsOpen(id)) << name;
    const plat::Rect d = plat::GetWindowRect(dialog), w = ChildScreenRect(id);
    EXPECT_TRUE(Inside(d, plat::VisibleArea(dialog))) << "dialog " << Describe(d);
    EXPECT_GE(d.top, area.top) << "the dialog keeps off the menu bar";
    EXPECT_TRUE(Inside(w, area)) << name << " " << Describe(w);
    EXPECT_FALSE(Overlap(d, w)) << name << " " << Describe(w) << " under the dialog "
                                << Describe(d);
  };
  expect_clear(kWinSystemPolarPlots, "System Polar Plots");
  expect_clear(kWinHorizontalPolar, "Horizontal Polar Plots");
  // The window keeps the size it reads at.
  EXPECT_EQ(ChildScreenRect(kWinSystemPolarPlots).Width(), 650);
  EXPECT_EQ(ChildScreenRect(kWinSystemPolarPlots).Height(), 760);
  EXPECT_EQ(ChildScreenRect(kWinHorizontalPolar).Width(), 860);

  // The 860 pixels of the view have no room beside the dialog at its remembered left of 100:
  // the dialog opened at the screen's left edge.
  EXPECT_EQ(plat::GetWindowRect(dialog).left, plat::VisibleArea(dialog).left);

  ASSERT_TRUE(plat::PressButton(dialog, kSpShowVertical));
  plat::PumpMessages();
  expect_clear(kWinVerticalPolar, "Vertical Polar Plots");
  EXPECT_EQ(cad_test::ActiveWindowInMenu(plat::ReadMenu(plat::GetMenu(FrameWindow))),
            "Vertical Polar Plots");
}

// With no view to show, "System Polar Plots" alone has room right of the dialog at its
// remembered place: the dialog stays there and the window keeps its own row.
TEST_F(PolarPlacement, WithRoomBesideItTheDialogKeepsItsPlace) {
  SystemPolarShowFlags[0] = 0;
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(IsOpen(kWinHorizontalPolar));
  const plat::Rect d = plat::GetWindowRect(dialog), w = ChildScreenRect(kWinSystemPolarPlots);
  EXPECT_EQ(d.left, 100);
  EXPECT_FALSE(Overlap(d, w)) << Describe(w) << " under the dialog " << Describe(d);
  EXPECT_EQ(w.left, d.right) << "beside the dialog, as near its own place as there is room";
  EXPECT_EQ(w.top, ClientArea().top + 10);
}

// The item of the Window menu's list that names `title`, 0 for none.
int32_t WindowListItem(const std::vector<plat::MenuItemInfo>& items, const std::string& title) {
  for (const plat::MenuItemInfo& item : items) {
    if (int32_t id = WindowListItem(item.popup, title)) return id;
    if (item.popup.empty() && item.text.size() >= title.size() &&
        item.text.compare(item.text.size() - title.size(), title.size(), title) == 0)
      return item.id;
  }
  return 0;
}

// A view the dialog draws into comes to the front: "System Polar Plots" brought forward through
// the Window menu, then another source chosen in "Show Polar Data From:" redraws the horizontal
// view, which stands in front again.
TEST_F(PolarPlacement, TheViewTheDialogDrawsIntoComesToTheFront) {
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(IsOpen(kWinHorizontalPolar));
  const auto active = [] {
    return cad_test::ActiveWindowInMenu(plat::ReadMenu(plat::GetMenu(FrameWindow)));
  };
  const int32_t item =
      WindowListItem(plat::ReadMenu(plat::GetMenu(FrameWindow)), "System Polar Plots");
  ASSERT_NE(item, 0);
  Choose(item);
  ASSERT_EQ(active(), "System Polar Plots");
  ASSERT_TRUE(plat::SelectRow(dialog, kSpDataSource, 1));
  plat::PumpMessages();
  EXPECT_EQ(PolarDataSource, 1);
  EXPECT_EQ(active(), "Horizontal Polar Plots");
  // The menu command chosen again, with the dialog open, draws into the view and raises it.
  Choose(item);
  ASSERT_EQ(active(), "System Polar Plots");
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(active(), "Horizontal Polar Plots");
}

// With every level equal (no data) the disc's two maxima fall on its centre: their texts keep
// apart, and every text of the view stays in the window clear of the others.
TEST_F(PolarPlacement, DiscWithEqualLevelsKeepsTheMaximaTextsApart) {
  PolarDataSource = 6;
  ProjectRecord& p = *ProjectSlotRecord(0);
  for (int32_t a = 0; a < 37; a++)
    for (int32_t j = 0; j < 750; j++) {
      p.horizontal_polar_rows[a].values[j] = 0.0f;
      ProjectVerticalPolarRow(p, a)[1 + j] = 0.0f;
    }
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(plat::PressButton(dialog, kSpShowCircular));
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinHorizontalPolar));
  plat::text_fit::ExpectTextsFit(WindowHandle(kWinHorizontalPolar), "disc, equal levels");
}
}  // namespace
}  // namespace kv
