// The "Digital Room Correction" window in the started program: opened from its menu command,
// the selected channel's curves on their scales and in their pens, the grid alone with every
// flag off, the picture following a resize, and the SPL editing by arrow keys and mouse sent
// to the window as a user's are.
#include "dsp/screens/room_correction_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_plot_mapping.h"
#include "dsp/solver/room_correction_solve.h"
#include "dsp/screens/tests/design_plot_test_support.h"
#include "platform/clipboard.h"
#include "platform/menu.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::room_correction_plot_test {
namespace {

constexpr plat::Colour kRoomPlotMagenta = plat::Rgb(255, 0, 255);
constexpr plat::Colour kRoomPlotNavy = plat::Rgb(0, 0, 164);
constexpr plat::Colour kRoomPlotGreen = plat::Rgb(0, 164, 0);
constexpr plat::Colour kRoomPlotBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kRoomPlotGridGreen = plat::Rgb(0, 128, 0);
constexpr plat::Colour kRoomPlotWhite = plat::Rgb(255, 255, 255);

// W = 830, H = 400: u = 20 pixels a division, 0 dB at y = 160, 0 degrees at y = 200.
constexpr int32_t kRoomPlotW = 830;
constexpr int32_t kRoomPlotH = 400;

class RoomCorrectionPlot : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(RoomCorrection, nullptr);
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    InitRoomModelDefaults(4, 5);
    ResetRoomRipples();
    RoomPlotCursor = {{0, 60.0f}, 0};
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDigitalRoomCorrection));
    plat::PumpMessages();
    window_ = WindowHandle(kWinRoomCorrectionPlot);
    ASSERT_NE(window_, nullptr);
    ASSERT_NO_FATAL_FAILURE(Resize(kRoomPlotW, kRoomPlotH));
  }
  void TearDown() override {
    ResetRoomRipples();
    StartedProgram::TearDown();
  }

  // The window's client area made w x h by moving its frame, as a user's drag does.
  void Resize(int32_t w, int32_t h) {
    const plat::Rect outer = plat::GetWindowRect(window_);
    const plat::Rect inner = plat::GetClientRect(window_);
    plat::MoveWindow(window_, 0, 0, w + outer.Width() - inner.Width(),
                     h + outer.Height() - inner.Height());
    plat::PumpMessages();
    ASSERT_EQ(ChildClientSize[kWinRoomCorrectionPlot].width, w);
    ASSERT_EQ(ChildClientSize[kWinRoomCorrectionPlot].height, h);
  }
  plat::Image Repaint() {
    plat::InvalidateWindow(window_);
    plat::UpdateWindow(window_);
    plat::PumpMessages();
    return plat::CaptureClientArea(window_);
  }
  void Mouse(plat::Message m, int32_t x, int32_t y) {
    plat::SendMessage(window_, m, plat::kMouseLeft, plat::MakeLParam(x, y));
  }
  void Key(uint32_t key) { plat::SendMessage(window_, plat::Msg::KeyDown, key, 0); }

  static void Flags(int32_t spl, int32_t hbtSpl, int32_t hbtPhase, int32_t eq, int32_t equalized) {
    RoomCorrectionRecord& r = *RoomCorrection;
    r.plotSpl = spl;
    r.plotHbtSpl = hbtSpl;
    r.plotHbtPhase = hbtPhase;
    r.plotEq = eq;
    r.plotEqualized = equalized;
  }
  static float* Spl(int32_t side) { return RoomCorrection->Block(side, kRoomSpl); }
  static int32_t Column(int32_t i, int32_t w = kRoomPlotW) {
    return design_plot_test::Column(i, w);
  }

  plat::Hwnd window_ = nullptr;
};

