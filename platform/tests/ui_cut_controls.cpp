// Controls cut by their window's edge: a dialog with controls inside it, past its right and
// bottom edges, one hidden past an edge, and a page whose own control reaches past the page's
// bottom; the cut ones are named with their rectangles, and the contents' extent is the farthest
// shown edge.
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

}  // namespace
}  // namespace cut_controls_test
