// The "Dipole Box Polar Plots" window. Its painters on an image: five runs at their levels on
// the radii the window's scale gives (40 dB at the centre, one ring step per 5 dB), the U-frame
// runs over the H-frame runs, untouched buffers not drawn, a pen style outside 0..3 drawn
// solid. And the whole path in the started program: the store as start-up leaves it, the frame
// typed on the design page, H-Dipole ticked (the window opens), the polar frequency typed and
// "Plot" on the plotting page, the run in the store at the levels two equal sources give, the
// window's title, and the trace on the window at the pixels the scale predicts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/testing/startup_fixture.h"
#include "enclosure/screens/dipole_polar_painter.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "enclosure/solver/dipole_polar_runs.h"
#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/screens/tests/enclosure_test_support.h"
#include "numerics/constants.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_enclosure_design.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The pixel of level db at whole degree n on a client area of w x h, by hand: 40 dB at the
// centre (w/2, h/2), (w - 40) / 30 and (h - 40) / 30 pixels per 5 dB, clockwise from the right.
plat::Point HandPoint(int32_t w, int32_t h, int32_t n, double db) {
  const double sx = (w - 40) / 30.0, sy = (h - 40) / 30.0;
  const double r = std::max(0.0, db - 40.0) / 5.0;
  const double t = n / 57.288;
  return {int32_t(w / 2 + std::cos(t) * r * sx), int32_t(h / 2 + std::sin(t) * r * sy)};
}

void WriteRun(int32_t buffer, double db, plat::Colour c, float style) {
  float* b = DipolePolarStore[buffer];
  for (int32_t n = 0; n < 360; ++n) b[n] = float(db);
  b[kSlotVisibleWord] = 1.0f;
  b[kSlotPenWord] = float(plat::RedOf(c));
  b[kSlotPenWord + 1] = float(plat::GreenOf(c));
  b[kSlotPenWord + 2] = float(plat::BlueOf(c));
  b[kSlotPenWord + 3] = 1.0f;
  b[kSlotPenWord + 4] = style;
}

class DipolePainterTest : public EnclosureTest {
 protected:
  void SetUp() override {
    EnclosureTest::SetUp();
    if (!SharedGdiObjects.created) CreateSharedGdiObjects();
    for (int32_t b = 0; b < 10; ++b)
      for (int32_t w = 0; w < 758; ++w) DipolePolarStore[b][w] = 90.0f;
  }
  plat::Image Paint(int32_t w, int32_t h) {
    plat::Image image(w, h);
    auto dc = plat::MakeImageDc(image);
    EXPECT_EQ(PaintDipolePolarWindowAt(*dc, w, h), 0);
    return image;
  }
};

TEST_F(DipolePainterTest, FiveRunsOnTheirRadii) {
  const int32_t w = 640, h = 520;
  const plat::Colour colours[5] = {plat::Rgb(200, 0, 0), plat::Rgb(0, 150, 0),
                                   plat::Rgb(200, 0, 200), plat::Rgb(0, 150, 150),
                                   plat::Rgb(250, 120, 0)};
  // 60, 70, .. 100 dB: rings 4, 6, .. 12.
  const float styles[5] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
  for (int32_t k = 0; k < 5; ++k) WriteRun(k, 60.0 + 10.0 * k, colours[k], styles[k]);
  const plat::Image image = Paint(w, h);
  for (int32_t k = 0; k < 5; ++k)
    for (int32_t n = 5; n < 360; n += 10) {
      const plat::Point p = HandPoint(w, h, n, 60.0 + 10.0 * k);
      ASSERT_EQ(image.Pixel(p.x, p.y), colours[k]) << "run " << k << ", " << n << " degrees";
    }
  // The frame: the blue 2-pixel rectangle from (10, 10); the driver's blue body at the centre.
  EXPECT_EQ(image.Pixel(10, h / 3), plat::Rgb(0, 0, 164));
  EXPECT_EQ(image.Pixel(w / 2 - 2, h / 2 + 3), plat::Rgb(0, 0, 196));
}