// A flat room at -20 dB, the target without roll-off: its EQ is +20 dB (y = 80), the equalized
// level 0 dB (y = 160) and the minimum phase 0 degrees (y = 200); the SPL lies at y = 240.
TEST_F(RoomCorrectionPlot, TheMenuOpensTheWindowAndItDrawsTheSelectedChannelsCurves) {
  EXPECT_EQ(plat::GetClassName(window_), "Child_52");
  RoomCorrectionRecord& r = *RoomCorrection;
  r.rollOffDbPerDecade = 0.0f;
  for (int32_t side : {kRoomLeft, kRoomRight}) {
    r.tails[side] = RoomChannelTails{0.0f, 0.0f, 1.0e6f, 0.0f};
    std::fill_n(Spl(side), kRoomCurvePoints, -20.0f);
  }
  BuildRoomCorrectionFilters();
  Flags(1, 0, 1, 1, 1);
  plat::SetWindowText(window_, "other");
  const int32_t x = Column(400);
  const plat::Image left = Repaint();
  EXPECT_EQ(plat::GetWindowText(window_), "Digital Room Correction");
  EXPECT_EQ(left.Pixel(x, 240), kRoomPlotMagenta);
  EXPECT_EQ(left.Pixel(x, 80), kRoomPlotGreen);
  EXPECT_EQ(left.Pixel(x, 160), kRoomPlotBlack);
  EXPECT_EQ(left.Pixel(x, 200), kRoomPlotBlack);

  // The right channel: its equalized level and phase in dark blue; its HBT level (2 px) too.
  r.leftChannel = 0;
  r.rightChannel = 1;
  Flags(1, 1, 1, 0, 1);
  std::fill_n(Spl(kRoomRight), kRoomCurvePoints, -35.0f);  // y = 300; the response keeps -20
  const plat::Image right = Repaint();
  EXPECT_EQ(right.Pixel(x, 300), kRoomPlotMagenta);
  EXPECT_EQ(right.Pixel(x, 240), kRoomPlotNavy);  // HBT SPL, -20 dB
  EXPECT_EQ(right.Pixel(x, 200), kRoomPlotNavy);  // phase
  EXPECT_EQ(right.Pixel(x, 220), kRoomPlotNavy);  // EQ +20 and SPL -35: -15 dB
  EXPECT_NE(right.Pixel(x, 80), kRoomPlotGreen);  // the EQ's flag is off
}

// From the remembered size of a fresh start (300 x 250) on the fresh start's range (5 Hz to
// 100 kHz), the menu opens the window at a size where every frequency label of the 1-2-3-4-6-8
// rule below the stop is drawn, none touching its neighbour or "Hz", and every one of the 19
// level and phase rows is labelled.
TEST_F(RoomCorrectionPlot, TheMenuOpensTheWindowAtASizeItsLabelsFit) {
  FrequencyRangeCodes[0] = 2;  // 5 Hz
  FrequencyRangeCodes[1] = 7;  // 100 kHz
  InitRoomModelDefaults(2, 7);
  WindowGeometryTable[60] = {100, 350, 300, 250};
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDigitalRoomCorrection));
  plat::PumpMessages();
  window_ = WindowHandle(kWinRoomCorrectionPlot);
  ASSERT_NE(window_, nullptr);
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  Repaint();
  plat::Dc::TraceTexts(nullptr);
  const int32_t h = ChildClientSize[kWinRoomCorrectionPlot].height;
  // The labels the rule gives, written out by hand.
  const std::vector<std::string> want = {
      "5",   "6",   "8",   "10",  "20",  "30",  "40",  "60",  "80",  "100", "200", "300",
      "400", "600", "1k",  "2k",  "3k",  "4k",  "6k",  "8k",  "10k", "20k", "30k", "40k",
      "60k", "80k", "Hz"};
  std::vector<plat::Dc::TracedText> row;
  int32_t levelRows = 0;
  for (const auto& t : texts) {
    if (t.cell.top == h - 15 + design_plot_test::LabelDrop() && t.cell.left > 50) row.push_back(t);
    if (t.cell.left == 3 && t.text != "dB") ++levelRows;
  }
  std::sort(row.begin(), row.end(),
            [](const auto& a, const auto& b) { return a.cell.left < b.cell.left; });
  std::vector<std::string> got;
  for (const auto& t : row) got.push_back(t.text);
  EXPECT_EQ(got, want);
  for (size_t i = 1; i < row.size(); ++i)
    EXPECT_LT(row[i - 1].cell.right + 2, row[i].cell.left)
        << row[i - 1].text << " touches " << row[i].text;
  EXPECT_EQ(levelRows, 19);
}

