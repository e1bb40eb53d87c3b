// The Volterra screen through the frame's menu: "Non-linear Parameters I" in place of the other
// measurement screens at its remembered place and size, the parameter edits between the names and
// units that the picture draws, typing into the edits, the volume bar, "Done", and "Fit F2" on
// measured harmonics made from the model with known values: refused commands while it runs,
// "Abort", and a finished fit that finds b1 again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/screens/volterra_fits.h"
#include "measurement/screens/volterra_screen.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_volterra.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

bool IsOpen(int32_t id) { return WindowHandle(id) != nullptr && plat::IsWindow(WindowHandle(id)); }

bool Overlap(const plat::Rect& a, const plat::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class VolterraScreenTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
  }
  void Choose(int32_t id) {
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, id)) << id;
    plat::PumpMessages();
  }
  plat::Hwnd OpenScreen() {
    Choose(cmd::kNonLinearParameters1);
    return WindowHandle(kWinVolterra);
  }
  static PreferencesRecord& Prefs() { return *PreferencesRecordPtr; }
  plat::Hwnd frame_ = nullptr;
};

TEST_F(VolterraScreenTest, MenuOpensTheScreenInPlaceOfTheOtherMeasurementScreens) {
  struct Case {
    const char* name;
    int32_t before;
    int32_t closed;
  };
  const Case cases[] = {{"MLS screen", cmd::kMeasurementSystems, kWinTabMlsControl},
                        {"THD analyser", cmd::kAnalogThdImd, kWinThdAnalog},
                        {"driver editor", cmd::kDriverEditor, kWinDriverEditor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(c.before);
    ASSERT_TRUE(IsOpen(c.closed));
    WindowGeometryTable[kVolterraGeometryEntry].x = 0;
    WindowGeometryTable[kVolterraGeometryEntry].y = 0;
    const plat::Hwnd dialog = OpenScreen();
    ASSERT_TRUE(IsOpen(kWinVolterra));
    EXPECT_FALSE(IsOpen(c.closed));
    EXPECT_EQ(plat::GetWindowText(dialog), "Non-linear Parameters Extraction");
    const plat::Rect r = plat::GetWindowRect(dialog);
    EXPECT_EQ(r.Width(), kVolterraScreenWidth);
    EXPECT_EQ(r.Height(), kVolterraScreenHeight);
    // Chosen again, the open screen stays.
    EXPECT_EQ(OpenScreen(), dialog);
    ASSERT_TRUE(plat::PressButton(dialog, kVolterraDone));
    plat::PumpMessages();
    EXPECT_EQ(WindowHandle(kWinVolterra), nullptr);
    EXPECT_FALSE(plat::IsWindow(dialog));
  }
}

// The picture draws the names at x 847 and the units at x 955, 20 px apart from row 5: each edit
// stands between them on its row and shows over the plot window; the other controls keep off
// the plot area and the three polynomial frames.
TEST_F(VolterraScreenTest, ControlsStandWhereThePictureLeavesRoom) {
  const plat::Hwnd dialog = OpenScreen();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(VolterraScreenPlot(), nullptr);
  plat::PumpMessages();
  const plat::Image shown = plat::CaptureClientArea(dialog);
  ASSERT_FALSE(shown.IsNull());
  std::vector<int32_t> edits;
  for (int32_t k = 0; k < kVolterraParameterCount; ++k) {
    SCOPED_TRACE(k);
    const int32_t id = VolterraParameterEditId(k);
    edits.push_back(id);
    const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(dialog, id));
    EXPECT_GE(r.left, 847 + 24);  // the longest name, "Vas", is under 24 px
    EXPECT_LE(r.right, 955);
    const int32_t nameMiddle = 5 + 20 * k + 7;
    EXPECT_LE(std::abs((r.top + r.bottom) / 2 - nameMiddle), 8) << r.top << ".." << r.bottom;
    // The edit shows, not the plot window's grey behind it.
    EXPECT_NE(shown.Pixel(r.right - 4, (r.top + r.bottom) / 2), plat::Rgb(220, 220, 220));
  }
  // Every text fits its control as the screen places it.
  const auto clipped = plat::FindClippedTexts(dialog);
  for (const plat::ClippedText& c : clipped)
    ADD_FAILURE() << "control " << c.id << " \"" << c.text << "\" needs " << c.needed << " px, has "
                  << c.room;
  const plat::Rect plotArea{79, 10, 831, 431};
  const plat::Rect frames{2, 460, 750, 685};
  const plat::Rect client = plat::GetClientRect(dialog);
  for (const plat::ControlDef& c : VolterraTemplate().controls) {
    if (c.id == kVolterraPlotArea) continue;
    SCOPED_TRACE(c.id);
    const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(dialog, c.id));
    EXPECT_LE(r.bottom, client.bottom);
    EXPECT_LE(r.right, client.right);
    if (std::find(edits.begin(), edits.end(), c.id) != edits.end()) continue;
    EXPECT_FALSE(Overlap(r, plotArea));
    EXPECT_FALSE(Overlap(r, frames));
  }
}

