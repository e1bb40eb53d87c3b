// Controls cut by their window's edge: a dialog with controls inside it, past its right and
// bottom edges, one hidden past an edge, and a page whose own control reaches past the page's
// bottom; the cut ones are named with their rectangles, and the contents' extent is the farthest
// shown edge. Controls a group box frames are cut by its frame lines as by an edge, on a dialog
// and on a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace cut_controls_test {
namespace {

using namespace plat;

LResult QuietProc(Hwnd h, Message m, WParam w, LParam l) {
  if (m == Msg::InitDialog) return 1;
  if (m == Msg::Command) return 0;
  return DefWindowProc(h, m, w, l);
}

enum : int32_t { kInside = 201, kPastRight = 202, kPastBottom = 203, kHidden = 204, kOnPage = 301 };

const ControlDef kControls[] = {
    {ControlKind::Button, kInside, "Inside", 4, 4, 40, 12, 0},
    {ControlKind::Button, kPastRight, "Right", 90, 4, 40, 12, 0},
    {ControlKind::Static, kPastBottom, "Bottom", 4, 54, 60, 12, 0},
    {ControlKind::Button, kHidden, "Hidden", 4, 90, 40, 12, 0},
};
const DialogTemplate kDialog{"CutControls", "Cut", 0, 0, 100, 60, "", 8, kDlgSysMenu, kControls};

const ControlDef kPageControls[] = {
    {ControlKind::Button, kOnPage, "Page", 2, 20, 30, 12, 0},
};
const DialogTemplate kPage{"CutPage", "", 10, 20, 40, 24, "", 8, kDlgChild, kPageControls};

TEST(CutControls, AreNamedByTheEdgeThatCutsThemAndTheExtentHoldsTheShownOnes) {
  const Hwnd dialog = CreateDialog(kDialog, nullptr, QuietProc);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(GetDlgItem(dialog, kHidden), kShowHide);
  const Hwnd page = CreateDialog(kPage, dialog, QuietProc);
  ASSERT_NE(page, nullptr);
  const Rect client = GetClientRect(dialog);
  const Rect right = GetWindowRect(GetDlgItem(dialog, kPastRight));
  const Rect bottom = GetWindowRect(GetDlgItem(dialog, kPastBottom));
  ASSERT_GT(right.right, client.right);
  ASSERT_GT(bottom.bottom, client.bottom);

  std::set<int32_t> cut;
  for (const CutControl& c : FindCutControls(dialog)) {
    cut.insert(c.id);
    if (c.id == kPastRight) {
      EXPECT_EQ(c.text, "Right");
      EXPECT_EQ(c.rect.right, right.right);
      EXPECT_EQ(c.client.Width(), client.Width());
    }
  }
  EXPECT_EQ(cut, (std::set<int32_t>{kPastRight, kPastBottom, kOnPage}));

  const Size extent = ContentsExtent(dialog);
  EXPECT_EQ(extent.cx, right.right);
  const Rect pageRect = GetWindowRect(page);
  EXPECT_EQ(extent.cy, std::max(bottom.bottom, pageRect.bottom));

  // Moved inside the edges, nothing is cut.
  MoveWindow(GetDlgItem(dialog, kPastRight), right.left - (right.right - client.right), right.top,
             right.Width(), right.Height());
  MoveWindow(GetDlgItem(dialog, kPastBottom), bottom.left, client.bottom - bottom.Height(),
             bottom.Width(), bottom.Height());
  const Rect onPage = GetWindowRect(GetDlgItem(page, kOnPage));
  MoveWindow(GetDlgItem(page, kOnPage), onPage.left, 0, onPage.Width(), onPage.Height());
  EXPECT_TRUE(FindCutControls(dialog).empty());
  DestroyWindow(dialog);
}

enum : int32_t {
  kGroup = 401,
  kInGroup = 402,
  kOnRightLine = 403,
  kOnBottomLine = 404,
  kPastLeftLine = 405,
  kBeside = 406,
  kPageGroup = 501,
  kOnPageLine = 502,
};

// A group box of 4..84 x 4..60 units: one control well inside it, one ending where the box ends
// on the right (over its right line), one across its bottom line, one starting left of its
// left line, and one beside the box; a page holds a box with a control over its right line.
const ControlDef kGroupControls[] = {
    {ControlKind::GroupBox, kGroup, "Frame", 4, 4, 80, 56, 0},
    {ControlKind::Button, kInGroup, "In", 10, 14, 30, 12, 0},
    {ControlKind::Static, kOnRightLine, "", 64, 14, 20, 20, 0},
    {ControlKind::Button, kOnBottomLine, "Low", 10, 52, 30, 10, 0},
    {ControlKind::Button, kPastLeftLine, "Left", 2, 34, 30, 10, 0},
    {ControlKind::Button, kBeside, "Out", 90, 14, 30, 12, 0},
};
const DialogTemplate kGroupDialog{"CutGroups", "Groups", 0, 0, 200, 120, "", 8, kDlgSysMenu,
                                  kGroupControls};
const ControlDef kGroupPageControls[] = {
    {ControlKind::GroupBox, kPageGroup, "Page Frame", 2, 2, 60, 40, 0},
    {ControlKind::Button, kOnPageLine, "Edge", 30, 14, 32, 12, 0},
};
const DialogTemplate kGroupPage{"CutGroupPage", "", 130, 40, 66, 50, "", 8, kDlgChild,
                                kGroupPageControls};

TEST(CutControls, AGroupBoxCutsWhatItFramesAtItsLines) {
  const Hwnd dialog = CreateDialog(kGroupDialog, nullptr, QuietProc);
  ASSERT_NE(dialog, nullptr);
  const Hwnd page = CreateDialog(kGroupPage, dialog, QuietProc);
  ASSERT_NE(page, nullptr);
  const Rect box = GetWindowRect(GetDlgItem(dialog, kGroup));
  std::set<int32_t> cut;
  for (const CutControl& c : FindCutControls(dialog)) {
    cut.insert(c.id);
    if (c.id == kOnRightLine) {
      EXPECT_EQ(c.group, "Frame");
      // The inside of the frame ends before the box does: its right line is the box's.
      EXPECT_LT(c.client.right, box.right);
      EXPECT_GT(c.client.left, box.left);
      EXPECT_LT(c.client.bottom, box.bottom);
    }
    if (c.id == kOnPageLine) {
      EXPECT_EQ(c.group, "Page Frame");
    }
  }
  EXPECT_EQ(cut, (std::set<int32_t>{kOnRightLine, kOnBottomLine, kPastLeftLine, kOnPageLine}));

  // Moved a few pixels in from the lines, nothing is cut.
  auto moveBy = [&](int32_t id, int32_t dx, int32_t dy) {
    const Rect r = GetWindowRect(GetDlgItem(dialog, id));
    MoveWindow(GetDlgItem(dialog, id), r.left + dx, r.top + dy, r.Width(), r.Height());
  };
  moveBy(kOnRightLine, -4, 0);
  moveBy(kOnBottomLine, 0, -8);
  moveBy(kPastLeftLine, 4, 0);
  std::vector<CutControl> left = FindCutControls(dialog);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, kOnPageLine);
  const Rect onLine = GetWindowRect(GetDlgItem(page, kOnPageLine));
  MoveWindow(GetDlgItem(page, kOnPageLine), onLine.left - 4, onLine.top, onLine.Width(),
             onLine.Height());
  EXPECT_TRUE(FindCutControls(dialog).empty());
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace cut_controls_test
