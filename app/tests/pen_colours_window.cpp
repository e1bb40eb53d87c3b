// The pen table's two editors: the "Pen Colours" window and the colour scheme
// of the preferences window. Selecting, scrolling and the lists follow the
// shared rules; a colour chosen in either editor is the pen a curve painter
// then draws with, and the swatch rows show it.
#include "app/pen_colours_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/pen_rules.h"
#include "app/preferences_window.h"
#include "app/shutdown.h"
#include "app/testing/every_window_walk.h"
#include "app/testing/startup_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "resources/command_ids.h"
#include "resources/dialog_pen_colours.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

class PenColoursTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    Register();
  }

  static void Register() {
    plat::WindowClass c;
    c.style = plat::kClassDblClks;
    c.name = kPenColoursClass;
    c.proc = PenColoursWindowProc;
    ASSERT_TRUE(plat::RegisterClass(c));
    c.name = kPreferencesClass;
    c.proc = SystemPreferencesWindowProc;
    ASSERT_TRUE(plat::RegisterClass(c));
  }

  static plat::Hwnd OpenPenColours() {
    RunPenColoursCommand();
    plat::Hwnd w = PenColoursWindow;
    plat::InvalidateWindow(w);
    plat::UpdateWindow(w);
    return w;
  }

  static void CloseTheDriverEditor() {
    if (const plat::Hwnd editor = WindowHandle(kWinTabEditorControl)) {
      plat::SendMessage(editor, plat::Msg::Close);
      plat::PumpMessages();
    }
    ASSERT_EQ(WindowHandle(kWinTabEditorControl), nullptr);
  }

  static plat::Hwnd OpenPreferences() {
    RunPreferencesCommand();
    plat::Hwnd w = SystemPreferencesWindow;
    plat::InvalidateWindow(w);
    plat::UpdateWindow(w);
    return w;
  }

  static void Scroll(plat::Hwnd w, int32_t bar, uint32_t code, int32_t thumb = 0) {
    plat::SendMessage(w, plat::Msg::HScroll, plat::MakeWParam(code, uint32_t(thumb)),
                      plat::LParam(reinterpret_cast<intptr_t>(plat::GetDlgItem(w, bar))));
  }

  // The fill colour of entry k's swatch as the window shows it.
  static plat::Colour SwatchColour(plat::Hwnd w, const PenEditorGeometry& g, int32_t k) {
    plat::Dc* dc = plat::GetDc(w);
    const int32_t y0 = g.rowTop + 20 * (k - g.firstEntry);
    const plat::Colour c = dc->GetPixel(270, y0 + 9);
    plat::ReleaseDc(w, dc);
    return c;
  }
};

TEST(PenRules, ScrollCodesMoveTheValueWithinTheColourRange) {
  struct Case {
    int32_t from;
    uint32_t code;
    int32_t thumb;
    int32_t expected;
  };
  const Case cases[] = {
      {100, plat::kScrollLineUp, 0, 99},      {100, plat::kScrollLineDown, 0, 101},
      {100, plat::kScrollPageUp, 0, 90},      {250, plat::kScrollPageDown, 0, 255},
      {5, plat::kScrollPageUp, 0, 0},         {0, plat::kScrollLineUp, 0, 0},
      {100, plat::kScrollThumbTrack, 77, 77}, {100, plat::kScrollThumbPosition, 300, 255},
      {100, plat::kScrollTop, 0, 0},          {100, plat::kScrollBottom, 0, 255},
      {100, plat::kScrollEnd, 0, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrolledColourValue(c.from, c.code, c.thumb), c.expected)
        << c.from << " code " << c.code;
  }
}

TEST(PenRules, CurvePenTakesLowBytesAndFallsBackToSolidOnePixel) {
  const float words[5] = {300, 20, 30, 3, 2};  // 300 draws with its low byte, 44
  const plat::Pen pen = CurvePen(words);
  EXPECT_EQ(pen.colour, plat::Rgb(44, 20, 30));
  EXPECT_EQ(pen.width, 3);
  EXPECT_EQ(pen.style, plat::PenStyle::Dot);
  const float odd[5] = {1, 2, 3, 9, 7};
  EXPECT_EQ(CurvePen(odd).width, 1);
  EXPECT_EQ(CurvePen(odd).style, plat::PenStyle::Solid);
  const float dashed[5] = {0, 0, 0, 1, 3};
  EXPECT_EQ(CurvePen(dashed).style, plat::PenStyle::Dash);
}