TEST_F(VolterraScreenTest, TypedTextsReachTheirSlotsAndTheSweepIndices) {
  Prefs().nonLinearStart = 0;  // 1 Hz
  Prefs().nonLinearStop = 0;   // 500 Hz
  const plat::Hwnd dialog = OpenScreen();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(plat::ReplaceText(dialog, VolterraParameterEditId(kVolterraB1), "95.5"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraDiaEdit, "12.0"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraFitToEdit, "150.0"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraSplOffset, "-3.5"));
  EXPECT_STREQ(Prefs().volterraTexts[kVolterraB1], "95.5");
  EXPECT_STREQ(Prefs().volterraTexts[kVolterraDia], "12.0");
  EXPECT_STREQ(Prefs().volterraTexts[kVolterraFitTo], "150.0");
  EXPECT_STREQ(ModelLevelOffsetText(), "-3.5");
  // f[i] = 500^(i/750): 50 Hz lies between grid points 472 and 473, 200 Hz between 639 and 640.
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraSweepFrom, "50"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraSweepTo, "200"));
  const int32_t at50 = int32_t(std::floor(750.0 * std::log10(50.0) / std::log10(500.0)));
  const int32_t at200 = int32_t(std::floor(750.0 * std::log10(200.0) / std::log10(500.0)));
  EXPECT_EQ(SweepStartIndex, at50);
  EXPECT_EQ(SweepCurrentIndex, at50);
  EXPECT_EQ(SweepStopIndex, at200);
  // Letters read 1 Hz: grid point 0.
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraSweepFrom, "abc"));
  EXPECT_EQ(SweepStartIndex, 0);

  ASSERT_TRUE(plat::DragSlider(dialog, kVolterraVolumeBar, 37));
  EXPECT_EQ(plat::GetDlgItemText(dialog, kVolterraVolumeLabel), "Volume = 37");
  EXPECT_EQ(Prefs().integerSettings[kVolterraSetting2], 37.0f);
}

TEST_F(VolterraScreenTest, ClearZeroesTheFiveMeasuredCurves) {
  const plat::Hwnd dialog = OpenScreen();
  ASSERT_NE(dialog, nullptr);
  for (auto& curve : CurrentDriverRecord->volterra_curves)
    for (float& v : curve) v = 55.5f;
  ASSERT_TRUE(plat::PressButton(dialog, kVolterraClear));
  for (int32_t k = 0; k < 5; ++k)
    for (int32_t i = 0; i < kVolterraGridPoints; ++i)
      ASSERT_EQ(CurrentDriverRecord->volterra_curves[k][i], 0.0f) << "F" << k + 1 << " at " << i;
  EXPECT_TRUE(IsOpen(kWinVolterra));
}

