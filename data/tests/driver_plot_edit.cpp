// Cursor editing of the driver plot on an 830 x 400 plot (one pixel per bin,
// e = 20): keys move and wrap the cursor and nudge the value by one pixel's
// worth within the limits; a mouse drag writes exactly the bins it passes
// with the level under the pointer; and through the real "Driver Editor"
// window the title reads the bin's frequency and value after a key.
#include "data/driver_plot_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_plot_curves.h"
#include "data/driver_plot_painter.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "platform/draw.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kEditW = 830;
constexpr int32_t kEditH = 400;
constexpr plat::Colour kEditBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kEditMagenta = plat::Rgb(255, 0, 255);

class DriverPlotEditTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NE(CurrentDriverRecord, nullptr);
    r_ = CurrentDriverRecord;
    FrequencyRangeCodes[0] = 2;
    FrequencyRangeCodes[1] = 7;
    ChildClientSize[kWinDriverEditor] = ClientSize{kEditW, kEditH};
    ComputeSystemFrequencyGrid(2, 7, kEditW);
    SetScales("90", "5", "10");
    for (int32_t i = 0; i < 750; ++i) {
      r_->curves.spl_db[i] = 80.0f;
      r_->curves.impedance[i] = 6.0f;
      r_->curves.spl_phase[i] = 12.0f;
      r_->curves.spl_real[i] = 0.5f;
    }
    ResetDriverPlotEditing();
    image_ = plat::Image(kEditW, kEditH, plat::Rgb(255, 255, 255));
    dc_ = plat::MakeImageDc(image_);
  }
  void TearDown() override {
    dc_.reset();
    ResetDriverPlotEditing();
    StartedProgram::TearDown();
  }
  void SetScales(const char* ref, const char* db, const char* ohm) {
    CopyFieldText(r_->box_plot_scale_texts[0], ref);
    CopyFieldText(r_->box_plot_scale_texts[1], db);
    CopyFieldText(r_->box_plot_scale_texts[3], ohm);
  }
  DriverPlotScales Scales() const { return DriverPlotScalesOf(*r_, kEditW, kEditH); }
  int32_t Key(bool impedance, uint32_t key) {
    return DriverPlotEditKey(dc_.get(), *r_, Scales(), impedance, key);
  }
  void Mouse(bool impedance, plat::Message m, int32_t x, int32_t y) {
    DriverPlotEditMouse(dc_.get(), *r_, Scales(), impedance, m, x, y);
  }

  DriverRecord* r_ = nullptr;
  plat::Image image_;
  std::unique_ptr<plat::Dc> dc_;
};

TEST_F(DriverPlotEditTest, ArrowKeysMoveTheCursorAndWrapAtTheEnds) {
  struct Step {
    uint32_t key;
    int32_t bin;
  };
  const std::vector<Step> steps = {
      {plat::Key::Left, 749}, {plat::Key::Right, 0}, {plat::Key::Right, 1},
      {plat::Key::Right, 2},  {plat::Key::Space, 2}, {plat::Key::Left, 1},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Key(false, s.key), s.bin);
    EXPECT_FLOAT_EQ(EditorCursor.column, 61.0f + float(s.bin));  // the point's own column
  }
  EditorCursor = EditorCursorState{749, 810.0f};
  EXPECT_EQ(Key(true, plat::Key::Right), 0);  // shared by both views
  // Moving changes no value.
  for (int32_t i = 0; i < 750; ++i) ASSERT_EQ(r_->curves.spl_db[i], 80.0f);
  for (int32_t i = 0; i < 750; ++i) ASSERT_EQ(r_->curves.impedance[i], 6.0f);
}

