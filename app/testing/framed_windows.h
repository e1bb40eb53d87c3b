// The program on a screen whose windows a window manager frames: the offscreen platform given
// the title bar and borders such a manager reports, every window the menus open read with that
// frame round it, and the windows named read against what each of them serves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/testing/every_window_walk.h"
#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv::testing {

// The frame a window manager draws round a window: a 20-pixel title bar above the client and a
// 5-pixel grip below it (openbox reports 1, 1, 20, 5 round the frame window); the borders 2 pixels,
// no thinner than the offscreen platform's own, which keeps a window's client inside of it.
inline constexpr plat::Rect kManagersFrame{2, 20, 2, 5};

// A start on a screen of width x height whose windows a manager frames with kManagersFrame.
class FramedProgram : public StartedProgram {
 protected:
  void StartFramed(int32_t width, int32_t height) {
    plat::SetFrameAllowance(kManagersFrame);
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(plat::GetScreenMetrics().screenWidth, width);
    ASSERT_EQ(plat::GetScreenMetrics().screenHeight, height);
    screen_ = {0, 0, width, height};
  }
  void Choose(int32_t command) {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, command)) << command;
    plat::PumpMessages();
  }
  plat::Rect screen_;
};

// The bottom of the frame window's menu bar on the screen: the top of the frame's client area,
// which stands right under it.
inline int32_t MenuBarBottom() {
  return FrameClientOnScreen().top;
}

inline plat::Rect OnScreen(int32_t id) {
  return IsChildWindowId(id) ? ChildScreenRect(id) : plat::GetWindowRect(WindowHandle(id));
}

// Every window the menus open: the frame window's outer rectangle on the screen, each top-level
// window's (its title bar included) on the screen and below the menu bar, each child in the
// frame's client area; and no control of any of them cut by its window's edge.
inline void ExpectEveryFrameBelowTheMenuBar(const plat::Rect& screen, const char* name) {
  const plat::Rect frame = plat::GetWindowRect(FrameWindow);
  EXPECT_TRUE(plat::Contains(screen, frame)) << name << ": the frame " << RectText(frame);
  const int32_t barBottom = MenuBarBottom();
  const std::vector<WalkedWindow> seen = WalkEveryWindow();
  ASSERT_FALSE(seen.empty());
  int32_t topLevel = 0;
  for (const WalkedWindow& w : seen) {
    const std::string what =
        std::string(name) + ", \"" + w.item + "\": \"" + w.caption + "\" " + RectText(w.frame);
    // Every control whole: none cut by its window's edge.
    EXPECT_EQ(w.cut, "") << what << " cuts:\n" << w.cut;
    if (w.id >= 0 && IsChildWindowId(w.id)) {
      EXPECT_TRUE(plat::Contains(FrameClientOnScreen(), w.frame)) << what;
      continue;
    }
    ++topLevel;
    EXPECT_GE(w.frame.top, barBottom) << what << " over the menu bar";
    EXPECT_TRUE(plat::Contains(screen, w.frame)) << what << " past the screen";
  }
  EXPECT_GT(topLevel, 20) << name;
}

// A window opened by a menu item after the items a user chose before it, and what it serves:
// the px^2 it covers of every window it serves together, where the screen holds it clear and
// where not as little as any place on the screen below the menu bar (of those clear of a window
// it keeps clear first, where there are such places).
struct ServedPair {
  std::vector<int32_t> before;  // the menu items chosen before, in this order
  int32_t command;
  int32_t window;
  std::vector<int32_t> served;  // every window it serves: those open count, the first must be
  const char* name;
  int32_t keepClear = -1;  // a window that stays clear before, where the screen has room
  bool titleInView = false;  // the served window's title bar under neither window nor a dialog
};

// The title bar of the open child window `id` on the screen: its outer rectangle above its client.
inline plat::Rect TitleBarOnScreen(int32_t id) {
  const plat::Rect r = ChildScreenRect(id);
  return {r.left, r.top, r.right, plat::ClientToScreen(WindowHandle(id), {0, 0}).y};
}

// The px^2 of `strip` covered by the child `above` (one standing above the child the strip is
// of) and by every open top-level window, which stand above every child.
inline int64_t CoveredFromAbove(const plat::Rect& strip, int32_t above) {
  int64_t covered = plat::OverlapArea(strip, OnScreen(above));
  for (int32_t id = kChildWindowCount; id < kWindowHandleCount; ++id)
    if (IsOpen(id)) covered += plat::OverlapArea(strip, OnScreen(id));
  return covered;
}