TEST_F(PenColoursTest, OpensAtItsFixedRectangleOnlyWithoutThePreferencesWindow) {
  CloseTheDriverEditor();  // open since the start, in the way of the fixed rectangle
  plat::Hwnd prefs = OpenPreferences();
  RunPenColoursCommand();
  EXPECT_EQ(PenColoursWindow, nullptr);
  plat::DestroyWindow(prefs);
  plat::Hwnd w = OpenPenColours();
  ASSERT_TRUE(plat::IsWindow(w));
  const plat::Rect r = plat::GetWindowRect(w);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.Width(), 405);
  EXPECT_EQ(r.Height(), 545);
  EXPECT_EQ(plat::GetWindowText(w), kPenColoursTitle);
  EXPECT_EQ(plat::GetDlgItem(w, kPenCheckBoxIds[0]), nullptr);  // no background entry here
  RunPenColoursCommand();
  EXPECT_EQ(PenColoursWindow, w);
}

// With the driver parameter editor open over its fixed rectangle, the window opens in the
// frame's client area clear of the editor, or over the least of it on a small screen, whole; closed and opened again without the editor,
// it is back at its fixed rectangle.
TEST_F(PenColoursTest, OpensClearOfTheDriverEditorOnlyWhileTheEditorIsInTheWay) {
  CloseTheDriverEditor();
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDriverEditor));
  plat::PumpMessages();
  const plat::Hwnd editor = WindowHandle(kWinTabEditorControl);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(plat::IsWindowVisible(editor));
  const plat::Rect fixedOnScreen{FrameClientOnScreen().left + 200, FrameClientOnScreen().top + 50,
                                 FrameClientOnScreen().left + 605, FrameClientOnScreen().top + 595};
  ASSERT_GT(plat::OverlapArea(fixedOnScreen, plat::GetWindowRect(editor)), 0)
      << "the editor stands over the fixed rectangle";
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPenColours));
  plat::PumpMessages();
  plat::Hwnd w = PenColoursWindow;
  ASSERT_TRUE(plat::IsWindow(w));
  const plat::Rect inClient = plat::GetWindowRect(w);
  const plat::Point corner = plat::ClientToScreen(MdiClientWindow, {inClient.left, inClient.top});
  const plat::Rect pens{corner.x, corner.y, corner.x + inClient.Width(),
                        corner.y + inClient.Height()};
  EXPECT_EQ(pens.Width(), 405);
  EXPECT_EQ(pens.Height(), 545);
  // Clear of it where the client area has room, else over as little of it as any place there
  // (every place tried).
  const int64_t least = testing::LeastCoverPossible(405, 545, FrameClientOnScreen(), {},
                                                    {plat::GetWindowRect(editor)});
  EXPECT_LT(least, plat::OverlapArea(fixedOnScreen, plat::GetWindowRect(editor)));
  EXPECT_EQ(plat::OverlapArea(pens, plat::GetWindowRect(editor)), least)
      << testing::RectText(pens) << " under the editor "
      << testing::RectText(plat::GetWindowRect(editor));
  EXPECT_TRUE(plat::Contains(FrameClientOnScreen(), pens)) << testing::RectText(pens);

  plat::DestroyWindow(w);
  CloseTheDriverEditor();
  w = OpenPenColours();
  const plat::Rect r = plat::GetWindowRect(w);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 50);
}

TEST_F(PenColoursTest, EditingRulesOfThePenColoursWindow) {
  plat::Hwnd w = OpenPenColours();
  // "Phase Curve": entry 2 alone, the bars at its colour.
  plat::PressButton(w, kPenCheckBoxIds[2]);
  for (int32_t k = 0; k < kPenCount; ++k) EXPECT_EQ(PenSelection[k], k == 2 ? 1 : 0) << k;
  for (int32_t k = 1; k < kPenCount; ++k) {
    EXPECT_EQ(plat::IsDlgButtonChecked(w, kPenCheckBoxIds[k]), k == 2) << k;
  }
  EXPECT_EQ(plat::ScrollBarGetPos(w, kIdRedBar), 0);
  EXPECT_EQ(plat::ScrollBarGetPos(w, kIdGreenBar), 164);
  EXPECT_EQ(plat::ScrollBarGetPos(w, kIdBlueBar), 0);

  // "SPL Curve", red to 250, then a page right clamps at 255.
  plat::PressButton(w, kPenCheckBoxIds[1]);
  plat::DragSlider(w, kIdRedBar, 250);
  Scroll(w, kIdRedBar, plat::kScrollPageDown);
  EXPECT_EQ(PenColourTable[1].red, 255);
  EXPECT_EQ(PenColourTable[1].green, 0);
  EXPECT_EQ(PenColourTable[1].blue, 0);
  EXPECT_EQ(plat::ScrollBarGetPos(w, kIdRedBar), 255);
  // Dragging green stores every position at once.
  Scroll(w, kIdGreenBar, plat::kScrollThumbTrack, 77);
  EXPECT_EQ(PenColourTable[1].green, 77);
  // "3 = Dashed" and "2 = 2 pixels".
  plat::SelectRow(w, kIdStyleList, 2);
  plat::SelectRow(w, kIdThicknessList, 1);
  EXPECT_EQ(PenColourTable[1].style, 3);
  EXPECT_EQ(PenColourTable[1].thickness, 2);
  EXPECT_EQ(WorkingPen.style, 3);
  // The other entries kept their colours.
  EXPECT_EQ(PenColourTable[2].green, 164);
  EXPECT_EQ(SwatchColour(w, kPenColoursGeometry, 1), plat::Rgb(255, 77, 0));
}

