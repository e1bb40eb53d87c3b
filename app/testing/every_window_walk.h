// Every window and dialog the menus open, each in turn, on the screen the test program was
// started with: the menu item chosen as a user chooses it, the frame of each window that stands
// afterwards read (a modal dialog's while it stands), everything closed again. No computation
// is asked for beyond what opening a screen does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/menu_editbox.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv::testing {

// The menu items that open no window of their own: files chosen or written, printing, the
// clipboard, the program's end, switches and settings that only change values.
inline const std::set<int32_t>& ItemsThatOpenNoWindow() {
  static const std::set<int32_t> items{
      cmd::kNew,              cmd::kOpenDriverFile,       cmd::kSaveDriverFile,
      cmd::kOpenProject1,     cmd::kOpenProject2,         cmd::kOpenProject3,
      cmd::kSaveActiveProject, cmd::kPrint,               cmd::kPrintDriver,
      cmd::kPrintProjectDrivers, cmd::kPrintSchematic,    cmd::kPrintPartsList,
      cmd::kExit,             cmd::kCopySelectedArea,     cmd::kCopyScreen,
      cmd::kRestoreDefaults,  cmd::kLastDriverFile,       cmd::kLastProjectFile,
      cmd::kImportImp,        cmd::kImportLms,            cmd::kImportLaud,
      cmd::kImportClio,       cmd::kImportMlssa,          cmd::kImportDaas,
      cmd::kImportClioDirectivity, cmd::kExportDirectivity, cmd::kImportBalloon,
      cmd::kExportSplPhase,   cmd::kExportImpedancePhase, cmd::kExportTarget,
      cmd::kExportAbTarget,   cmd::kSaveWaveletFile,      cmd::kOpenWaveletFile,
      cmd::kMakeProject1Active, cmd::kMakeProject2Active, cmd::kMakeProject3Active,
      cmd::kClearCad,         cmd::kClearAllData,         cmd::kUseE12Series,
      cmd::kUseE24Series,     cmd::kDcx2496Defaults,      cmd::kSyncDcx2496,
      cmd::kSaveCircuit,      cmd::kLoadCircuit,          cmd::kOpenDelFile,
      cmd::kSaveDelFile,      cmd::kOpenFemFile,          cmd::kSaveFemFile,
      cmd::kOpenRoomFile,     cmd::kSaveRoomFile,         cmd::kKelvanoraHelp,
  };
  return items;
}

inline std::string RectText(const plat::Rect& r) {
  std::ostringstream s;
  s << r.Width() << " x " << r.Height() << " at " << r.left << "," << r.top;
  return s.str();
}

// One window seen on the walk: the menu item that opened it, its entry (-1: a modal dialog),
// its caption, its frame on the screen and the room it must lie in.
struct WalkedWindow {
  std::string item;
  int32_t id = -1;
  std::string caption;
  plat::Rect frame;
  plat::Rect room;
  std::string cut;  // the controls its edges (or a page's) cut, one line each; "" for none
};

// The controls of `window` that its client (or a page's) cuts, one line each.
inline std::string CutControlsText(plat::Hwnd window) {
  std::ostringstream s;
  for (const plat::CutControl& c : plat::FindCutControls(window))
    s << "    control " << c.id << " \"" << c.text << "\" " << RectText(c.rect)
      << (c.group.empty() ? " in a client of " : " in the group box \"" + c.group + "\" inside ")
      << c.client.Width() << " x " << c.client.Height() << "\n";
  return s.str();
}

// A top-level window opened at the outer size width x height: where the room below the frame's
// menu bar holds that, its frame has that size; where not, its frame lies inside the room and its
// client keeps its size (the frame's border aside) and scrolls.
inline void ExpectOpenedAtSize(plat::Hwnd window, int32_t width, int32_t height,
                               const std::string& what) {
  const plat::Rect frame = plat::GetWindowRect(window), room = plat::VisibleArea(window);
  if (width <= room.Width() && height <= room.Height()) {
    EXPECT_EQ(frame.Width(), width) << what;
    EXPECT_EQ(frame.Height(), height) << what;
    return;
  }
  EXPECT_TRUE(plat::Contains(room, frame)) << what << ": " << RectText(frame) << " in " << RectText(room);
  const plat::Rect client = plat::GetClientRect(window);
  constexpr int32_t kBorders = 8;
  EXPECT_GE(client.Width(), width - kBorders) << what;
  EXPECT_GE(client.Height(), height - kBorders) << what;
}

// Closes every window of the handle table, dialogs first, then the children.
inline void CloseEveryWindow() {
  for (int32_t id = kWindowHandleCount - 1; id >= 0; --id) CloseWindows({id});
  plat::PumpMessages();
}