TEST_F(RoomCorrectionPlot, WithEveryFlagOffOnlyTheGridIsDrawn) {
  Flags(0, 0, 0, 0, 0);
  std::fill_n(Spl(kRoomLeft), kRoomCurvePoints, 12.0f);
  const plat::Image painted = Repaint();
  plat::Image grid(kRoomPlotW, kRoomPlotH, painted.Pixel(kRoomPlotW - 3, 5));
  {
    auto dc = plat::MakeImageDc(grid);
    DrawRoomCorrectionGrid(*dc);
  }
  ASSERT_EQ(painted.Width(), grid.Width());
  ASSERT_EQ(painted.Height(), grid.Height());
  for (int32_t y = 0; y < kRoomPlotH; ++y)
    for (int32_t x = 0; x < kRoomPlotW; ++x)
      ASSERT_EQ(painted.Pixel(x, y), grid.Pixel(x, y)) << x << " " << y;
}

// After a resize the 1 kHz grid line, FrequencyGrid and the curve's columns move together:
// point i lies at 20 * 1000^((i + 1) / 750) Hz and at 60 + (i + 1)(W - 80) / 750.
TEST_F(RoomCorrectionPlot, AResizeKeepsTheGridAndTheColumnsTogether) {
  Flags(1, 0, 0, 0, 0);
  const int32_t k = 424;  // 1002.3 Hz
  for (int32_t w : {kRoomPlotW, 1180}) {
    ASSERT_NO_FATAL_FAILURE(Resize(w, kRoomPlotH));
    std::fill_n(Spl(kRoomLeft), kRoomCurvePoints, -50.0f);  // y = 360
    Spl(kRoomLeft)[k] = 25.0f;                              // y = 60
    const plat::Image image = Repaint();
    EXPECT_NEAR(FrequencyGrid[k], 20.0 * std::pow(1000.0, (k + 1) / 750.0), 0.01) << w;
    const int32_t x1k = int32_t(60.0 + (w - 80) * std::log10(1000.0 / 20.0) / 3.0);
    int32_t dots = 0;
    for (int32_t y = 21; y < 40; ++y) dots += image.Pixel(x1k, y) == kRoomPlotGridGreen;
    EXPECT_GE(dots, 8) << "1 kHz line at " << x1k << ", width " << w;
    EXPECT_EQ(image.Pixel(Column(k, w), 60), kRoomPlotMagenta) << w;
  }
}