TEST_F(DriverPlotEditTest, UpAndDownNudgeByOnePixelWithinTheLimits) {
  struct Case {
    bool impedance;
    const char* step;  // dB or ohm per division (20 pixels)
    float before;
    uint32_t key;
    float after;
  };
  const std::vector<Case> cases = {
      {false, "5", 80.0f, plat::Key::Up, 80.25f},   {false, "5", 80.0f, plat::Key::Down, 79.75f},
      {false, "2", 124.7f, plat::Key::Up, 124.75f},  // 0.1 dB per pixel, limited
      {false, "2", 35.05f, plat::Key::Down, 35.0f}, {false, "2", 124.6f, plat::Key::Up, 124.7f},
      {true, "10", 6.0f, plat::Key::Up, 6.5f},      {true, "10", 6.0f, plat::Key::Down, 5.5f},
      {true, "1", 139.88f, plat::Key::Up, 139.9f},  {true, "1", 0.12f, plat::Key::Down, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.impedance ? "ohm " : "dB ") + c.step + " " +
                 std::to_string(c.before));
    SetScales("90", c.step, c.step);
    EditorCursor = EditorCursorState{300, 360.0f};
    float* curve = c.impedance ? r_->curves.impedance : r_->curves.spl_db;
    curve[300] = c.before;
    EXPECT_EQ(Key(c.impedance, c.key), 300);
    EXPECT_NEAR(curve[300], c.after, 1e-4);
    EXPECT_EQ(curve[299], c.impedance ? 6.0f : 80.0f);
  }
  // The phase and complex curves stay as they were.
  EXPECT_EQ(r_->curves.spl_phase[300], 12.0f);
  EXPECT_EQ(r_->curves.spl_real[300], 0.5f);
}

TEST_F(DriverPlotEditTest, CursorDotIsDrawnAtTheBinsValueAndTheOldOneRepainted) {
  EditorCursor = EditorCursorState{100, 160.0f};
  Key(false, plat::Key::Right);  // to bin 101 at column 161
  dc_->Flush();
  // 80 dB on a 90 dB reference with 5 dB per 20 pixels: row 200.
  EXPECT_EQ(image_.Pixel(161, 200), kEditBlack);
  EXPECT_EQ(image_.Pixel(158, 200), kEditMagenta);  // the old dot, left of the new one
}

TEST_F(DriverPlotEditTest, DragWritesExactlyTheBinsItPassesWithTheLevelUnderThePointer) {
  // Press at bin 100, drag right to bin 140 while the pointer descends one
  // row per bin, release, then move on without the button.
  Mouse(false, plat::Msg::LButtonDown, 161, 100);
  EXPECT_EQ(EditorDragFlags.spl, 1);
  for (int32_t b = 101; b <= 140; ++b) Mouse(false, plat::Msg::MouseMove, 61 + b, b);
  Mouse(false, plat::Msg::LButtonUp, 201, 140);
  EXPECT_EQ(EditorDragFlags.spl, 0);
  Mouse(false, plat::Msg::MouseMove, 300, 50);  // button released: nothing

  // SPL = 90 - (y - 160) * 5 / 20 at each bin passed.
  for (int32_t b = 0; b < 750; ++b) {
    const float expected = b >= 100 && b <= 140 ? 90.0f - float(b - 160) * 0.25f : 80.0f;
    ASSERT_FLOAT_EQ(r_->curves.spl_db[b], expected) << b;
  }
  EXPECT_EQ(EditorCursor.bin, 140);
  EXPECT_FLOAT_EQ(EditorCursor.column, 201.0f);
  for (float v : r_->curves.impedance) ASSERT_EQ(v, 6.0f);
  EXPECT_EQ(r_->curves.spl_phase[120], 12.0f);
  // The cursor dot sits at the last point drawn.
  dc_->Flush();
  EXPECT_EQ(image_.Pixel(201, 140), kEditBlack);
}

TEST_F(DriverPlotEditTest, ImpedanceClicksAndPositionsOutsideThePlot) {
  // One row above the bottom edge reads one pixel's worth: 10 ohm / 20.
  Mouse(true, plat::Msg::LButtonDown, 261, kEditH - 21);
  EXPECT_FLOAT_EQ(r_->curves.impedance[200], 0.5f);
  Mouse(true, plat::Msg::LButtonUp, 261, kEditH - 21);
  EXPECT_EQ(EditorDragFlags.impedance, 0);
  Mouse(true, plat::Msg::LButtonDown, 301, 360);
  EXPECT_FLOAT_EQ(r_->curves.impedance[240], 10.0f);
  Mouse(true, plat::Msg::LButtonUp, 301, 360);

  // Outside 59 < x < W - 19 and 19 < y < H - 20 nothing is written (the area's
  // right edge, W - 20, holds bin 749).
  struct Pos {
    int32_t x, y;
  };
  for (const Pos& p :
       std::vector<Pos>{{59, 200}, {kEditW - 19, 200}, {300, 19}, {300, kEditH - 20}}) {
    Mouse(true, plat::Msg::LButtonDown, p.x, p.y);
    Mouse(true, plat::Msg::LButtonUp, p.x, p.y);
  }
  int32_t changed = 0;
  for (float v : r_->curves.impedance) changed += v != 6.0f;
  EXPECT_EQ(changed, 2);
  // A move with the button up writes nothing.
  Mouse(true, plat::Msg::MouseMove, 400, 100);
  EXPECT_EQ(r_->curves.impedance[340], 6.0f);
}