// "Plot Model" after typing BL draws BL(x) = BL + b1 x + b2 x^2 (x in mm / 1000) in its frame at
// x0 = 120, 4 px per mm, 10 px per Tm up from row 680: with BL 6.0, b1 82, b2 -20000 the curve
// passes (120, 620) and, at 10 mm, 6.0 + 0.82 - 2.0 = 4.82 Tm, (160, 631.8).
TEST_F(VolterraScreenTest, PlotModelDrawsTheTypedValuesWhereTheFrameMapsThem) {
  const plat::Hwnd dialog = OpenScreen();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(plat::ReplaceText(dialog, VolterraParameterEditId(kVolterraBl), "6.0"));
  ASSERT_TRUE(plat::ReplaceText(dialog, VolterraParameterEditId(kVolterraB1), "82.0"));
  ASSERT_TRUE(plat::ReplaceText(dialog, VolterraParameterEditId(kVolterraB2), "-20000.0"));
  ASSERT_TRUE(plat::PressButton(dialog, kVolterraPlotModel));
  const plat::Image image = plat::CaptureClientArea(VolterraScreenPlot());
  ASSERT_FALSE(image.IsNull());
  auto blueNear = [&](int32_t x, double row) {
    for (int32_t y = int32_t(row) - 1; y <= int32_t(row) + 2; ++y)
      if (image.Pixel(x, y) == plat::Rgb(0, 0, 164)) return true;
    return false;
  };
  EXPECT_TRUE(blueNear(120, 620.0));
  EXPECT_TRUE(blueNear(160, 680.0 - 10.0 * 4.82));
  EXPECT_FALSE(blueNear(120, 631.0));  // where the default BL of 4.9 would put it
}

// Measured F2 made from the model with the default values (the inverse of the fits' target
// rule); "Fit F2" from b1 30 % high: while it runs "Clear", "Plot Model", "Fit F3" and "Done"
// do nothing; "Abort" ends it with the texts untouched; run again to its end it finds b1.
TEST_F(VolterraScreenTest, FitF2RunsThroughTheScreenAndRefusesTheOtherCommands) {
  Prefs().nonLinearStart = 0;  // 1 Hz
  Prefs().nonLinearStop = 0;   // 500 Hz
  SweepStopIndex = kVolterraGridPoints;
  const plat::Hwnd dialog = OpenScreen();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraFitFromEdit, "20.0"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraFitToEdit, "200.0"));
  SweepStopIndex = kVolterraGridPoints;
  const VolterraModel model = VolterraModelFromTexts(Prefs().volterraTexts);
  const float* grid = VolterraFrequencyGrid();
  for (int32_t i = 0; i < kVolterraGridPoints; ++i) {
    const VolterraHarmonicPowers p = VolterraHarmonicPowersAt(model.values, model.eg, grid[i]);
    const float correction = VolterraSlopeCorrectionDb(grid, i, 1e-11f);
    CurrentDriverRecord->volterra_curves[1][i] =
        10.0f * std::log10(p.p2 + 1e-8f) - correction + 116.333333f;
    CurrentDriverRecord->volterra_curves[2][i] =
        10.0f * std::log10(p.p3 + 1e-10f) - correction + 116.333333f;
  }
  const float f2At100 = CurrentDriverRecord->volterra_curves[1][600];
  ASSERT_TRUE(plat::ReplaceText(dialog, VolterraParameterEditId(kVolterraB1), "106.6"));

  int32_t refusedChecks = 0;
  VolterraFitEvaluated = [&](const VolterraFitState& s) {
    if (s.counter == 3) {
      for (int32_t id : {kVolterraClear, kVolterraPlotModel, kVolterraFitF3, kVolterraDone})
        plat::PressButton(dialog, id);
      EXPECT_TRUE(plat::IsWindow(dialog));
      EXPECT_EQ(CurrentDriverRecord->volterra_curves[1][600], f2At100);
      ++refusedChecks;
    }
    if (s.counter == 11) plat::PressButton(dialog, kVolterraAbort);
  };
  ASSERT_TRUE(plat::PressButton(dialog, kVolterraFitF2));
  VolterraFitEvaluated = nullptr;
  EXPECT_EQ(refusedChecks, 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kVolterraAbortedText);
  EXPECT_STREQ(Prefs().volterraTexts[kVolterraB1], "106.6");
  EXPECT_FALSE(VolterraFitRunning());
  ASSERT_TRUE(IsOpen(kWinVolterra));

  ASSERT_TRUE(plat::PressButton(dialog, kVolterraFitF2));
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
  const std::string b1 = plat::GetDlgItemText(dialog, VolterraParameterEditId(kVolterraB1));
  EXPECT_EQ(b1, Prefs().volterraTexts[kVolterraB1]);
  EXPECT_NEAR(std::atof(b1.c_str()), 82.0, 0.1 * 82.0) << b1;
  // The fit left the measurement as it was.
  EXPECT_EQ(CurrentDriverRecord->volterra_curves[1][600], f2At100);
}

}  // namespace
}  // namespace kv
