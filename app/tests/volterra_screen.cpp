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
#include "measurement/processing/volterra_sweep.h"
#include "measurement/screens/volterra_fits.h"
#include "measurement/screens/volterra_screen.h"
#include "measurement/screens/volterra_sweep_run.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/testing/ui_test_support.h"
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
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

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
    plat::uitest::ExpectAtSizeOrScrollingInsideTheRoom(dialog, kVolterraScreenWidth,
                                                       kVolterraScreenHeight);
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
    EXPECT_FALSE(plat::Overlaps(r, plotArea));
    EXPECT_FALSE(plat::Overlaps(r, frames));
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
  // Letters are no frequency: the start stays where "50" put it.
  ASSERT_TRUE(plat::ReplaceText(dialog, kVolterraSweepFrom, "abc"));
  EXPECT_EQ(SweepStartIndex, at50);

  ASSERT_TRUE(plat::DragSlider(dialog, kVolterraVolumeBar, 37));
  EXPECT_EQ(plat::GetDlgItemText(dialog, kVolterraVolumeLabel), "Volume = 37");
  // The working value, which the preferences record takes when it is written at exit.
  EXPECT_EQ(Preferences.integerSettings[kVolterraSetting2], 37);
  PackPreferences(Prefs(), 0, 0);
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