TEST_F(DriverPlotEditTest, TheDriverEditorWindowEditsAndReadsOutThroughItsHandlers) {
  if (WindowHandle(kWinDriverEditor) != nullptr)
    plat::DestroyWindow(WindowHandle(kWinDriverEditor));
  plat::Hwnd w = CreateChildWindow(kWinDriverEditor);
  ASSERT_NE(w, nullptr);
  plat::PumpMessages();
  plat::SendMessage(w, plat::Msg::Size, plat::kSizeRestored, plat::MakeLParam(kEditW, kEditH));
  ComputeSystemFrequencyGrid(2, 7, kEditW);
  r_->driver_plot_mode = 0;
  ResetDriverPlotEditing();
  KeepCurrentDriverAsHeld();

  // Right arrow: bin 1; the title shows its level and frequency. A cursor step edits nothing.
  plat::SendMessage(w, plat::Msg::KeyDown, plat::Key::Right);
  EXPECT_FALSE(CurrentDriverEdited());
  char expected[200];
  std::snprintf(expected, sizeof expected,
                "Driver Editor  Amplitude = 80.00 dB, Freq = %.1f Hz, Bin = 1",
                5.0 * std::pow(20000.0, 2.0 / 750.0));
  EXPECT_EQ(plat::GetWindowText(w), expected);
  plat::SendMessage(w, plat::Msg::KeyDown, plat::Key::Up);
  EXPECT_FLOAT_EQ(r_->curves.spl_db[1], 80.25f);
  EXPECT_TRUE(CurrentDriverEdited()) << "a nudged point is an edit of the driver";
  KeepCurrentDriverAsHeld();
  EXPECT_NE(plat::GetWindowText(w).find("Amplitude = 80.25 dB"), std::string::npos)
      << plat::GetWindowText(w);
  plat::Dc* dc = plat::GetDc(w);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetPixel(61, 199), kEditBlack);  // 80.25 dB: row 199
  plat::ReleaseDc(w, dc);

  // A drag in the impedance view writes the impedance curve.
  r_->driver_plot_mode = 1;
  plat::SendMessage(w, plat::Msg::LButtonDown, plat::kMouseLeft, plat::MakeLParam(161, 360));
  plat::SendMessage(w, plat::Msg::MouseMove, plat::kMouseLeft, plat::MakeLParam(162, 340));
  plat::SendMessage(w, plat::Msg::LButtonUp, 0, plat::MakeLParam(162, 340));
  EXPECT_TRUE(CurrentDriverEdited()) << "a dragged curve is an edit of the driver";
  KeepCurrentDriverAsHeld();
  EXPECT_FLOAT_EQ(r_->curves.impedance[100], 10.0f);
  EXPECT_FLOAT_EQ(r_->curves.impedance[101], 20.0f);
  EXPECT_EQ(r_->curves.spl_db[100], 80.0f);
  EXPECT_NE(plat::GetWindowText(w).find("Impedance = 20.00 ohm"), std::string::npos)
      << plat::GetWindowText(w);
  // Left from bin 101 in the impedance view: bin 100, its impedance.
  plat::SendMessage(w, plat::Msg::KeyDown, plat::Key::Left);
  EXPECT_NE(plat::GetWindowText(w).find("Impedance = 10.00 ohm"), std::string::npos);
  EXPECT_NE(plat::GetWindowText(w).find("Bin = 100"), std::string::npos);
  EXPECT_FALSE(CurrentDriverEdited());
  r_->driver_plot_mode = 0;
}

}  // namespace
}  // namespace kv