// A colour chosen in either editor reaches the curves: a producer copies the
// entry's pen words into a new curve and the painter draws with them.
TEST_F(PenColoursTest, ColourChosenInEitherEditorIsThePainterPen) {
  struct Case {
    bool preferences;
    int32_t entry;
    int32_t red, green, blue;
  };
  const Case cases[] = {{false, 3, 12, 200, 90}, {true, 11, 240, 17, 133}, {true, 18, 1, 2, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    plat::Hwnd w = c.preferences ? OpenPreferences() : OpenPenColours();
    plat::PressButton(w, kPenCheckBoxIds[c.entry]);
    plat::DragSlider(w, kIdRedBar, c.red);
    plat::DragSlider(w, kIdGreenBar, c.green);
    plat::DragSlider(w, kIdBlueBar, c.blue);
    const PenEditorGeometry& g = c.preferences ? kPreferencesPenGeometry : kPenColoursGeometry;
    EXPECT_EQ(SwatchColour(w, g, c.entry), plat::Rgb(c.red, c.green, c.blue));

    float curve[756] = {};
    CopyPenWords(c.entry, curve + 751);
    plat::Image image(40, 20);
    auto dc = plat::MakeImageDc(image);
    dc->SelectPen(CurvePen(curve + 751));
    dc->MoveTo(0, 10);
    dc->LineTo(40, 10);
    dc->Flush();
    EXPECT_EQ(image.Pixel(20, 10), plat::Rgb(c.red, c.green, c.blue));
    plat::DestroyWindow(w);
  }
}

TEST_F(PenColoursTest, BackgroundEntrySelectedElsewhereIsNeverChangedHere) {
  plat::Hwnd prefs = OpenPreferences();
  plat::PressButton(prefs, kPenCheckBoxIds[0]);
  EXPECT_EQ(PenSelection[0], 1);
  plat::DestroyWindow(prefs);
  const PenEntry background = PenColourTable[0];
  const PenEntry before1 = PenColourTable[1];

  plat::Hwnd w = OpenPenColours();
  for (int32_t k = 1; k < kPenCount; ++k) {
    EXPECT_FALSE(plat::IsDlgButtonChecked(w, kPenCheckBoxIds[k])) << k;
  }
  Scroll(w, kIdBlueBar, plat::kScrollBottom);
  EXPECT_EQ(WorkingPen.blue, 255);
  plat::SelectRow(w, kIdThicknessList, 3);
  // Nothing stored; the next message falls back to entry 0's pen.
  EXPECT_EQ(PenColourTable[0].blue, background.blue);
  EXPECT_EQ(PenColourTable[0].thickness, background.thickness);
  EXPECT_EQ(PenColourTable[1].blue, before1.blue);
  EXPECT_EQ(plat::ScrollBarGetPos(w, kIdBlueBar), background.blue);
}

TEST_F(PenColoursTest, SelectionOfTheLastFourEntriesIsNotKeptAcrossARestart) {
  plat::Hwnd w = OpenPenColours();
  plat::PressButton(w, kPenCheckBoxIds[16]);
  plat::DragSlider(w, kIdRedBar, 33);
  EXPECT_EQ(PenColourTable[16].red, 33);
  plat::DestroyWindow(w);
  ASSERT_TRUE(SavePreferencesFile(FrameWindow));
  Stop();
  Start();
  Register();
  EXPECT_EQ(PenColourTable[16].red, 33);  // the colour is kept
  EXPECT_EQ(SelectedPenEntry(0), -1);     // the selection is not
  w = OpenPenColours();
  const PenEntry entry16 = PenColourTable[16];
  plat::DragSlider(w, kIdGreenBar, 123);
  EXPECT_EQ(WorkingPen.green, 123);
  EXPECT_EQ(PenColourTable[16].green, entry16.green);
  for (int32_t k = 1; k < kPenCount; ++k) {
    EXPECT_FALSE(plat::IsDlgButtonChecked(w, kPenCheckBoxIds[k])) << k;
  }
}

}  // namespace
}  // namespace kv