// The mouse sets S = 35 - (y - 20) / (0.2 u): 35 dB at the top line, -10 dB at mid-height.
TEST_F(RoomCorrectionPlot, TheMouseDrawsTheSelectedChannelsCurve) {
  struct Case {
    int32_t side;
    int32_t x, y;
    int32_t bin;
    float db;
  };
  const int32_t w = kRoomPlotW;
  const Case cases[] = {
      {kRoomLeft, Column(300), 20, 300, 35.0f},
      {kRoomLeft, Column(120), 200, 120, -10.0f},
      {kRoomRight, Column(500), 20 + 9 * 20 + 20, 500, -15.0f},
      // The plot's right edge is the last point, and the block after S stays.
      {kRoomLeft, w - 20, 100, 749, 15.0f},
      {kRoomRight, w - 20, 100, 749, 15.0f},
      // Its left edge, before point 0's column, is point 0.
      {kRoomLeft, 60, 100, 0, 15.0f},
  };
  for (const Case& c : cases) {
    RoomCorrection->leftChannel = c.side == kRoomLeft;
    RoomCorrection->rightChannel = c.side == kRoomRight;
    const std::vector<float> other(Spl(1 - c.side), Spl(1 - c.side) + kRoomCurvePoints);
    const float next = RoomCorrection->Block(c.side, kRoomResponseRe)[0];
    Mouse(plat::Msg::LButtonDown, c.x, c.y);
    Mouse(plat::Msg::LButtonUp, c.x, c.y);
    EXPECT_NEAR(Spl(c.side)[c.bin], c.db, 1e-4) << c.x << " " << c.y;
    EXPECT_EQ(RoomCorrection->Block(c.side, kRoomResponseRe)[0], next);
    EXPECT_TRUE(std::equal(other.begin(), other.end(), Spl(1 - c.side))) << "other channel";
    EXPECT_EQ(RoomPlotCursor.cursor.bin, c.bin);
  }
}

TEST_F(RoomCorrectionPlot, OnlyAHeldButtonDrawsAndTheMarkShowsAtOnce) {
  float* s = Spl(kRoomLeft);
  const std::vector<float> before(s, s + kRoomCurvePoints);
  Mouse(plat::Msg::MouseMove, Column(200), 40);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), s)) << "a move without the button";

  Mouse(plat::Msg::LButtonDown, Column(200), 40);  // 30 dB
  Mouse(plat::Msg::MouseMove, Column(210), 60);    // 25 dB
  Mouse(plat::Msg::MouseMove, Column(220), 400);   // below the plot: nothing
  EXPECT_NEAR(s[200], 30.0f, 1e-4);
  EXPECT_NEAR(s[210], 25.0f, 1e-4);
  EXPECT_EQ(s[220], 0.0f);
  // The mark of the last point is in the window's picture without a repaint.
  EXPECT_EQ(plat::CaptureClientArea(window_).Pixel(Column(210), 60), kRoomPlotBlack);
  Mouse(plat::Msg::LButtonUp, Column(210), 60);
  Mouse(plat::Msg::MouseMove, Column(230), 60);
  EXPECT_EQ(s[230], 0.0f) << "a move after the release";
  EXPECT_EQ(RoomPlotCursor.held, 0);
}

// One key is 5 / u = 0.25 dB; left and right wrap; the levels stop at 34.75 and -55 dB.
TEST_F(RoomCorrectionPlot, ArrowKeysMoveTheCursorAndNudgeThePoint) {
  float* s = Spl(kRoomLeft);
  Key(plat::Key::Left);
  EXPECT_EQ(RoomPlotCursor.cursor.bin, 749);
  Key(plat::Key::Right);
  EXPECT_EQ(RoomPlotCursor.cursor.bin, 0);
  Key(plat::Key::Right);
  Key(plat::Key::Up);
  EXPECT_NEAR(s[1], 0.25f, 1e-6);
  EXPECT_EQ(plat::GetWindowText(window_), "Digital Room Correction");
  // The mark at point 1's column and the row of 0.25 dB (160 - 1), drawn at once.
  EXPECT_EQ(plat::CaptureClientArea(window_).Pixel(Column(1), 159), kRoomPlotBlack);

  s[1] = 34.0f;
  for (int32_t n = 0; n < 5; ++n) Key(plat::Key::Up);
  EXPECT_EQ(s[1], 34.75f);
  s[1] = -54.9f;
  Key(plat::Key::Down);
  EXPECT_EQ(s[1], -55.0f);
  Key(plat::Key::Down);
  EXPECT_EQ(s[1], -55.0f);
  Key(plat::Key::Home);  // other keys change nothing
  EXPECT_EQ(RoomPlotCursor.cursor.bin, 1);
  EXPECT_EQ(s[1], -55.0f);
}

}  // namespace
}  // namespace kv::room_correction_plot_test