// A user's whole road through "Non-linear Parameters I" with the large-signal driver behind the
// virtual card: the driver's known values typed, a sweep over 15 to 200 Hz at 48 kHz, Stop/Show
// drawing the measured F1 where the picture maps it, the level offset set so that the model's
// F1 meets the measured one at 100 Hz, Plot Model, Manual Fit F1 (the smoothed copy drawn, the
// record kept as measured, the model on the measured curve at 100 Hz), and Fit F2 over 20 to
// 200 Hz from b1, l1 and k1 off their values: it finishes, writes them back in their formats
// and finds the driver's b1 within 10 %.
TEST_F(VolterraScreenTest, SweepStopShowManualFitAndFitF2ThroughTheLargeSignalDriver) {
  Prefs().nonLinearStart = 0;  // 1 Hz
  Prefs().nonLinearStop = 7;   // 100 kHz: 150 grid points a decade
  plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
  Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  Preferences.sampleWidth = 1;
  plat::VirtualDutSettings dut;
  ASSERT_TRUE(plat::VirtualDutPreset("driver-nonlinear:mono", &dut));
  plat::SetVirtualDutSettings(dut);
  const plat::VirtualLargeSignalDriver& d = dut.driver;
  const plat::Hwnd dialog = OpenScreen();
  ASSERT_NE(dialog, nullptr);
  auto type = [&](int32_t id, const std::string& text) {
    ASSERT_TRUE(plat::ReplaceText(dialog, id, text)) << id;
  };
  auto number = [](const char* format, double v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return std::string(text);
  };
  // The drive: volume 50 in 24 bits is 50 x 83386 x 256 / 2^31 of full scale.
  const double eg = 50.0 * 83386.0 * 256.0 / 2147483648.0 * d.voltsPerFullScale;
  const struct {
    int32_t slot;
    std::string text;
  } values[] = {{kVolterraBl, number("%.3f", d.bl0)}, {kVolterraB1, "-70.0"},
                {kVolterraB2, number("%.1f", d.b2)},  {kVolterraVas, "40.0"},
                {kVolterraK1, "500.0"},               {kVolterraK2, number("%.0f", d.k2)},
                {kVolterraLe, number("%.6f", d.le0)}, {kVolterraL1, "0.013"},
                {kVolterraL2, "0.0"},                 {kVolterraRm, number("%.4f", d.rms)},
                {kVolterraM, number("%.5f", d.mms)},  {kVolterraRe, number("%.2f", d.re)},
                {kVolterraEg, number("%.3f", eg)},    {kVolterraVb, "99999.0"},
                {kVolterraDia, "20.0"}};
  for (const auto& v : values) type(VolterraParameterEditId(v.slot), v.text);
  type(kVolterraSlopeEdit, "0.0");
  type(kVolterraFitFromEdit, "20.0");
  type(kVolterraFitToEdit, "200.0");
  ASSERT_TRUE(plat::SelectRow(dialog, kVolterraRateList, 5));
  ASSERT_TRUE(plat::DragSlider(dialog, kVolterraVolumeBar, 50));
  // The sweep starts below the fit range: the smoothing before a fit averages each point with
  // the one below it, and a fit range starting at the first measured point would average it
  // with the cleared (level 0) point under the sweep.
  type(kVolterraSweepFrom, "15.0");
  type(kVolterraSweepTo, "200.0");
  const int32_t first = SweepStartIndex, last = SweepStopIndex;
  ASSERT_EQ(first, int32_t(std::floor(150.0 * std::log10(15.0))));
  ASSERT_EQ(last, int32_t(std::floor(150.0 * std::log10(200.0))));

  ASSERT_TRUE(plat::PressButton(dialog, kVolterraSweep));
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return SweepCurrentIndex >= SweepStopIndex - 20; },
                                      120000));
  ASSERT_TRUE(VolterraSweepRunning());
  // The user stops the sweep near its end: Stop/Show frees the card and draws the curves.
  ASSERT_TRUE(plat::PressButton(dialog, kVolterraStopShow));
  ASSERT_FALSE(VolterraSweepRunning());
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes()[0].text;
  // Then sweeps again to the end.
  ASSERT_TRUE(plat::PressButton(dialog, kVolterraSweep));
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return !VolterraSweepRunning(); }, 300000));
  ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes()[0].text;
  const float* f1 = CurrentDriverRecord->volterra_curves[0];
  for (int32_t i = first; i <= last; ++i) ASSERT_GT(f1[i], 100.0f) << i;
  EXPECT_EQ(f1[last + 1], 0.0f);
  const std::vector<float> measured(f1, f1 + kVolterraGridPoints);

  // The measured F1 at 3 px/dB, 0 dB at row 601 (no slope correction).
  const int32_t at100 = VolterraGridIndex(VolterraFrequencyGrid(), 100.0);
  auto near = [&](plat::Colour colour, int32_t x, double row) {
    const plat::Image image = plat::CaptureClientArea(VolterraScreenPlot());
    for (int32_t y = int32_t(row) - 1; y <= int32_t(row) + 1; ++y)
      if (image.Pixel(x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(near(plat::Rgb(255, 0, 255), 80 + at100, 601.0 - 3.0 * measured[size_t(at100)]));

  // The offset that puts the model's F1 on the measured one at 100 Hz in the final view:
  // 400 - 60 log10(p1 + 1e-11) - 6 offset = 1098 - 6 F1(smoothed once).
  const float smoothed = (measured[size_t(at100 - 1)] + measured[size_t(at100)]) / 2;
  const VolterraModel model = VolterraModelFromTexts(Prefs().volterraTexts);
  const VolterraHarmonicPowers p =
      VolterraHarmonicPowersAt(model.values, model.eg, VolterraFrequencyGrid()[at100]);
  const double offset =
      (400.0 - 60.0 * std::log10(double(p.p1) + 1e-11) - 1098.0 + 6.0 * smoothed) / 6.0;
  type(kVolterraSplOffset, number("%.2f", offset));
  ASSERT_TRUE(plat::PressButton(dialog, kVolterraPlotModel));
  ASSERT_TRUE(plat::PressButton(dialog, kVolterraManualFit));
  EXPECT_EQ(std::vector<float>(f1, f1 + kVolterraGridPoints), measured);
  EXPECT_TRUE(near(plat::Rgb(255, 0, 255), 80 + at100, 1098.0 - 6.0 * smoothed));
  // The model's F1 (2 px, red) runs under the measured one there: it shows at its edges.
  bool model100 = false;
  const plat::Image finalView = plat::CaptureClientArea(VolterraScreenPlot());
  const int32_t modelRow = int32_t(1098.0 - 6.0 * smoothed);
  for (int32_t x = 79 + at100; x <= 81 + at100; ++x)
    for (int32_t y = modelRow - 3; y <= modelRow + 3; ++y)
      model100 = model100 || finalView.Pixel(x, y) == plat::Rgb(192, 0, 0);
  EXPECT_TRUE(model100);

  ASSERT_TRUE(plat::PressButton(dialog, kVolterraFitF2));
  ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes()[0].text;
  const std::string b1 = plat::GetDlgItemText(dialog, VolterraParameterEditId(kVolterraB1));
  const std::string l1 = plat::GetDlgItemText(dialog, VolterraParameterEditId(kVolterraL1));
  const std::string k1 = plat::GetDlgItemText(dialog, VolterraParameterEditId(kVolterraK1));
  std::printf("Fit F2 on the swept driver: b1 %s (driver %.1f), l1 %s (%.4f), k1 %s (%.1f)\n",
              b1.c_str(), d.b1, l1.c_str(), d.l1, k1.c_str(), d.k1);
  EXPECT_EQ(b1, number("%.2f", std::atof(b1.c_str())));
  EXPECT_EQ(l1, number("%.4f", std::atof(l1.c_str())));
  EXPECT_EQ(k1, number("%.1f", std::atof(k1.c_str())));
  // b1 carries the second harmonic at low frequencies, l1 (through the coil's reluctance force,
  // which the model counts) above 100 Hz; k1, which trades against both, is weakly determined.
  EXPECT_NEAR(std::atof(b1.c_str()), d.b1, 0.1 * std::fabs(d.b1)) << b1;
  EXPECT_NEAR(std::atof(l1.c_str()), d.l1, 0.15 * std::fabs(d.l1)) << l1;
  EXPECT_EQ(std::vector<float>(f1, f1 + kVolterraGridPoints), measured);
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
}

}  // namespace
}  // namespace kv