// The windows that open over what they serve, at every screen size the tests frame, in the
// orders a user opens them: on a fresh start, after the schematic editor, and after each other.
inline std::vector<ServedPair> WindowsOverWhatTheyServe() {
  using namespace cmd;
  const std::vector<int32_t> filter{kWinDigitalFilterDesign}, eq{kWinDigitalEqualizerDesign};
  const std::vector<int32_t> polar{kWinHorizontalPolar, kWinSystemPolarPlots, kWinVerticalPolar,
                                   kWinBalloonRotation};
  return {{{}, kDigitalFilter, kWinDigiFilter, filter, "Digital Filter"},
          {{}, kDigitalEqualizer, kWinDigiEqualizer, eq, "Digital EQ"},
          {{kCadSchematicEditor}, kDigitalFilter, kWinDigiFilter, filter,
           "CAD Schematic Editor, then Digital Filter"},
          {{kCadSchematicEditor}, kDigitalEqualizer, kWinDigiEqualizer, eq,
           "CAD Schematic Editor, then Digital EQ"},
          {{kCadSchematicEditor, kDigitalFilter}, kDigitalEqualizer, kWinDigiEqualizer, eq,
           "CAD Schematic Editor, Digital Filter, then Digital EQ"},
          {{kCadSchematicEditor, kDigitalEqualizer}, kDigitalFilter, kWinDigiFilter, filter,
           "CAD Schematic Editor, Digital EQ, then Digital Filter"},
          {{kDigitalFilter}, kDigitalEqualizer, kWinDigiEqualizer, eq,
           "Digital Filter, then Digital EQ"},
          {{kDigitalEqualizer}, kDigitalFilter, kWinDigiFilter, filter,
           "Digital EQ, then Digital Filter"},
          {{kCadSchematicEditor}, kCrossoverOptimizer, kWinOptimization, {kWinCadOptimizer},
           "CAD Schematic Editor, then Crossover Optimizer"},
          {{}, kEnclosureOptimization, kWinEnclosureOptimizationBox, {kWinEnclosureOptimizer},
           "Enclosure Optimization"},
          {{}, kRoomDel3d, kWinTabDelControl, {kWinDelaunayModes}, "DEL control",
           kWinDelaunayFloorPlan},
          {{}, kSystemPolarPlots, kWinSystemPolar, polar, "Polar Plots"},
          {{kCadSchematicEditor}, kSystemPolarPlots, kWinSystemPolar, polar,
           "CAD Schematic Editor, then Polar Plots"},
          {{}, kRoomDel3d, kWinDelaunayFloorPlan, {kWinDelaunayFrequencyResponse},
           "DEL floor plan", -1, true}};
}

inline void ExpectEachClearOfWhatItServes(const std::vector<ServedPair>& pairs, const char* name) {
  for (const ServedPair& p : pairs) {
    CloseEveryWindow();
    for (const int32_t item : p.before) {
      ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, item)) << p.name;
      plat::PumpMessages();
    }
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, p.command)) << p.name;
    plat::PumpMessages();
    ASSERT_TRUE(IsOpen(p.window)) << p.name;
    ASSERT_FALSE(p.served.empty()) << p.name;
    ASSERT_TRUE(IsOpen(p.served[0])) << p.name;
    const plat::Rect window = OnScreen(p.window);
    std::vector<plat::Rect> served;
    std::string servedText;
    for (const int32_t id : p.served)
      if (IsOpen(id)) {
        served.push_back(OnScreen(id));
        servedText += " " + RectText(served.back());
      }
    const plat::Rect room = IsChildWindowId(p.window) ? FrameClientOnScreen()
                                                      : plat::VisibleArea(WindowHandle(p.window));
    std::vector<plat::Rect> keep;
    if (p.keepClear >= 0 && IsOpen(p.keepClear)) keep.push_back(OnScreen(p.keepClear));
    int64_t least = LeastCoverPossible(window.Width(), window.Height(), room, keep, served);
    if (least < 0) least = LeastCoverPossible(window.Width(), window.Height(), room, {}, served);
    int64_t covered = 0;
    for (const plat::Rect& s : served) covered += plat::OverlapArea(window, s);
    std::printf("%s: %s %s covers %lld px^2 of%s (least %lld)\n", name, p.name,
                RectText(window).c_str(), static_cast<long long>(covered), servedText.c_str(),
                static_cast<long long>(least));
    EXPECT_EQ(covered, least) << name << ": " << p.name << " " << RectText(window) << " over"
                              << servedText;
    if (p.titleInView) {
      const plat::Rect title = TitleBarOnScreen(p.served[0]);
      EXPECT_GT(title.Height(), 0) << p.name;
      EXPECT_EQ(CoveredFromAbove(title, p.window), 0)
          << name << ": " << p.name << ", the title bar " << RectText(title) << " of what it serves";
    }
  }
  CloseEveryWindow();
}

}  // namespace kv::testing
