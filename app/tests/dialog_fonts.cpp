// "Non-linear Parameters II" opened through its menu item draws its texts in the program's
// dialog face, as every other dialog does: its "Driver Data" label shows the very pixels that
// label shows in a dialog of the program's face at the screen's size, and not those of the serif
// face its template once named.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {
namespace dialog_fonts_test {

constexpr int32_t kDriverDataLabel = 103;

plat::LResult Quiet(plat::Hwnd, plat::Message m, plat::WParam, plat::LParam) {
  return m == plat::Msg::InitDialog ? 1 : 0;
}

// The pixels of the label "Driver Data" as a dialog of `face` at 10 points draws it, at the
// size and place the BL/Cas screen gives it.
plat::Image LabelIn(const char* face) {
  static const plat::ControlDef kLabel[] = {
      {plat::ControlKind::Static, kDriverDataLabel, "Driver Data", 3, 0, 50, 8}};
  const plat::DialogTemplate probe{"FontProbe", "", 0, 0, 60, 20, face, 10, plat::kDlgSysMenu,
                                   kLabel};
  const plat::Hwnd dialog = plat::CreateDialog(probe, FrameWindow, Quiet);
  EXPECT_NE(dialog, nullptr);
  if (dialog == nullptr) return {};
  plat::ShowWindow(dialog, plat::kShowNormal);
  plat::PumpMessages();
  const plat::Image image = plat::CaptureClientArea(plat::GetDlgItem(dialog, kDriverDataLabel));
  plat::DestroyWindow(dialog);
  return image;
}

bool SamePixels(const plat::Image& a, const plat::Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

class DialogFonts : public testing::StartedProgram {};

TEST_F(DialogFonts, BlCasScreenDrawsInTheProgramsDialogFace) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kNonLinearParameters2));
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinBlCasParameters));
  const plat::Hwnd label = plat::GetDlgItem(WindowHandle(kWinBlCasParameters), kDriverDataLabel);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(plat::GetWindowText(label), "Driver Data");
  const plat::Image shown = plat::CaptureClientArea(label);
  const plat::Image programFace = LabelIn(""), serif = LabelIn("Times New Roman");
  ASSERT_GT(shown.Width(), 0);
  // The two faces draw the label differently, or the comparison says nothing.
  ASSERT_FALSE(SamePixels(programFace, serif));
  EXPECT_TRUE(SamePixels(shown, programFace));
  EXPECT_FALSE(SamePixels(shown, serif));
}

}  // namespace dialog_fonts_test
}  // namespace kv