// The items of the program's menu, in menu order, that open windows (the frame's list of open
// windows aside).
inline std::vector<plat::MenuItemDef> WindowItems() {
  std::vector<plat::MenuItemDef> items;
  for (const plat::MenuItemDef& popup : EditBoxMenu().items)
    for (const plat::MenuItemDef& item : popup.popup)
      if (item.id != cmd::kSeparator && !ItemsThatOpenNoWindow().contains(item.id))
        items.push_back(item);
  return items;
}

// Walks the items; a child window must lie in the frame's client area, a top-level window
// (modeless or modal) on the screen's work area below the frame's menu bar. `inspect`, when
// given, is called with the item's text on each window seen, a modal dialog while it stands.
using WalkInspection = std::function<void(const std::string& item, plat::Hwnd window)>;
inline std::vector<WalkedWindow> WalkEveryWindow(const WalkInspection& inspect = nullptr) {
  std::vector<WalkedWindow> seen;
  static const plat::DialogTemplate kProbe{"WalkProbe", "", 0, 0, 10, 10, "", 8, 0, {}};
  for (const plat::MenuItemDef& item : WindowItems()) {
    CloseEveryWindow();
    plat::ClearMessageBoxRecord();
    // A modal dialog the item opens is read while it stands; an action no dialog took is
    // taken by a probe, read by nobody.
    bool probing = false, taken = false;
    plat::QueueDialogAction([&](plat::Hwnd dialog) {
      taken = true;
      if (probing) return;
      seen.push_back({item.text, -1, plat::GetWindowText(dialog), plat::GetWindowRect(dialog),
                      plat::VisibleArea(dialog), CutControlsText(dialog)});
      if (inspect) inspect(item.text, dialog);
    });
    EXPECT_TRUE(plat::ChooseMenuItem(FrameWindow, item.id)) << item.text;
    plat::PumpMessages();
    if (!taken) {
      probing = true;
      plat::DialogBox(kProbe, FrameWindow,
                      [](plat::Hwnd, plat::Message m, plat::WParam, plat::LParam) -> plat::LResult {
                        return m == plat::Msg::InitDialog ? 1 : 0;
                      });
    }
    for (int32_t id = 0; id < kWindowHandleCount; ++id) {
      if (!IsOpen(id)) continue;
      const plat::Hwnd window = WindowHandle(id);
      const std::string caption = plat::GetWindowText(window);
      if (IsChildWindowId(id))
        seen.push_back({item.text, id, caption, ChildScreenRect(id), FrameClientOnScreen(),
                        CutControlsText(window)});
      else
        seen.push_back({item.text, id, caption, plat::GetWindowRect(window),
                        plat::VisibleArea(window), CutControlsText(window)});
      if (inspect) inspect(item.text, window);
    }
  }
  CloseEveryWindow();
  return seen;
}

// The area (px^2) one rectangle covers of another.
// The least a window of `size` can cover of `inView` (px^2, summed) anywhere in `room` at whole
// pixels while covering none of `keepClear`; -1 when every place covers one of those. Every
// place is tried.
inline int64_t LeastCoverPossible(int32_t width, int32_t height, const plat::Rect& room,
                                  const std::vector<plat::Rect>& keepClear,
                                  const std::vector<plat::Rect>& inView) {
  int64_t least = -1;
  for (int32_t y = room.top; y + height <= room.bottom; ++y)
    for (int32_t x = room.left; x + width <= room.right; ++x) {
      const plat::Rect r{x, y, x + width, y + height};
      bool clear = true;
      for (const plat::Rect& k : keepClear) clear = clear && plat::OverlapArea(r, k) == 0;
      if (!clear) continue;
      int64_t covered = 0;
      for (const plat::Rect& v : inView) covered += plat::OverlapArea(r, v);
      if (least < 0 || covered < least) least = covered;
    }
  return least;
}

// Runs the walk and expects every window inside its room; prints the list walked.
inline void ExpectEveryWindowInside(const char* screen) {
  const std::vector<WalkedWindow> seen = WalkEveryWindow();
  ASSERT_FALSE(seen.empty());
  std::ostringstream list;
  for (const WalkedWindow& w : seen) {
    list << "  " << w.item << ": \"" << w.caption << "\" (" << w.id << ") " << RectText(w.frame)
         << "\n";
    EXPECT_TRUE(plat::Contains(w.room, w.frame))
        << screen << ", \"" << w.item << "\": \"" << w.caption << "\" (" << w.id << ") "
        << RectText(w.frame) << " leaves its room " << RectText(w.room);
  }
  std::printf("Windows walked on the %s screen:\n%s", screen, list.str().c_str());
}

}  // namespace kv::testing