TEST_F(DipolePainterTest, UFrameRunsOverHFrameRunsAndUntouchedBuffersHidden) {
  const int32_t w = 500, h = 400;
  WriteRun(2, 80.0, plat::Rgb(200, 0, 0), 0.0f);  // H-frame run 2
  WriteRun(6, 80.0, plat::Rgb(0, 0, 250), 0.0f);  // U-frame run 1, the same circle
  // A buffer whose flag is 90.0 (untouched) at 100 dB is not drawn.
  for (int32_t n = 0; n < 360; ++n) DipolePolarStore[8][n] = 100.0f;
  const plat::Image image = Paint(w, h);
  for (int32_t n = 0; n < 360; n += 17) {
    const plat::Point p = HandPoint(w, h, n, 80.0);
    EXPECT_EQ(image.Pixel(p.x, p.y), plat::Rgb(0, 0, 250)) << n;
  }
  plat::Image without = Paint(w, h);
  for (int32_t n = 0; n < 360; ++n) DipolePolarStore[8][n] = 90.0f;
  EXPECT_TRUE(without == Paint(w, h));
}

// Style words 0 and 1 draw solid, and so does a word outside 0..3; 2 dots, which leaves part
// of the solid trace's pixels out.
TEST_F(DipolePainterTest, PenStylesOfTheStyleWord) {
  const int32_t w = 640, h = 520;
  const plat::Colour red = plat::Rgb(200, 0, 0);
  auto paint = [&](float style) {
    WriteRun(0, 100.0, red, style);
    return Paint(w, h);
  };
  auto count = [&](const plat::Image& image) {
    int32_t n = 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) n += image.Pixel(x, y) == red;
    return n;
  };
  const plat::Image solid = paint(1.0f);
  EXPECT_TRUE(paint(0.0f) == solid);
  EXPECT_TRUE(paint(7.0f) == solid);
  EXPECT_TRUE(paint(-3.0f) == solid);
  const int32_t full = count(solid);
  EXPECT_GT(full, 1000);
  const int32_t dotted = count(paint(2.0f));
  EXPECT_LT(dotted, 0.9 * full);
  EXPECT_GT(dotted, 0.2 * full);
}

class DipoleWindowTest : public StartedProgram, protected testing::EnclosurePageInput {};

TEST_F(DipoleWindowTest, PlotAnHFrameAndSeeItsPolarRun) {
  const plat::Hwnd frame = Start();
  ASSERT_NE(frame, nullptr);
  // Start-up leaves every word of the ten runs at 90.0: no run is visible.
  for (int32_t b = 0; b < 10; ++b)
    for (int32_t w = 0; w < 758; ++w) ASSERT_EQ(DipolePolarStore[b][w], 90.0f) << b << " " << w;
  plat::ClearMessageBoxRecord();
  Preferences.integerSettings[kCycleColour] = 0;
  DriverRecord& r = *CurrentDriverRecord;
  SetDefaultScaleTexts(r);
  WriteVentedDesign(r, VentedDesign{});

  ASSERT_TRUE(plat::ChooseMenuItem(frame, cmd::kEnclosureDesign));
  plat::PumpMessages();
  ASSERT_NE(WindowHandle(kWinTabEnclosureControl), nullptr);
  const plat::Hwnd design = Page(0);
  if (r.enclosure_plot_selection[kTypeSealed] == 1) Press(design, 1031);  // Sealed off
  Press(design, 1991);                                                    // H-Dipole on
  const plat::Hwnd window = WindowHandle(kWinDipolePolar);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(DipolePolarStore[0][kSlotVisibleWord], 1.0f);
  Type(design, 1025, "0.4");  // TL/H Length
  Type(design, 1026, "0");    // TL/H Stuffing
  Type(design, 1992, "0.3");  // W
  Type(design, 1993, "0.2");  // L: two equal ducts
  const plat::Hwnd plotting = Page(1);
  Type(plotting, kEncTimePolarFrequency, "100");
  Press(plotting, kEncPlot);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  // One response call (System SPL), one run: buffer 0, the next run 1.
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexH], 1);
  const float* run = DipolePolarStore[0];
  ASSERT_EQ(run[kSlotVisibleWord], 1.0f);
  // Two equal openings 0.4 m apart, heard at 1.2 m from the centre: the level follows
  // |sin(k d / 2)| with d the exact difference of the two paths.
  auto source = [](int32_t n) {
    const double t = n * kPi / 180.0, x = 1.2 * std::cos(t), y = 1.2 * std::sin(t);
    const double d = std::hypot(x + 0.2, y) - std::hypot(x - 0.2, y);
    return std::fabs(std::sin(kv::kExactTwoPi * 100.0 / 344.0 * d / 2.0));
  };
  for (int32_t n : {30, 60, 120, 150, 180})
    EXPECT_NEAR(run[n] - run[0], 20.0 * std::log10(source(n) / source(0)), 0.02) << n;

  char title[128];
  std::snprintf(title, sizeof title, "Dipole Box Polar Plots, SPL = %.1fdB, Angle = 359, Run = 0",
                double(run[359]));
  EXPECT_EQ(plat::GetWindowText(window), title);

  plat::PumpMessages();
  const ClientSize c = ChildClientSize[kWinDipolePolar];
  const plat::Image image = plat::CaptureClientArea(window);
  const PenEntry& pen = PenColourTable[1];
  const plat::Colour colour = plat::Rgb(uint32_t(pen.red), uint32_t(pen.green), uint32_t(pen.blue));
  for (int32_t n : {10, 60, 130, 200, 250, 320}) {
    const plat::Point p = HandPoint(c.width, c.height, n, run[n]);
    EXPECT_EQ(image.Pixel(p.x, p.y), colour) << n << " degrees, " << run[n] << " dB";
  }

  // What the dispatcher calls after a dipole type draws the traces straight into the window's
  // picture, without a paint: a run written now shows at once.
  ASSERT_NE(EnclosureDispatch.paintDipolePolar, nullptr);
  WriteRun(7, 75.0, plat::Rgb(0, 200, 200), 1.0f);
  EnclosureDispatch.paintDipolePolar();
  const plat::Image over = plat::CaptureClientArea(window);
  for (int32_t n : {0, 100, 190, 280}) {
    const plat::Point p = HandPoint(c.width, c.height, n, 75.0);
    EXPECT_EQ(over.Pixel(p.x, p.y), plat::Rgb(0, 200, 200)) << n;
  }

  // The U-frame alone: ticked on the design page (the window stays), the H-frame off, "Plot".
  // Its run goes to buffer 5 and the title counts the U-frame's own runs.
  Press(Page(0), 1990);
  Press(Page(0), 1991);
  ASSERT_NE(WindowHandle(kWinDipolePolar), nullptr);
  Press(Page(1), kEncPlot);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexU], 1);
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexH], 1);
  const float* u = DipolePolarStore[5];
  ASSERT_EQ(u[kSlotVisibleWord], 1.0f);
  std::snprintf(title, sizeof title, "Dipole Box Polar Plots, SPL = %.1fdB, Angle = 359, Run = 0",
                double(u[359]));
  EXPECT_EQ(plat::GetWindowText(window), title);
  plat::PumpMessages();
  const plat::Image after = plat::CaptureClientArea(window);
  for (int32_t n : {20, 160, 340}) {
    const plat::Point p = HandPoint(c.width, c.height, n, u[n]);
    EXPECT_EQ(after.Pixel(p.x, p.y), colour) << n << " degrees, " << u[n] << " dB";
  }
  // At the window's default size with both runs on it, no level or angle label runs into
  // another or out of the window. The level labels sit on their rings, which the runs cross
  // by design, as on the other polar views.
  plat::text_fit::ExpectTextsFit(window, "dipole polar");
}

}  // namespace
}  // namespace kv::testing
